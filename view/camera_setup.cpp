// Setting cameras up; see camera_setup.h. Every look-at orientation is
// built with the world's up, -y.
#include "view/camera_setup.h"

#include "characters/perso.h"
#include "math/quaternion.h"
#include "shell/debug_stream.h"
#include "view/camera_characters.h"
#include "view/camera_modes.h"
#include "view/camera_tables.h"
#include "view/monitors.h"
#include "view/view_services.h"

#include <cmath>

// Every operation here writes camera slots or the monitor table, and the per-frame mode updates
// act on the result later. An operation that takes a camera index resolves it through FindCamera
// first and leaves everything alone when that gives null. The setup calls choose a mode and mark
// the slot active, most also setting its rows and field of view. InitAllCameras resets the whole
// table before it builds the standard cameras, so their settings overwrite the defaults.
// ShowCameraAtFrame and ReleaseCameraAtFrame work as a pair through PreviousCameraIndex.
void (*MainCameraRestore)() = nullptr;

namespace {

constexpr Vec3 kDefaultCameraPosition{-1543.0f, -900.0f, -75.0f};
constexpr int32_t kDesignWidth = 1024, kDesignHeight = 768;
// The square viewport the frame-attached and close-combat views are set to.
constexpr int32_t kSquareViewport = 1000;
constexpr float kHeroOverheadHeight = 500.0f;
constexpr float kF1CameraHeight = 200.0f;
constexpr Vec3 kTurretOffset{0.0f, -300.0f, 100.0f};
constexpr Vec3 kFollowStart{0.0f, -30.0f, 0.0f};

// Both values are set together so that UpdateCameraZoom, when it has no look-at character, finds
// nothing left to move.
void SetFieldsOfView(CameraSlot& c, float degrees) { c.fieldOfView = c.targetFieldOfView = degrees; }

void PlaceFrame(CameraSlot& c, const Vec3& position, const Quaternion& orientation) {
  FrameSetPosition(&c.view.viewFrame, WorldFrame(), position);
  FrameSetOrientation(&c.view.viewFrame, WorldFrame(), orientation);
}

void PlaceAtWorldPlacementOf(CameraSlot& c, Frame* frame) {
  PlaceFrame(c, WorldPositionOf(frame), WorldOrientationOf(frame));
}

// Callers test the camera first, so a bad camera index ends the operation before the row is
// reported.
bool ValidRow(int row, const char* operation) {
  if (ValidPersoRow(row)) return true;
  DebugStream << operation << ": no character row " << row << '\n';
  return false;
}

}  // namespace

void InitCamera(int camera) {
  CameraSlot* c = FindCamera(camera, "InitCamera");
  if (!c) return;
  c->autoZoom = 0;
  c->keepZone = 0;
  c->fogOn = 0;
  c->fogStart = 1000.0f;
  c->fogEnd = 3000.0f;
  c->fogColour = 0;
  c->zoomSpeed = 14.0f;
  c->nearDistance = 3.0f;
  c->farDistance = 3000.0f;
  c->mode = kCameraFixed;
  c->followedRow = HeroRow;
  c->lookAtRow = -1;
  ScreenRectSet(&c->clipRect, 0, 0, kDesignWidth - 1, kDesignHeight - 1);
  c->position = kDefaultCameraPosition;
  c->width = c->viewportWidth = kDesignWidth;
  c->height = c->viewportHeight = kDesignHeight;
  SetFieldsOfView(*c, 76.0f);
  c->velocity = Vec3{0.0f, 0.0f, 0.0f};
  c->roll = 0.0f;
  // The view holds its own projection settings, so the slot's values have to be handed over as
  // well. The slot keeps degrees, while SetFov takes radians.
  c->view.SetNear(c->nearDistance);
  c->view.SetFar(c->farDistance);
  c->view.SetCentre(kDesignWidth * 0.5f, kDesignHeight * 0.5f);
  c->view.SetClipRect(c->clipRect);
  c->view.SetFov(DegreesToRadians(76.0f), kDesignWidth, kDesignHeight, kDesignWidth, kDesignHeight);
  FrameSetPosition(&c->view.viewFrame, WorldFrame(), kDefaultCameraPosition);
}

void ClearCamera(int camera) {
  if (CameraSlot* c = FindCamera(camera, "ClearCamera")) c->active = 0;
}

void ClearAllCameras() {
  for (CameraSlot& c : CameraTable) c.active = 0;
}

void FreeCamera(int camera) {
  if (!FindCamera(camera, "FreeCamera")) return;
  // Monitor 0 is not switched off like the others; the callback is left to give it another camera.
  // It runs before the slot is marked inactive.
  if (MonitorTable[0].camera == camera && MainCameraRestore) MainCameraRestore();
  for (int m = 2; m < kMonitorCount; ++m)
    if (MonitorTable[m].camera == camera) SetMonitorActive(m, 0);
  ClearCamera(camera);
}

void CopyCamera(int source, int target) {
  CameraSlot* from = FindCamera(source, "CopyCamera");
  CameraSlot* to = FindCamera(target, "CopyCamera");
  if (!from || !to || from == to) return;
  // Read before the assignment, which copies the whole slot including its frame, so the target's
  // own parent can be put back afterwards.
  Frame* parent = to->view.viewFrame.parent;
  *to = *from;
  if (to->view.viewFrame.parent != parent) FrameSetParent(&to->view.viewFrame, parent, false);
}

void ShowCameraCopy(int camera) {
  if (!FindCamera(camera, "ShowCameraCopy")) return;
  // The copy comes first, while monitor 0 still names the old camera. If it already shows this
  // one, CopyCamera sees the same slot twice and does nothing.
  CopyCamera(MonitorTable[0].camera, camera);
  SetMonitorCamera(0, camera);
}

void SetCameraFollowCharacter(int row, int camera) {
  CameraSlot* c = FindCamera(camera, "SetCameraFollowCharacter");
  if (!c || !ValidRow(row, "SetCameraFollowCharacter")) return;
  c->mode = kCameraEye;
  c->active = 1;
  SetFieldsOfView(*c, 100.0f);
  c->followedRow = row;
  // The level-start follow camera keeps the zoom settings it already has; after InitCamera these
  // are no automatic zoom and speed 14.
  if (camera != kLevelFollowCameraIndex) {
    c->autoZoom = 1;
    c->zoomSpeed = 100.0f;
  }
}

void SetupFollowCamera(int camera, const Vec3& point) {
  CameraSlot* c = FindCamera(camera, "SetupFollowCamera");
  if (!c) return;
  c->mode = kCameraFollow;
  c->followedRow = HeroRow;
  c->active = 1;
  SetFieldsOfView(*c, 140.0f);
  c->velocity = Vec3{0.0f, 0.0f, 0.0f};
  c->roll = 0.0f;
  // Current point, target point and frame all start at the same place, so the camera is at rest
  // until a target is computed.
  c->currentPoint = c->targetPoint = point;
  FrameSetPosition(&c->view.viewFrame, WorldFrame(), point);
}

void SetCameraFollow(int camera, int row) {
  CameraSlot* c = FindCamera(camera, "SetCameraFollow");
  if (!c || (row != -1 && !ValidRow(row, "SetCameraFollow"))) return;
  c->followedRow = row;
  // Stopping puts the target where the camera is but keeps the velocity, so the camera coasts
  // while FollowAxis decays it: a speed of 5 becomes about 4.88 after one update.
  if (row == -1)
    c->targetPoint = c->currentPoint;
  else
    ComputeFollowTarget(camera);
}

void SetupTurretCamera(int row, int camera) {
  CameraSlot* c = FindCamera(camera, "SetupTurretCamera");
  if (!c || !ValidRow(row, "SetupTurretCamera")) return;
  c->mode = kCameraTurret;
  c->lookAtRow = row;
  c->active = 1;
  SetFieldsOfView(*c, 96.0f);
  c->autoZoom = 0;
  c->keepZone = 0;
  // Taken once from where the character stands now, 300 above and 100 behind; the turret update
  // later only turns the camera.
  FrameSetPosition(&c->view.viewFrame, WorldFrame(), PointInFrame(CharacterRootFrame(PersoTable[row]), kTurretOffset));
}

void SetupChaseCamera(int row, int camera) {
  CameraSlot* c = FindCamera(camera, "SetupChaseCamera");
  if (!c || !ValidRow(row, "SetupChaseCamera")) return;
  c->mode = kCameraChase;
  c->followedRow = row;
  c->active = 1;
  SetFieldsOfView(*c, 76.0f);
  // Without a look-at row, the zoom heads for targetFieldOfView rather than a character's size.
  // Both angles start at 76, so it has nothing to do until that target changes.
  c->lookAtRow = -1;
  c->autoZoom = 1;
  c->zoomSpeed = 100.0f;
}

void PlaceCameraLookingAt(int camera, const Vec3& from, const Vec3& to) {
  CameraSlot* c = FindCamera(camera, "PlaceCameraLookingAt");
  if (!c) return;
  // UpdateCamera has no case for the fixed mode, so the orientation built below lasts until
  // another call changes it. The two points must differ, or there is no direction to look along.
  c->mode = kCameraFixed;
  c->active = 1;
  c->width = c->viewportWidth = kDesignWidth;
  c->height = c->viewportHeight = kDesignHeight;
  SetFieldsOfView(*c, 50.0f);
  Vec3 direction;
  Vec3Sub(&direction, to, from);
  PlaceFrame(*c, from, QuatFromLookAt(direction, NegUnitY));
}

void AttachCameraToFrame(int camera, Frame* frame) {
  CameraSlot* c = FindCamera(camera, "AttachCameraToFrame");
  if (!c || !frame) return;
  c->mode = kCameraFrameAttached;
  c->active = 1;
  c->width = kDesignWidth;
  c->height = kDesignHeight;
  SetFieldsOfView(*c, 140.0f);
  c->view.SetFov(DegreesToRadians(140.0f), kSquareViewport, kSquareViewport, kSquareViewport, kSquareViewport);
  // The placement is copied, not linked: UpdateCamera has no case for this mode either, so keeping
  // up with a moving frame takes another call.
  PlaceAtWorldPlacementOf(*c, frame);
}

void ShowCameraAtFrame(Frame* frame) {
  if (!frame) return;
  CameraSlot& c = CameraTable[kFrameCameraIndex];
  const CameraSlot& main = CameraTable[kMainCameraIndex];
  c.fogOn = main.fogOn;
  c.fogStart = main.fogStart;
  c.fogEnd = main.fogEnd;
  c.fogColour = main.fogColour;
  c.nearDistance = main.nearDistance;
  c.farDistance = main.farDistance;
  c.active = 1;
  c.autoZoom = 1;
  c.zoomSpeed = 100.0f;
  c.mode = kCameraTurret;
  c.lookAtRow = -1;
  // Makes the first turret update that has a target turn at once instead of blending from the
  // frame's orientation.
  c.turned = 0;
  c.width = kDesignWidth;
  c.height = kDesignHeight;
  c.fieldOfView = 75.0f;
  c.targetFieldOfView = 30.0f;
  c.view.SetNear(main.nearDistance);
  c.view.SetFar(main.farDistance);
  c.view.SetFov(DegreesToRadians(75.0f), kSquareViewport, kSquareViewport, kSquareViewport, kSquareViewport);
  PlaceAtWorldPlacementOf(c, frame);
  // Saved before the next line overwrites it; ReleaseCameraAtFrame reads it back.
  PreviousCameraIndex = MonitorTable[0].camera;
  MonitorTable[0].camera = kFrameCameraIndex;
}

void ReleaseCameraAtFrame() {
  if (MonitorTable[0].camera != kFrameCameraIndex) return;
  // The earlier camera returns before the free, so FreeCamera no longer finds this one on monitor
  // 0 and does not call MainCameraRestore.
  MonitorTable[0].camera = PreviousCameraIndex;
  FreeCamera(kFrameCameraIndex);
}

void SetCameraTargetPoint(int camera, float x, float y, float z) {
  CameraSlot* c = FindCamera(camera, "SetCameraTargetPoint");
  if (!c) return;
  // This target lasts only while the camera follows nobody; with a followed row,
  // ComputeFollowTarget replaces both the point and the orientation at every follow update.
  c->targetPoint = Vec3{x, y, z};
  Vec3 direction;
  Vec3Sub(&direction, c->targetPoint, c->currentPoint);
  c->lookOrientation = QuatFromLookAt(direction, NegUnitY);
}

int IsCameraAtTarget(int camera) {
  const CameraSlot* c = FindCamera(camera, "IsCameraAtTarget");
  if (!c) return 0;
  const Vec3& a = c->currentPoint;
  const Vec3& b = c->targetPoint;
  return a.x == b.x && a.y == b.y && a.z == b.z ? 1 : 0;
}

void InitAllCameras() {
  // InitCamera does not write the active flag, so it is cleared here before the defaults go in.
  ClearAllCameras();
  for (int c = 0; c < kCameraCount; ++c) InitCamera(c);
  SetCameraFollowCharacter(HeroRow, kEyeCameraIndex);
  SetupFollowCamera(kFollowCameraIndex, kFollowStart);
  // Replaces the starting target with one computed from the hero, whose orientation is taken from
  // the start point set just before.
  SetCameraFollow(kFollowCameraIndex, HeroRow);
  SetupTurretCamera(HeroRow, kTurretCameraIndex);
  // The table is indexed directly below, so the row needs its own check here; the setup calls
  // around it check theirs.
  if (ValidPersoRow(HeroRow)) {
    const Vec3 hero = PersoTable[HeroRow].position;
    const Vec3 above{hero.x, hero.y - kHeroOverheadHeight, hero.z};
    PlaceCameraLookingAt(kOverheadCameraIndex, above, hero);
    // Must come after PlaceCameraLookingAt, which sets 50 degrees.
    SetFieldsOfView(CameraTable[kOverheadCameraIndex], 100.0f);
  }
  SetupChaseCamera(HeroRow, kMainCameraIndex);
  if (LevelStartFollowRow != -1) SetCameraFollowCharacter(LevelStartFollowRow, kLevelFollowCameraIndex);
}

// The "two position vectors" are the position and the current point, the
// "two target vectors" the points the camera looks at: placed so, the
// chase camera starts above the hero, looking down on him.
void PlaceCameraAtHero(int camera) {
  CameraSlot* c = FindCamera(camera, "PlaceCameraAtHero");
  if (!c || !HeroPerso) return;
  Perso& hero = *HeroPerso;
  const Vec3 at = hero.position;
  const Vec3 above{at.x, at.y - kF1CameraHeight, at.z};
  c->position = c->currentPoint = above;
  c->currentLookPoint = c->targetLookPoint = at;
  // The frame goes to the hero's own place, not to the raised point. Mode, rows and field of view
  // stay as they were.
  PlaceFrame(*c, at, WorldOrientationOf(CharacterRootFrame(hero)));
}

void GetMainCameraPose(float position[3], float direction[3]) {
  // Without a camera on monitor 0 the listener stays at the main camera.
  const int camera = MonitorTable[0].camera;
  CameraSlot* c = &CameraTable[camera >= 0 && camera < kCameraCount ? camera : kMainCameraIndex];
  Frame* frame = &c->view.viewFrame;
  const Vec3 p = WorldPositionOf(frame);
  Vec3 ahead;
  // The camera looks along its own +z. The length of 10000 has no effect on the result, since the
  // vector is normalised below.
  FrameRotateToWorld(&ahead, frame, Vec3{0.0f, 0.0f, 10000.0f});
  const float length = std::sqrt(Vec3LengthSq(ahead));
  // A zero length would divide by zero, so the world's +z stands in and the caller still gets a
  // unit vector.
  const Vec3 d = length > 0.0f ? Vec3{ahead.x / length, ahead.y / length, ahead.z / length} : Vec3{0.0f, 0.0f, 1.0f};
  position[0] = p.x;
  position[1] = p.y;
  position[2] = p.z;
  direction[0] = d.x;
  direction[1] = d.y;
  direction[2] = d.z;
}
