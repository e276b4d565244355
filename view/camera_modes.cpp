// The turret, follow and eye modes, the choice of mode per update, and the
// automatic zoom; the chase mode is in chase_camera.cpp, the trajectory mode
// in slow_motion_camera.cpp.
#include "view/camera_modes.h"

#include "characters/hero_aim_recenter.h"
#include "characters/perso_record.h"
#include "math/angles.h"
#include "math/quaternion.h"
#include "shell/frame_state.h"
#include "view/camera_characters.h"
#include "view/camera_tables.h"
#include "view/slow_motion_camera.h"

#include <cmath>

namespace {

// Each update works on one slot of CameraTable: UpdateCamera picks a routine by the slot's mode,
// and the routine writes a new world placement into the slot's view frame. Turret and eye cameras
// blend their turns by lap time, while the follow camera carries a velocity in the slot from one
// update to the next. Turret and eye updates end with the zoom, which needs the frame already
// placed because it measures the character through that view. The zoom changes the slot's
// fieldOfView and leaves the view's own projection alone.
constexpr float kTurnRate = 8.0f;  // per second, turret and eye cameras
// World up is -y, so a negative y raises these points; +z in the model frame lies behind the
// character.
constexpr Vec3 kFollowTargetOffset{0.0f, -200.0f, 100.0f};
constexpr Vec3 kFollowLookOffset{0.0f, -180.0f, 0.0f};
constexpr float kFollowAcceleration = 0.05f;
constexpr float kFollowDecay = 0.9756098f;
constexpr float kFollowFarSide = 150.0f;      // x and z
constexpr float kFollowFarVertical = 100.0f;  // y
constexpr float kFollowMaxSide = 5.0f;
constexpr float kFollowMaxVertical = 2.0f;
constexpr float kFollowPitchPerSpeed = 0.2f;
constexpr float kEyeRaise = 15.0f;
constexpr float kPi = 3.1415927f;
constexpr float kZoomHeadHeight = 190.0f;
constexpr float kZoomLow = 0.7f, kZoomHigh = 0.8f;
constexpr float kZoomMin = 5.0f, kZoomMax = 105.0f;

float Lap() { return static_cast<float>(LapTime); }

// One axis of the follow camera's velocity: it gains speed towards a far
// target and loses it near one.
float FollowAxis(float velocity, float distance, float far, float limit) {
  // The distance is compared truncated toward zero.
  if (std::fabs(std::trunc(distance)) >= far)
    velocity += distance < 0.0f ? -kFollowAcceleration : kFollowAcceleration;
  else
    velocity *= kFollowDecay;
  return velocity < -limit ? -limit : (velocity > limit ? limit : velocity);
}

}  // namespace

// The index is checked here; the routines called below index CameraTable directly and rely on it.
// Modes without a case keep the placement their setup gave them.
void UpdateCamera(int, int camera) {
  CameraSlot* c = FindCamera(camera, "UpdateCamera");
  if (!c) return;
  switch (c->mode) {
    case kCameraTurret: UpdateTurretCamera(camera); break;
    case kCameraFollow: UpdateFollowCamera(camera); break;
    case kCameraEye: UpdateEyeCamera(camera); break;
    case kCameraChase: UpdateChaseCamera(camera); break;
    case kCameraTrajectory: StepTrajectoryCamera(); break;
    default: break;
  }
}

void UpdateTurretCamera(int camera) {
  CameraSlot& c = CameraTable[camera];
  Perso* target = CameraCharacter(c.lookAtRow);
  if (!target || !target->bodyNodes[kBodyNodeTorso]) return;
  Frame* frame = &c.view.viewFrame;
  Vec3 direction;
  Vec3Sub(&direction, WorldPositionOf(target->bodyNodes[kBodyNodeTorso]), WorldPositionOf(frame));
  Quaternion q = QuatFromLookAt(direction, NegUnitY);
  // The first turn is taken whole, since there is no earlier aim worth blending from. Later ones
  // cover a share of the remaining angle: a lap of 0.02 gives 8 * 0.02 = 0.16.
  if (c.turned) {
    const Quaternion current = WorldOrientationOf(frame);
    QuatSlerp(&q, current, q, kTurnRate * Lap());
  } else {
    c.turned = 1;
  }
  FrameSetOrientation(frame, WorldFrame(), q);
  if (c.autoZoom) UpdateCameraZoom(camera);
}

void UpdateFollowCamera(int camera) {
  CameraSlot& c = CameraTable[camera];
  // With row -1 the target point and look orientation stay as last set, for instance by
  // SetCameraTargetPoint.
  if (c.followedRow != -1) ComputeFollowTarget(camera);
  MoveFollowCamera(camera, c.targetPoint);
}

void ComputeFollowTarget(int camera) {
  CameraSlot& c = CameraTable[camera];
  if (!ValidPersoRow(c.followedRow)) return;
  Frame* model = CharacterRootFrame(PersoTable[c.followedRow]);
  c.targetPoint = PointInFrame(model, kFollowTargetOffset);
  Vec3 direction;
  // The look direction starts from the point reached by the previous move, because
  // MoveFollowCamera runs after this.
  Vec3Sub(&direction, PointInFrame(model, kFollowLookOffset), c.currentPoint);
  c.lookOrientation = QuatFromLookAt(direction, NegUnitY);
}

void MoveFollowCamera(int camera, const Vec3& target) {
  CameraSlot& c = CameraTable[camera];
  Frame* frame = &c.view.viewFrame;
  Vec3 p = WorldPositionOf(frame);
  c.velocity.x = FollowAxis(c.velocity.x, target.x - p.x, kFollowFarSide, kFollowMaxSide);
  c.velocity.y = FollowAxis(c.velocity.y, target.y - p.y, kFollowFarVertical, kFollowMaxVertical);
  c.velocity.z = FollowAxis(c.velocity.z, target.z - p.z, kFollowFarSide, kFollowMaxSide);
  // The velocity is in units per update and is not scaled by the lap time.
  Vec3AddAssign(&p, c.velocity);
  c.currentPoint = p;
  FrameSetPosition(frame, WorldFrame(), p);
  // Resetting the orientation first keeps the pitch and roll added next from piling up over
  // updates. At the vertical limit of 2 the pitch is 0.2 * 2 = 0.4.
  FrameSetOrientation(frame, WorldFrame(), c.lookOrientation);
  FrameRotate(frame, frame, QuatFromEuler(kFollowPitchPerSpeed * c.velocity.y, 0.0f, c.roll));
}

void UpdateEyeCamera(int camera) {
  CameraSlot& c = CameraTable[camera];
  Perso* p = CameraCharacter(c.followedRow);
  if (!p || !p->bodyNodes[kBodyNodeEye]) return;
  Frame* frame = &c.view.viewFrame;
  Frame* eye = p->bodyNodes[kBodyNodeEye];
  const Vec3 eyePosition = WorldPositionOf(eye);
  // The position is set before the look-at test, so a camera whose target is absent still travels
  // with the eye, keeping its old orientation and skipping the zoom.
  FrameSetPosition(frame, WorldFrame(), eyePosition);
  if (c.lookAtRow != -1) {
    Perso* target = CameraCharacter(c.lookAtRow);
    if (!target || !target->bodyNodes[kBodyNodeEye]) return;
    Vec3 direction;
    Vec3Sub(&direction, WorldPositionOf(target->bodyNodes[kBodyNodeEye]), eyePosition);
    FrameSetOrientation(frame, WorldFrame(), QuatFromLookAt(direction, NegUnitY));
  } else if (c.followedRow == HeroRow) {
    // Along the hero's aim, a little above and ahead of his eyes.
    FrameTranslate(frame, WorldFrame(), Vec3{0.0f, -kEyeRaise, 0.0f});
    FrameSetOrientation(frame, WorldFrame(), WorldOrientationOf(CharacterRootFrame(*p)));
    // These turns do not commute: body yaw, then aim pitch, then the half turn that points the
    // camera's +z where the character faces. The last translation runs along the camera's own z,
    // so it must follow all three.
    FrameRotate(frame, frame, QuatFromAxisAngle(NegUnitY, HeroBodyYaw));
    FrameRotate(frame, frame, QuatFromAxisAngle(UnitX, HeroAimPitch));
    FrameRotate(frame, frame, QuatFromAxisAngle(UnitY, kPi));
    FrameTranslate(frame, frame, Vec3{0.0f, 0.0f, kEyeRaise});
  } else {
    Quaternion target;
    QuatMultiply(&target, WorldOrientationOf(eye), QuatFromAxisAngle(UnitY, kPi));
    Quaternion q;
    // Only the turn is smoothed here; the position has already jumped to the eye.
    QuatSlerp(&q, WorldOrientationOf(frame), target, kTurnRate * Lap());
    FrameSetOrientation(frame, WorldFrame(), q);
  }
  if (c.autoZoom) UpdateCameraZoom(camera);
}

void UpdateCameraZoom(int camera) {
  CameraSlot& c = CameraTable[camera];
  Perso* target = CameraCharacter(c.lookAtRow);
  if (c.lookAtRow != -1 && target) {
    const Vec3 feet = target->position;
    const Vec3 head{feet.x, feet.y - kZoomHeadHeight, feet.z};
    Vec3 a, b, sa, sb;
    c.view.Project(&sa, *c.view.WorldToView(&a, feet));
    c.view.Project(&sb, *c.view.WorldToView(&b, head));
    const float dx = sb.x - sa.x, dy = sb.y - sa.y;
    const float d = std::sqrt(dx * dx + dy * dy);
    const float h = static_cast<float>(c.viewportHeight);
    // A point behind the eye projects to no usable size: no change then.
    float speed = 0.0f;
    // With a height of 768 the band runs from 537.6 to 614.4. A size of 500 narrows the angle,
    // which enlarges the character; at speed 100 and a lap of 0.02 that is 2 degrees. A size that
    // is not a number fails both tests.
    if (d < kZoomLow * h)
      speed = -c.zoomSpeed;
    else if (d > kZoomHigh * h)
      speed = c.zoomSpeed;
    float fov = c.fieldOfView + speed * Lap();
    c.fieldOfView = fov < kZoomMin ? kZoomMin : (fov > kZoomMax ? kZoomMax : fov);
    return;
  }
  // The step stops at the target instead of passing it: 75 towards 76 with a step of 2 gives 76.
  // The 5..105 range is not applied here, so wider targets such as 140 remain reachable.
  const float step = c.zoomSpeed * Lap();
  if (c.fieldOfView < c.targetFieldOfView)
    c.fieldOfView = std::fmin(c.fieldOfView + step, c.targetFieldOfView);
  else if (c.fieldOfView > c.targetFieldOfView)
    c.fieldOfView = std::fmax(c.fieldOfView - step, c.targetFieldOfView);
}

Perso* CameraCharacter(int row) {
  if (!ValidPersoRow(row)) return nullptr;
  Perso& p = PersoTable[row];
  return IsPersoPresent(&p) ? &p : nullptr;
}
