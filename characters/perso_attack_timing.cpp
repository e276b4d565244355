// Attack timing and the death slow motion; see perso_attack_timing.h.
#include "characters/perso_attack_timing.h"

#include "characters/action_table.h"
#include "characters/perso.h"
#include "characters/perso_moves.h"
#include "characters/perso_services.h"
#include "characters/perso_states.h"
#include "characters/speaking.h"
#include "platform/random.h"
#include "resources/level/perso_attacks.h"
#include "shell/config_file.h"
#include "shell/frame_state.h"
#include "view/slow_motion_camera.h"
#include "weapons/character_attacks.h"

namespace {

constexpr float kAreaHitRadius = 30.0f;
constexpr uint32_t kOptionSlowMotionCamera = 0x40;
constexpr int kDeathSlowMotionLevel = 4;
// The frames of a heavy impact in which the death camera may start.
constexpr float kSlowMotionFirstFrame = 1.0f;
constexpr float kSlowMotionLastFrame = 6.0f;

float DrawPercent() { return float(platform::Rand()) / float(platform::kRandMax) * 100.0f; }

// The impacts that may end in a slow-motion death: A_IMPACT_HD and 25..30.
bool IsHeavyImpact(int action) { return action == A_IMPACT_HD || (action >= A_IMPACT_BG && action <= A_IMPACT_JD2); }

void AreaHitAtAttackNode(int row, const PersoAttack& attack) {
  if (!attack.frame) return;
  Vec3 centre;
  GetWorldPosition(&centre, attack.frame);
  DamagePersosInRadius(row, centre, kAreaHitRadius, attack.damage, 0);
}

}  // namespace

void GerePersoOrientedAction(int row) {
  if (!ValidPersoRow(row)) return;
  Perso& p = PersoTable[row];
  if (TestPersoStateSet1(&p) == 0 || p.currentAttack < 0 || p.currentAttack >= kMaxPersoAttacks) return;
  const PersoAttack& attack = p.attacks[p.currentAttack];
  const float frame = float(attack.fireFrame);
  switch (attack.type) {
    case kAttackTypeHand:
      if (p.actionTime >= frame && !p.attackDone) p.attackDone = ApplyCloseCombatHit(row);
      break;
    case kAttackTypeStickUp:
      if (p.upperTime >= frame) AreaHitAtAttackNode(row, attack);
      break;
    case kAttackTypeStick:
    case kAttackTypeSphere:
      if (p.actionTime >= frame) AreaHitAtAttackNode(row, attack);
      break;
    case kAttackTypeGun:
      if (p.actionTime > frame && !p.attackDone) {
        p.attackDone = 1;
        GetCharacterFireNode(row);
      }
      break;
    default: break;
  }
}

void CheckDeathSlowMotion(int row) {
  if (!ValidPersoRow(row)) return;
  Perso& p = PersoTable[row];
  if (p.actionOnceFlag == 1 || !IsHeavyImpact(p.stateCode)) return;
  if (AnyPersoSpeaking || SlowMotionCameraActive || p.lastAttackerRow != HeroRow) return;
  if (!Interval50Ms() || !IsPersoEnemy(HeroRow, row)) return;
  // An impact started with a blend begins below frame 0: its chance is still
  // to come, so ticks before its first frames neither draw nor decide.
  if (p.actionTime < kSlowMotionFirstFrame) return;
  if (DrawPercent() > 50.0f) {
    p.actionOnceFlag = 1;
    return;
  }
  if (p.actionTime > kSlowMotionLastFrame) {
    p.actionOnceFlag = 1;
    return;
  }
  if (!(GameOptionFlags & kOptionSlowMotionCamera)) return;
  if (DrawPercent() > 5.0f) return;
  StartSlowMotionCamera(row, kDeathCameraTrajectory, 1.0f);
  // The slow motion belongs to the camera: without one it would never end.
  if (SlowMotionCameraActive) SetSlowMotionLevel(kDeathSlowMotionLevel);
  p.actionOnceFlag = 1;
}
