// The dodge reaction; see perso_dodge.h.
#include "characters/perso_dodge.h"

#include "characters/action_table.h"
#include "characters/ai_modes.h"
#include "characters/ai_random.h"
#include "characters/perso.h"
#include "characters/perso_actions.h"
#include "characters/perso_moves.h"
#include "characters/perso_record.h"
#include "math/collision/world_segment_queries.h"
#include "math/quaternion.h"
#include "shell/frame_state.h"

#include <algorithm>
#include <cmath>

namespace {

// Decides how an AI character answers a shot and starts its dodge. DodgeOrNotice weighs a random
// draw against distance and difficulty, then hands over to Dodge or to PersoNoticeTarget. Dodge
// draws a direction, tries a roll where the action exists and the distance suits, and otherwise a
// step that StepTarget must approve; a second draw settles what happens when the step is refused.
// The outcome is left in aiMode, with moveTarget as the goal of a step.
constexpr float kStepProbe = 20.0f;
constexpr float kNearOpponent = 400.0f;

// Distance to the opponent; an opponent row that names nobody counts as
// standing on the character.
float OpponentDistance(const Perso& p) {
  // Zero counts as near: distance then permits a back roll but rules out side and forward rolls.
  if (!ValidPersoRow(p.opponentRow)) return 0.0f;
  const Vec3& a = p.position;
  const Vec3& b = PersoTable[p.opponentRow].position;
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

int Roll(int row, int action) {
  Perso& p = PersoTable[row];
  p.flags |= kPersoFlagBusy;
  SetPersoAction(row, action, 0.0f);
  p.aiMode = kAiDodgeAction;
  return 1;
}

// Between 250 and 300 units distance permits both rolls; at 350 just the forward one, at 200 just
// the back one.
bool CanRollBack(int row, float d) { return PersoGroupHasAction(row, A_DODGE_B) && d <= 300.0f; }
bool CanRollForward(int row, float d) { return PersoGroupHasAction(row, A_DODGE_F) && d > 250.0f && d < 500.0f; }

// The step target: the offset turned into world axes by the body frame,
// taken from the position. Free when nothing stands between and there is
// ground within 20 units of the character's height.
bool StepTarget(Perso& p, const Vec3& offset, Vec3* target) {
  Quaternion q;
  FrameGetOrientation(&q, &p.model.frame, WorldFrame());
  Vec3 turned;
  QuatRotateVec3(&turned, q, offset);
  *target = Vec3{p.position.x - turned.x, p.position.y - turned.y, p.position.z - turned.z};
  const float y = p.position.y;
  // With y at 100 the path is tested at 80 and the ground from 80 to 120, so a floor at 110 is
  // accepted and one at 130 refused.
  Vec3 from{p.position.x, y - kStepProbe, p.position.z}, to{target->x, y - kStepProbe, target->z};
  if (IsSegmentBlocked(&from, &to)) return false;
  Vec3 below{target->x, y + kStepProbe, target->z};
  return IsSegmentBlocked(&to, &below) != 0;
}

}  // namespace

void DodgeOrNotice(int row, int other, float value) {
  if (!ValidPersoRow(row) || !IsPersoAlive(&PersoTable[row])) return;
  Perso& p = PersoTable[row];
  const float d = OpponentDistance(p);
  const int draw = AiWhole(100);
  // At 350 units and Difficulty 1 this is 55 + 12 = 67, so draws 0 to 66 pass; at 400 units it is
  // 52.
  const int threshold = (d < kNearOpponent ? 55 : 40) + 12 * Difficulty;
  // Keeps the index inside postureAiFlags whatever posture holds.
  const int posture = std::clamp(p.posture, 0, kPostureGroupCount - 1);
  if (draw < threshold && p.aiMode != kAiDodgeMove && p.aiMode != kAiDodgeAction && p.mayDodge &&
      p.postureAiFlags[posture] && !p.pathBound) {
    p.aiTimer = value;
    // Set before the call because Dodge measures its distance to this row.
    p.opponentRow = other;
    Dodge(row);
    return;
  }
  PersoNoticeTarget(row, other, value);
}

int Dodge(int row) {
  if (!ValidPersoRow(row)) return 0;
  Perso& p = PersoTable[row];
  if (!p.aiAllowed) return 0;
  const float d = OpponentDistance(p);
  const bool near = d < kNearOpponent;
  Vec3 offset{0.0f, 0.0f, 0.0f};
  // The largest rand gives 8: no roll, a step of nothing.
  switch (AiWhole(8)) {
    // Without the roll action, or at 200 units or less, this draw becomes the step of case 1.
    case 0:
      if (PersoGroupHasAction(row, A_DODGE_L) && d > 200.0f) return Roll(row, A_DODGE_L);
      [[fallthrough]];
    case 1: offset = near ? Vec3{-200, 0, 0} : Vec3{-200, 0, 100}; break;
    case 2:
      if (PersoGroupHasAction(row, A_DODGE_R) && d > 200.0f) return Roll(row, A_DODGE_R);
      [[fallthrough]];
    case 3: offset = near ? Vec3{200, 0, 0} : Vec3{200, 0, 100}; break;
    case 4:
      if (CanRollBack(row, d)) return Roll(row, A_DODGE_B);
      [[fallthrough]];
    case 5: offset = Vec3{-200, 0, 100}; break;
    case 6:
      if (CanRollForward(row, d)) return Roll(row, A_DODGE_F);
      [[fallthrough]];
    case 7: offset = Vec3{200, 0, 100}; break;
    default: break;
  }
  Vec3 target;
  if (StepTarget(p, offset, &target)) {
    p.aiMode = kAiDodgeMove;
    p.moveTarget = target;
    return 1;
  }
  // At 270 units draw 0 tries the back roll, then the forward one; if neither applies, the
  // character's own position becomes the target.
  switch (AiWhole(3)) {
    case 0:
      if (CanRollBack(row, d)) return Roll(row, A_DODGE_B);
      [[fallthrough]];
    case 1:
      if (CanRollForward(row, d)) return Roll(row, A_DODGE_F);
      break;
    case 2: break;
    default:  // the largest rand: the old goal
      p.aiMode = kAiDodgeMove;
      return 1;
  }
  p.aiMode = kAiDodgeMove;
  p.moveTarget = p.position;
  return 1;
}
