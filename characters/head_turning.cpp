// Every visible living character turns its head toward the character it is
// looking at, within 60 degrees each way, easing there (and back to rest
// without a target). The hero's head is the aim's while the player steers.
#include "characters/perso.h"
#include "characters/perso_frame_steps.h"
#include "characters/perso_perception.h"
#include "characters/perso_record.h"
#include "math/angles.h"
#include "math/frame.h"
#include "shell/frame_state.h"
#include "view/visible_zones.h"

#include <algorithm>
#include <numbers>

namespace {

constexpr float kHeadTurnLimit = std::numbers::pi_v<float> / 3.0f;
constexpr float kHeadRate = 8.0f;
constexpr float kAngleUnit = 2.0f * std::numbers::pi_v<float> / float(kAngleFullTurn);
constexpr int kPostureNoHead = 1;

// The shorter signed difference of two angles in 4096ths of a turn, so a
// target behind the character never wraps around.
int32_t AngleDelta(int32_t to, int32_t from) {
  int32_t d = (to - from) & kAngleMask;
  return d > kAngleHalfTurn - 1 ? d - kAngleFullTurn : d;
}

bool TurnsHead(int row) {
  Perso& p = PersoTable[row];
  if (!IsPersoPresent(&p) || !CheckPersoPosValid(&p)) return false;
  if (row == HeroRow && (HeroControlEnabled == 1 || (p.flags & kPersoFlagStickHold))) return false;
  if (p.life == 1 || p.bodyNodes[kBodyNodeHead] == nullptr || p.posture == kPostureNoHead) return false;
  return IsZoneCodeVisible(p.zoneCode);
}

}  // namespace

void GereHeadPerso() {
  const float rate = float(kHeadRate * LapTime);
  PerceivedYaw = PerceivedPitch = 0;
  for (int row = 0; row < kPersoCount; ++row) {
    if (!TurnsHead(row)) continue;
    Perso& p = PersoTable[row];
    float pitch = 0.0f, yaw = 0.0f;
    // The look target's angles are the perception's measurement results.
    if (HasLookTarget(row) == 1) {
      // The measured pitch counts from straight down (a level target is a
      // quarter turn) while the heading's pitch is 0 when level: taken
      // as is, every level target would bend the head down to its limit.
      pitch = -float(AngleDelta(PerceivedPitch - kAngleQuarterTurn, int32_t(p.headingWord & kAngleMask))) * kAngleUnit;
      yaw = float(AngleDelta(PerceivedYaw, int32_t((p.headingWord >> 12) & kAngleMask))) * kAngleUnit;
    }
    pitch = std::clamp(pitch, -kHeadTurnLimit, kHeadTurnLimit);
    yaw = std::clamp(yaw, -kHeadTurnLimit, kHeadTurnLimit);
    p.headPitch = LerpClamped(p.headPitch, pitch, rate);
    p.headYaw = LerpClamped(p.headYaw, yaw, rate);
    Frame* head = p.bodyNodes[kBodyNodeHead];
    FrameRotate(head, head, QuatFromAxisAngle(UnitY, p.headYaw));
    FrameRotate(head, head, QuatFromAxisAngle(UnitX, p.headPitch));
  }
}
