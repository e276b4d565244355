// Requests, starts, restarts and wraps of the primary action; see
// perso_actions.h. An action without any animation (a posture group with
// neither the action nor A_STAT) still runs under its own id: it has no
// pose and no events and, being 0 frames long, ends at the next frame step.
#include "characters/perso_actions.h"

#include "characters/action_table.h"
#include "characters/hero_aim_recenter.h"
#include "characters/hero_weapon_actions.h"
#include "characters/perso.h"
#include "characters/perso_ai_events.h"
#include "characters/perso_anim_slots.h"
#include "characters/perso_pose.h"
#include "characters/perso_record.h"
#include "platform/random.h"
#include "resources/scene/model_slots.h"
#include "script/character_commands.h"
#include "shell/debug_stream.h"
#include "weapons/hero_use_action.h"

#include <cmath>

namespace {

constexpr uint32_t kRequestClearedFlags = kPersoFlagStickHold | kPersoFlagStrafeMove;
constexpr float kBallisticGravity = 1500.0f;
constexpr float kLandingNoise = 200.0f;
constexpr float kUpperClearFrame = 6.0f;

bool ValidAction(int action) { return action >= 0 && action < kActionTableSize; }

bool IsStanding(int action) { return action == A_STAT || action == A_STAT_1 || action == A_STAT_2; }

// The light impacts a living character shakes off at a random frame when hit
// again.
bool IsLightImpact(int action) { return action == A_IMPACT || (action >= A_IMPACT_VT && action <= A_IMPACT_SC2); }

// Requesting the animation that already plays: nothing before its end, a
// wrap that keeps the overshoot after it.
int RestartSameAnimation(int row) {
  Perso& p = PersoTable[row];
  if (IsShotAction(p.stateCode)) return 0;
  if (IsLightImpact(p.stateCode)) {
    if (p.life > 1)
      p.actionTime = float(platform::Rand()) / float(platform::kRandMax) * (p.actionLength - 1.0f) * 0.5f;
    return 1;
  }
  if (p.actionTime <= p.actionLength - 1.0f) return 0;
  p.actionOnceFlag = 0;
  const float over = p.actionTime - p.actionLength;
  if (over > p.actionLength - 1.0f) {
    CommitRootMotion(row);
    p.actionTime = 0.0f;
    ApplyPersoPose(row, kPoseFull);
  } else if (over < 0.0f) {
    // Hand over the motion of the last whole frame, then blend from it.
    p.actionTime = p.actionLength - 1.0f;
    ApplyPersoPose(row, kPoseFull);
    CommitRootMotion(row);
    p.actionTime = over;
    p.actionBlend = 1.0f;
    ApplyPersoPose(row, kPoseFull);
  } else {
    CommitRootMotion(row);
    p.actionTime = over;
    ApplyPersoPose(row, kPoseFull);
  }
  return 1;
}

// The hero's upper-body action goes when a full-body action starts, or when
// he stands and it has played six frames.
void ClearHeroUpperOnStart(int row) {
  if (row != HeroRow) return;
  const Perso& hero = PersoTable[row];
  if (ActionKind(hero.stateCode) & kActionFullBody)
    ClearPersoAction(row);
  else if (IsStanding(hero.stateCode) && hero.upperTime >= kUpperClearFrame)
    ClearPersoAction(row);
}

// Each new animation of the hero goes to the debug output with where he
// stands (the end-to-end runs follow his actions by it).
void NoteHeroAction(const Perso& hero) {
  DebugStream << "Hero plays " << ActionTable[hero.stateCode].name << " at (" << std::lround(hero.position.x) << ", "
              << std::lround(hero.position.y) << ", " << std::lround(hero.position.z) << ") facing "
              << ((hero.headingWord & kHeadingYawMask) >> 12) << "\n";
}

void OnPersoActionStart(int row) {
  Perso& p = PersoTable[row];
  const int action = p.stateCode;
  if (IsShotAction(action)) {
    if (row == HeroRow)
      HeroFireShot();
    else
      p.attackDone = 0;
  } else if (action == A_DEGAINE || action == A_RENGAINE) {
    HeroUseFlag = 0;
  } else if (action == A_LAND || action == A_HIGHLAND) {
    p.flags &= ~kPersoFlagFrozenInAir;
    AlertNearbyPerceivers(row, kLandingNoise);
  } else if (action == A_JUMP) {
    p.flags |= kPersoFlagJumping;
    if (row == HeroRow) RecenterHeroYaw(1);
  }
}

}  // namespace

bool IsShotAction(int action) {
  return action == A_SHOOT || (action >= A_SHOOT_1 && action <= A_SHOOT_3) ||
         (action >= A_SHOOT_4 && action <= A_SHOOT_9);
}

int SetPersoAction(int row, int action, float blend) {
  if (!ValidPersoRow(row)) return 0;
  Perso& p = PersoTable[row];
  p.flags &= ~kRequestClearedFlags;
  if ((p.flags & kPersoFlagNotEnemyWalk1) && action == A_WALK) action = A_WALK_1;
  if (!ValidAction(action)) return 0;
  if (static_cast<uint32_t>(p.actionPriority) > static_cast<uint32_t>(ActionTable[action].priority))
    return p.actionPriority;
  return StartPersoAction(row, action, blend);
}

int StartPersoAction(int row, int action, float blend) {
  if (!ValidPersoRow(row) || !ValidAction(action)) return 0;
  if (StartPersoAnimation(row, action, blend) != 1) return 0;
  DisableAttacksEndedBy(row);
  OnPersoActionStart(row);
  ClearHeroUpperOnStart(row);
  return 1;
}

int StartPersoAnimation(int row, int action, float blend) {
  if (!ValidPersoRow(row) || !ValidAction(action)) return 0;
  Perso& p = PersoTable[row];
  if (action == A_RELOAD && !IsPersoAlive(&p)) return 0;
  int handle = PersoAnimHandle(p, p.posture, action);
  if (handle < 0) {
    if (action == A_GETUP) {
      p.aiMode = 0;
      SetPersoPosture(row, 0);
      ResumePersoDefaultMode(row);
      return 0;
    }
    const int rest = PersoAnimHandle(p, p.posture, A_STAT);
    if (rest >= 0) {
      action = A_STAT;
      blend = 1.0f;
      handle = rest;
    }
  }
  // The playing animation is known by its slot, which no other animation of
  // any character shares.
  if (handle >= 0 && handle == p.actionAnimSerial) return RestartSameAnimation(row);

  ClearHeroUpperOnStart(row);
  CommitRootMotion(row);
  const AnimationSlot* slot = handle >= 0 ? &AnimationSlotTable[handle] : nullptr;
  p.actionAnimSerial = handle;
  p.actionLength = slot ? slot->length : 0.0f;
  p.actionPriority = slot ? slot->actionPriority : ActionTable[action].priority;
  p.actionOnceFlag = 0;
  p.stateCode = action;
  if (blend != 0.0f) {
    p.actionTime = -blend;
    p.actionBlend = blend;
  } else {
    p.actionTime = 0.0f;
  }
  ApplyPersoPose(row, kPoseFull);
  if (row == HeroRow) NoteHeroAction(p);
  return 1;
}

void ClearPersoAction(int row) {
  if (!ValidPersoRow(row)) return;
  Perso& p = PersoTable[row];
  p.upperAction = -1;
  p.upperTime = 0.0f;
  p.currentAttack = -1;
}

void ResetPersoAction(int row) { SetPersoAction(row, A_STAT, 0.0f); }

void StartPersoBallisticMove(int row, const Vec3& velocity, float mass) {
  if (!ValidPersoRow(row)) return;
  Perso& p = PersoTable[row];
  MotionRecord& m = p.ballisticMove;
  m = MotionRecord{};
  m.position = p.position;
  m.velocity = velocity;
  m.gravity = Vec3{0.0f, kBallisticGravity, 0.0f};
  m.mass = mass;
  p.flags |= kPersoFlagFrozenInAir;
}

void SetPersoStrafeMove(int row, float angle, float speed) {
  if (!ValidPersoRow(row)) return;
  Perso& p = PersoTable[row];
  p.strafeAngle = angle;
  p.strafeSpeed = speed;
  p.flags |= kPersoFlagStrafeMove;
}
