// The per-frame action steps of every character, in the frame task's order:
// the action step (hero windows, death slow motion), the animation step
// (action ends, the pose, the strafe and ballistic moves, the push-out and
// the root bone's motion taken as the character's position and facing), the
// oriented actions (attack timing) and the advance of action time by 24
// frames a second.
#include "characters/hero_action_windows.h"
#include "characters/perso.h"
#include "characters/perso_action_ends.h"
#include "characters/perso_anim_slots.h"
#include "characters/perso_attack_timing.h"
#include "characters/perso_frame_steps.h"
#include "characters/perso_placement.h"
#include "characters/perso_pose.h"
#include "characters/perso_record.h"
#include "characters/perso_states.h"
#include "math/angles.h"
#include "math/quaternion.h"
#include "shell/frame_state.h"
#include "view/visible_zones.h"

namespace {

constexpr float kFramesPerSecond = 24.0f;
constexpr float kPi = 3.1415927f;
constexpr float kFacingDistance = 100.0f;
constexpr float kFallRiseLimit = 50.0f;

// The model frame and the root bone at `at` (world).
void PlaceModelAt(Perso& p, const Vec3& at) {
  FrameSetPosition(&p.model.frame, WorldFrame(), at);
  if (Frame* root = PersoRootBone(p)) FrameSetPosition(root, WorldFrame(), at);
}

// The strafe move slides the character along the root's facing turned by
// the strafe angle.
void StepStrafeMove(Perso& p) {
  Frame* root = PersoRootBone(p);
  if (!root) return;
  Quaternion facing, turned;
  FrameGetOrientation(&facing, root, WorldFrame());
  QuatMultiply(&turned, facing, QuatFromAxisAngle(UnitY, p.strafeAngle));
  Vec3 step;
  QuatRotateVec3(&step, turned, Vec3{0.0f, 0.0f, -static_cast<float>(LapTime) * p.strafeSpeed});
  Vec3Add(&p.position, p.position, step);
  PlaceModelAt(p, p.position);
  FrameSetPosition(&p.placement, WorldFrame(), p.position);
}

void StepBallisticMove(int row) {
  Perso& p = PersoTable[row];
  MotionRecord& m = p.ballisticMove;
  m.position = p.position;
  IntegratePersoMotion(&m);
  Vec3 next = m.position;
  // y grows downward: a falling character rises at most 50 units a step.
  if ((p.flags & kPersoFlagFalling) && next.y < p.position.y - kFallRiseLimit)
    next.y = p.position.y - kFallRiseLimit;
  SetPersoPosition(row, next);
}

// The root bone's world position is the character's position; its facing
// gives the heading.
void TakeRootMotion(Perso& p) {
  Frame* root = PersoRootBone(p);
  if (!root) return;
  GetWorldPosition(&p.position, root);
  FrameSetPosition(&p.placement, WorldFrame(), p.position);
  Vec3 ahead, point;
  FrameRotateToWorld(&ahead, root, Vec3{0.0f, 0.0f, -kFacingDistance});
  Vec3Add(&point, p.position, ahead);
  GetYaw(p.position, point);
  const uint32_t yaw = uint32_t(LastYaw) & 0xFFF;
  p.previousHeadingWord = (p.previousHeadingWord & ~kHeadingYawMask) | (p.headingWord & kHeadingYawMask);
  p.headingWord = (p.headingWord & ~kHeadingYawMask) | (yaw << 12);
  p.heading = float(yaw) * 2.0f * kPi / 4096.0f;
}

void StepPersoAnimation(int row) {
  Perso& p = PersoTable[row];
  const bool unseen = TestPersoStateSet1(&p) == 0 && row != HeroRow && !IsZoneCodeVisible(p.zoneCode);
  const int mode = unseen ? kPoseReduced : kPoseFull;
  if (p.actionTime > p.actionLength - 1.0f) OnPersoActionEnd(row);
  if (p.upperAction != -1 && p.upperTime > p.upperLength - 1.0f) OnPersoUpperActionEnd(row);
  if (p.flags & kPersoFlagStrafeMove) {
    const Vec3 at = p.position;
    ApplyPersoPose(row, mode);
    PlaceModelAt(p, at);
    StepStrafeMove(p);
  } else {
    ApplyPersoPose(row, mode);
  }
  if (p.flags & kPersoFlagFrozenInAir) StepBallisticMove(row);
  CheckPersoPersoCol(row);
  TakeRootMotion(p);
}

bool Steps(const Perso& p) { return IsPersoPresent(&p) && HasValidPosition(p); }

}  // namespace

void GereAnimActionAllPersos() {
  GereHeroActionWindows();
  for (int row = 1; row < kPersoCount; ++row)
    if (IsPersoPresent(&PersoTable[row])) CheckDeathSlowMotion(row);
}

void GereANimPerso() {
  for (int row = 0; row < kPersoCount; ++row)
    if (Steps(PersoTable[row])) StepPersoAnimation(row);
}

void GereOrientedAnimActionAllPersos() {
  GereHeroOrientedAction();
  for (int row = 1; row < kPersoCount; ++row)
    if (IsPersoAlive(&PersoTable[row])) GerePersoOrientedAction(row);
}

// A time that crosses 0 starts its event window at frame 0, so that the
// events of the first frame run.
void IncAnimPerso() {
  const float step = static_cast<float>(kFramesPerSecond * LapTime);
  for (int row = 0; row < kPersoCount; ++row) {
    Perso& p = PersoTable[row];
    if (!IsPersoPresent(&p) || (p.flags & kPersoFlagAnimFrozen)) continue;
    if (p.actionTime >= 0.0f) {
      p.prevActionTime = p.actionTime;
      p.prevPosture = p.posture;
      p.prevAction = p.stateCode;
    }
    if (p.upperTime >= 0.0f) {
      p.prevUpperTime = p.upperTime;
      p.prevUpperAction = p.upperAction;
    }
    const bool actionBlending = p.actionTime < 0.0f;
    const bool upperBlending = p.upperTime < 0.0f;
    p.actionTime += step;
    p.upperTime += step;
    if (actionBlending && p.actionTime >= 0.0f) {
      p.prevActionTime = 0.0f;
      p.prevPosture = p.posture;
      p.prevAction = p.stateCode;
    }
    if (upperBlending && p.upperTime >= 0.0f) {
      p.prevUpperTime = 0.0f;
      p.prevUpperAction = p.upperAction;
    }
  }
}
