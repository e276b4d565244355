// The camera tests' world; see camera_rig.h.
#include "view/tests/camera_rig.h"

#include "characters/perso_record.h"
#include "platform/fake/fake_platform.h"
#include "shell/config_file.h"
#include "shell/frame_state.h"
#include "view/camera_setup.h"
#include "view/camera_tables.h"
#include "view/monitors.h"
#include "view/slow_motion_camera.h"
#include "view/view_services.h"

#include <cmath>

// Prepares the global camera, monitor and character tables around a camera test and offers
// characters and camera poses in world space. Setup makes row 0 the hero but leaves it empty, so a
// test that needs a hero adds one. An added character's row points at node frames owned by the
// rig. The pose getters read a camera's view frame, not the points of its slot.
void CameraRig::SetUp() {
  platform::fake::Use();
  ResetFrameStateForTests();
  ResetAllPersoRows();
  HeroRow = 0;
  HeroPerso = ControlledPerso = &PersoTable[0];
  LapTime = 1.0 / 60.0;
  GameOptionFlags = 0;
  LevelStartFollowRow = -1;
  SlowMotionCamera = SlowMotionCameraState();
  ResetCameraTablesForTests();
  for (int c = 0; c < kCameraCount; ++c) InitCamera(c);
  ClearAllCameras();
  ClearMonitors();
  ResetMainMonitor();
  MainCameraRestore = nullptr;
}

void CameraRig::TearDown() {
  // The rows drop their node pointers before nodes_ frees the frames, so no row of the global
  // table is left pointing at freed memory.
  for (Perso& p : PersoTable)
    for (Frame*& n : p.bodyNodes) n = nullptr;
  ResetAllPersoRows();
  for (auto& n : nodes_) n.reset();
  HeroPerso = ControlledPerso = nullptr;
  SlowMotionCamera = SlowMotionCameraState();
  ResetFrameStateForTests();
  GameOptionFlags = 0;
  MainCameraRestore = nullptr;
  ResetCameraTablesForTests();
}

Perso& CameraRig::AddCharacter(int row, const Vec3& position, float yaw) {
  Perso& p = PersoTable[row];
  p.life = 100;
  p.position = position;
  FrameSetPosition(&p.model.frame, WorldFrame(), position);
  FrameSetOrientation(&p.model.frame, WorldFrame(), QuatFromAxisAngle(NegUnitY, yaw));
  FrameSetPosition(&p.placement, WorldFrame(), position);
  // The frames sit on the heap, so their addresses hold while the row points at them. Adding the
  // same row again frees its earlier pair.
  nodes_[row] = std::make_unique<Nodes>();
  Nodes& n = *nodes_[row];
  FrameSetParent(&n.torso, &p.model.frame, false);
  // The offset is relative to the model frame: a character at (100, 0, 200) has its torso at (100,
  // -70, 200), above it because y grows downwards.
  FrameSetPosition(&n.torso, &p.model.frame, Vec3{0.0f, kRigTorsoHeight, 0.0f});
  FrameSetParent(&n.eye, &p.model.frame, false);
  FrameSetPosition(&n.eye, &p.model.frame, kRigEyeOffset);
  p.bodyNodes[kBodyNodeTorso] = &n.torso;
  p.bodyNodes[kBodyNodeHead] = &n.torso;
  p.bodyNodes[kBodyNodeEye] = &n.eye;
  return p;
}

Vec3 CameraRig::CameraPosition(int camera) {
  Vec3 p;
  GetWorldPosition(&p, &CameraTable[camera].view.viewFrame);
  return p;
}

Quaternion CameraRig::CameraOrientation(int camera) {
  Quaternion q;
  FrameGetOrientation(&q, &CameraTable[camera].view.viewFrame, WorldFrame());
  return q;
}

Vec3 CameraRig::CameraForward(int camera) {
  Vec3 d;
  FrameRotateToWorld(&d, &CameraTable[camera].view.viewFrame, Vec3{0.0f, 0.0f, 1.0f});
  return d;
}
