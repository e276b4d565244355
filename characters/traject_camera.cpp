// Placing a camera from its trajectory player; see traject_camera.h.
#include "characters/traject_camera.h"

#include "characters/perso.h"
#include "characters/perso_record.h"
#include "characters/traject_players.h"
#include "math/angles.h"
#include "math/collision/last_hit.h"
#include "math/collision/world_segment_queries.h"
#include "math/frame.h"
#include "shell/frame_state.h"
#include "view/camera_tables.h"
#include "view/slow_motion_camera.h"

#include <cmath>

namespace {

// Writes a trajectory player's current keys into the view frame and field of view of the camera it
// targets. Both public placements go through PlaceCamera and differ in the orientation they pass:
// the player's own, or one computed towards the watched torso, after which the camera is also
// pulled in front of walls. The player must have its current keys interpolated beforehand, as they
// are only read here.
constexpr float kFocalBase = 400.0f;
constexpr float kWallKeep = 30.0f;
constexpr float kRadiansToDegrees = 180.0f / 3.1415927f;

// The look-at point of the slow-motion camera, kept between its steps.
Vec3 SlowMotionLookPoint{0.0f, 0.0f, 0.0f};

void PlaceCamera(int slot, bool smooth, const Quaternion& orientation) {
  TrajectoryPlayer& p = TrajectoryPlayers[slot];
  CameraSlot& camera = CameraTable[p.target];
  Frame* frame = &camera.view.viewFrame;
  // The share of the remaining way covered in this step, before the rates: a LapTime of 0.02 at
  // speed 1 and rate 8 closes 0.16 of the gap.
  const float t = static_cast<float>(LapTime) * p.speed;
  const bool smoothed = smooth && p.smoothing != 0;
  // A focal value of 0 or less gives no field of view: the camera keeps its own.
  const float current = camera.fieldOfView / kRadiansToDegrees;
  // A focal value of 400 gives 2 atan(1), which is 90 degrees.
  const float target = p.currentFocal[0] > 0.0f ? 2.0f * std::atan(kFocalBase / p.currentFocal[0]) : current;
  Vec3 position = p.currentPosition;
  Quaternion q = orientation;
  float fov = target;
  // Smoothing starts from where the frame really stands, not from the last key, so the camera
  // trails the path and closes in on it call by call.
  if (smoothed) {
    Vec3 at;
    GetWorldPosition(&at, frame);
    Vec3LerpClamped(&position, at, p.currentPosition, t * p.positionRate);
    Quaternion from;
    FrameGetOrientation(&from, frame, WorldFrame());
    QuatSlerp(&q, from, orientation, t * p.orientationRate);
    fov = LerpClamped(current, target, t * p.focalRate);
  }
  FrameSetPosition(frame, WorldFrame(), position);
  FrameSetOrientation(frame, WorldFrame(), q);
  camera.fieldOfView = camera.targetFieldOfView = fov * kRadiansToDegrees;
}

}  // namespace

bool IsSlowMotionTrajectSlot(int slot) {
  const TrajectoryPlayer& p = TrajectoryPlayers[slot];
  if (SlowMotionCamera.playerSlot == slot) return true;
  return SlowMotionCamera.playerSlot == -1 && SlowMotionCameraActive && p.kind == kTrajectKindCamera &&
         p.target == kSlowMotionCameraIndex;
}

float FocalOfFieldOfView(float degrees) {
  const float half = degrees / kRadiansToDegrees * 0.5f;
  // The inverse of PlaceCamera's formula: 90 degrees gives 400. A tangent of 0 or less gives 0,
  // which PlaceCamera takes as leaving the field of view alone.
  const float t = std::tan(half);
  return t > 0.0f ? kFocalBase / t : 0.0f;
}

void PlaceTrajectCamera(int slot, bool smooth) { PlaceCamera(slot, smooth, TrajectoryPlayers[slot].currentOrientation); }

// The slow-motion camera looks at the watched character's torso from its
// place on the path, and keeps 30 units clear of the walls in between.
void PlaceLookAtCamera(int slot, bool smooth) {
  TrajectoryPlayer& p = TrajectoryPlayers[slot];
  const int row = SlowMotionCamera.row;
  Perso* watched = ValidPersoRow(row) ? &PersoTable[row] : nullptr;
  if (!watched || !IsPersoPresent(watched) || !watched->bodyNodes[kBodyNodeTorso]) {
    PlaceTrajectCamera(slot, smooth);
    return;
  }
  GetWorldPosition(&SlowMotionLookPoint, watched->bodyNodes[kBodyNodeTorso]);
  Vec3 direction;
  Vec3Sub(&direction, SlowMotionLookPoint, p.currentPosition);
  // Comes before the wall test, because `back` is measured from the frame as placed here,
  // smoothing included.
  PlaceCamera(slot, smooth, QuatFromLookAt(direction, NegUnitY));
  Frame* frame = &CameraTable[p.target].view.viewFrame;
  Vec3 back;
  // A point 30 units behind the camera, so that a wall close at its back is found as well as one
  // in front.
  FrameLocalToWorldPoint(&back, frame, Vec3{0.0f, 0.0f, -kWallKeep});
  if (CollideSegmentTwoSided(&SlowMotionLookPoint, &back)) {
    // Put on the wall, then moved 30 units forward along its own z. With a wall 10 units behind a
    // camera facing straight at the torso, it ends 20 units ahead of where it stood.
    FrameSetPosition(frame, WorldFrame(), LastHit.worldPoint);
    FrameTranslate(frame, frame, Vec3{0.0f, 0.0f, kWallKeep});
  }
}
