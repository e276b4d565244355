// Setting cameras up: the level start's standard cameras, freeing, copying,
// the close-combat view, target points, the F1 placement, the listener's
// pose, and indices outside the tables.
#include "view/camera_setup.h"

#include "math/tests/vec_expect.h"
#include "platform/fake/fake_platform.h"
#include "view/camera_tables.h"
#include "view/monitors.h"
#include "view/tests/camera_rig.h"
#include "view/view_services.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

// Checks camera set-up by calling the set-up functions on the rig's freshly reset tables and
// reading back the slots, monitors and view frames. A slot holds settings and the points a camera
// moves between, while its view frame holds the pose used for the picture, so several tests
// compare the two separately. Monitor 0 decides which camera is shown, and some calls change it
// without changing the main camera index. Tests that need a hero or a followed row add the
// character before the set-up call.
class CameraSetup : public CameraRig {};

TEST_F(CameraSetup, TheLevelStartSetsUpTheStandardCameras) {
  AddCharacter(0, Vec3{100.0f, 0.0f, 200.0f});
  AddCharacter(7, Vec3{0.0f, 0.0f, 0.0f});
  // The rig leaves this at -1. Row 7 here is what the level follow camera's entry in the table
  // below expects as its followed row.
  LevelStartFollowRow = 7;
  // A flag a scene pass or the last level left set goes with the level.
  for (CameraSlot& c : CameraTable) c.keepZone = 1;
  InitAllCameras();
  ResetMainMonitor();
  struct Expected {
    int camera, mode, followed, lookAt;
    float fov;
  };
  // Followed and look-at are character rows, with -1 for none, and the last column is in degrees.
  // The current and target fields of view are checked against the same number, so no camera starts
  // in the middle of a zoom.
  const Expected cameras[] = {
      {kEyeCameraIndex, kCameraEye, 0, -1, 100.0f},   {kMainCameraIndex, kCameraChase, 0, -1, 76.0f},
      {kTurretCameraIndex, kCameraTurret, 0, 0, 96.0f}, {kLevelFollowCameraIndex, kCameraEye, 7, -1, 100.0f},
      {kFollowCameraIndex, kCameraFollow, 0, -1, 140.0f}, {kOverheadCameraIndex, kCameraFixed, 0, -1, 100.0f},
  };
  for (const Expected& e : cameras) {
    SCOPED_TRACE(e.camera);
    const CameraSlot& c = CameraTable[e.camera];
    EXPECT_EQ(c.active, 1);
    EXPECT_EQ(c.mode, e.mode);
    EXPECT_EQ(c.followedRow, e.followed);
    EXPECT_EQ(c.lookAtRow, e.lookAt);
    EXPECT_FLOAT_EQ(c.fieldOfView, e.fov);
    EXPECT_FLOAT_EQ(c.targetFieldOfView, e.fov);
    EXPECT_EQ(c.keepZone, 0);
  }
  // Camera 4 keeps the default zoom; camera 0 zooms at 100 degrees a second.
  EXPECT_EQ(CameraTable[kLevelFollowCameraIndex].autoZoom, 0);
  EXPECT_EQ(CameraTable[kEyeCameraIndex].autoZoom, 1);
  EXPECT_FLOAT_EQ(CameraTable[kEyeCameraIndex].zoomSpeed, 100.0f);
  EXPECT_EQ(CameraTable[kMainCameraIndex].autoZoom, 1);
  // Every other camera is at the defaults, inactive.
  const CameraSlot& spare = CameraTable[42];
  EXPECT_EQ(spare.active, 0);
  EXPECT_EQ(spare.mode, kCameraFixed);
  EXPECT_EQ(spare.keepZone, 0);
  EXPECT_FLOAT_EQ(spare.fogStart, 1000.0f);
  EXPECT_FLOAT_EQ(spare.fogEnd, 3000.0f);
  EXPECT_FLOAT_EQ(spare.zoomSpeed, 14.0f);
  EXPECT_FLOAT_EQ(spare.view.nearDistance, 3.0f);
  EXPECT_FLOAT_EQ(spare.view.farDistance, 3000.0f);
  EXPECT_EQ(spare.clipRect.bottom, 767);
  EXPECT_EQ(spare.clipRect.right, 1023);
  ExpectVecNear(CameraPosition(42), Vec3{-1543.0f, -900.0f, -75.0f}, 1e-3f);
  // Camera 6 looks down on the hero from 500 above; 3 stands 300 above
  // and 100 behind him; 5 starts at (0, -30, 0) following him.
  ExpectVecNear(CameraPosition(kOverheadCameraIndex), Vec3{100.0f, -500.0f, 200.0f}, 1e-3f);
  // With y growing downwards, (0, 1, 0) is straight down.
  ExpectVecNear(CameraForward(kOverheadCameraIndex), Vec3{0.0f, 1.0f, 0.0f}, 1e-5f);
  ExpectVecNear(CameraPosition(kTurretCameraIndex), Vec3{100.0f, -300.0f, 300.0f}, 1e-3f);
  // This is the target and not the place of the view frame. For a hero at (100, 0, 200) facing -z
  // it lies 200 above and 100 behind him: y = 0 - 200 and z = 200 + 100.
  ExpectVecNear(CameraTable[kFollowCameraIndex].targetPoint, Vec3{100.0f, -200.0f, 300.0f}, 1e-3f);
  EXPECT_EQ(MonitorTable[0].camera, kMainCameraIndex);
  EXPECT_EQ(MainCameraIndex, kMainCameraIndex);
  EXPECT_EQ(CurrentViewProjection, &CameraTable[kMainCameraIndex].view);
  EXPECT_EQ(MonitorTable[0].active, 1);
}

TEST_F(CameraSetup, FreeingACameraSwitchesOffOnlyMonitorsTwoToNineteen) {
  int restored = 0;
  // The callback captures nothing, so it reaches the local count through a static pointer. The
  // rig's TearDown clears MainCameraRestore, so the callback is gone before another test runs.
  static int* counter = nullptr;
  counter = &restored;
  MainCameraRestore = [] { ++*counter; };
  struct Case {
    const char* name;
    int monitor;
    int activeAfter;
    int restores;
  };
  const Case cases[] = {{"monitor 1 stays on", 1, 1, 0}, {"monitor 2 goes off", 2, 0, 0},
                        {"monitor 19 goes off", 19, 0, 0}, {"monitor 0: the main camera comes back", 0, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restored = 0;
    // Monitors from the previous case are cleared first, so that camera 30 is shown on the case's
    // monitor alone and the number of restores belongs to that case.
    ClearMonitors();
    SetMonitorCamera(c.monitor, 30);
    SetMonitorActive(c.monitor, 1);
    // Set by hand, so that the zero found afterwards can come from FreeCamera.
    CameraTable[30].active = 1;
    FreeCamera(30);
    EXPECT_EQ(MonitorTable[c.monitor].active, c.activeAfter);
    EXPECT_EQ(CameraTable[30].active, 0);
    EXPECT_EQ(restored, c.restores);
  }
}

TEST_F(CameraSetup, ACopyTakesEverySettingAndKeepsItsOwnFrameParent) {
  Frame holder;
  // Camera 21 gets a parent that the source does not have. A plain copy of the whole view frame
  // would replace it, which the parent check below would catch.
  FrameSetParent(&CameraTable[21].view.viewFrame, &holder, false);
  CameraSlot& from = CameraTable[20];
  from.fogOn = 1;
  from.fogColour = 0xFF102030u;
  from.mode = kCameraFollow;
  from.fieldOfView = 33.0f;
  from.view.SetNear(12.0f);
  FrameSetPosition(&from.view.viewFrame, WorldFrame(), Vec3{1.0f, 2.0f, 3.0f});
  CopyCamera(20, 21);
  const CameraSlot& to = CameraTable[21];
  EXPECT_EQ(to.fogOn, 1);
  EXPECT_EQ(to.fogColour, 0xFF102030u);
  EXPECT_EQ(to.mode, kCameraFollow);
  EXPECT_FLOAT_EQ(to.fieldOfView, 33.0f);
  EXPECT_FLOAT_EQ(to.view.nearDistance, 12.0f);
  EXPECT_EQ(to.view.viewFrame.parent, &holder);
  // The local position is compared, with no tolerance: the source's numbers arrive unchanged and
  // now count relative to holder.
  ExpectVecNear(to.view.viewFrame.localPos, Vec3{1.0f, 2.0f, 3.0f}, 0.0f);
  // The camera table outlives this test but holder does not, so the camera goes back under the
  // world frame before holder is destroyed.
  FrameSetParent(&CameraTable[21].view.viewFrame, WorldFrame(), false);

  // ShowCameraCopy: monitor 0's camera into n, which becomes the main one.
  ShowCameraCopy(22);
  EXPECT_EQ(MonitorTable[0].camera, 22);
  EXPECT_EQ(MainCameraIndex, 22);
  EXPECT_EQ(CameraTable[22].mode, CameraTable[kMainCameraIndex].mode);
}

TEST_F(CameraSetup, TheCloseCombatViewIsCamera16OnMonitorZero) {
  CameraSlot& main = CameraTable[kMainCameraIndex];
  main.fogOn = 1;
  main.fogStart = 50.0f;
  main.fogEnd = 600.0f;
  main.fogColour = 0xFF405060u;
  // These are the slot's own distances, not the ones in its view. The checks below look for them
  // in the view of camera 16, so they have to be carried across from one to the other.
  main.nearDistance = 7.0f;
  main.farDistance = 900.0f;
  Frame at;
  FrameSetPosition(&at, WorldFrame(), Vec3{10.0f, -40.0f, 25.0f});
  FrameSetOrientation(&at, WorldFrame(), QuatFromAxisAngle(UnitY, 0.5f));
  ShowCameraAtFrame(&at);
  const CameraSlot& c = CameraTable[kFrameCameraIndex];
  EXPECT_EQ(MonitorTable[0].camera, kFrameCameraIndex);
  // The replaced camera is remembered here, and the release further down is expected to put that
  // same camera back on monitor 0.
  EXPECT_EQ(PreviousCameraIndex, kMainCameraIndex);
  EXPECT_EQ(MainCameraIndex, kMainCameraIndex);  // monitor 0 changed directly
  EXPECT_EQ(c.active, 1);
  EXPECT_EQ(c.mode, kCameraTurret);
  EXPECT_EQ(c.lookAtRow, -1);
  EXPECT_EQ(c.turned, 0);
  EXPECT_EQ(c.fogOn, 1);
  EXPECT_FLOAT_EQ(c.fogStart, 50.0f);
  EXPECT_FLOAT_EQ(c.fogEnd, 600.0f);
  EXPECT_EQ(c.fogColour, 0xFF405060u);
  EXPECT_FLOAT_EQ(c.view.nearDistance, 7.0f);
  EXPECT_FLOAT_EQ(c.view.farDistance, 900.0f);
  EXPECT_FLOAT_EQ(c.fieldOfView, 75.0f);
  EXPECT_FLOAT_EQ(c.targetFieldOfView, 30.0f);
  EXPECT_EQ(c.view.viewportWidth, 1000);
  ExpectVecNear(CameraPosition(kFrameCameraIndex), Vec3{10.0f, -40.0f, 25.0f}, 1e-4f);
  // Without a look-at character the turret update leaves it as it is.
  GereAllMonitors();
  // The target is 30 degrees, so a zoom step during the update would show as a value below 75.
  EXPECT_FLOAT_EQ(CameraTable[kFrameCameraIndex].fieldOfView, 75.0f);

  // The end of the close combat gives the replaced camera back.
  ReleaseCameraAtFrame();
  EXPECT_EQ(MonitorTable[0].camera, kMainCameraIndex);
  EXPECT_EQ(CameraTable[kFrameCameraIndex].active, 0);
  ReleaseCameraAtFrame();  // no longer shown: nothing
  EXPECT_EQ(MonitorTable[0].camera, kMainCameraIndex);
}

TEST_F(CameraSetup, TargetPointsCompareExactly) {
  SetCameraTargetPoint(30, 10.0f, -20.0f, 30.0f);
  CameraSlot& c = CameraTable[30];
  ExpectVecNear(c.targetPoint, Vec3{10.0f, -20.0f, 30.0f}, 0.0f);
  Vec3 along;
  QuatRotateVec3(&along, c.lookOrientation, Vec3{0.0f, 0.0f, 1.0f});
  // The expected direction is the target point scaled to unit length, that is, seen from the
  // origin. The length is the root of 1400, about 37.42, which gives roughly (0.27, -0.53, 0.80).
  const float length = std::sqrt(10.0f * 10.0f + 20.0f * 20.0f + 30.0f * 30.0f);
  ExpectVecNear(along, Vec3{10.0f / length, -20.0f / length, 30.0f / length}, 1e-5f);
  EXPECT_EQ(IsCameraAtTarget(30), 0);
  c.currentPoint = c.targetPoint;
  EXPECT_EQ(IsCameraAtTarget(30), 1);
  // Moves y by the smallest float step, from -20 to about -19.999998. A comparison with even a
  // small tolerance would still report the camera as arrived.
  c.currentPoint.y = std::nextafter(c.targetPoint.y, 0.0f);  // a hair away
  EXPECT_EQ(IsCameraAtTarget(30), 0);
}

TEST_F(CameraSetup, TheF1PlacementPutsTheCameraAboveTheHero) {
  AddCharacter(0, Vec3{-1500.0f, 0.0f, -2300.0f}, 1.0f);
  PlaceCameraAtHero(kMainCameraIndex);
  const CameraSlot& c = CameraTable[kMainCameraIndex];
  ExpectVecNear(c.position, Vec3{-1500.0f, -200.0f, -2300.0f}, 0.0f);
  ExpectVecNear(c.currentPoint, Vec3{-1500.0f, -200.0f, -2300.0f}, 0.0f);
  ExpectVecNear(c.currentLookPoint, Vec3{-1500.0f, 0.0f, -2300.0f}, 0.0f);
  ExpectVecNear(c.targetLookPoint, Vec3{-1500.0f, 0.0f, -2300.0f}, 0.0f);
  // The view frame stands at the hero's own place, while the slot's position and current point are
  // already 200 above him. Code that reads one in place of the other is 200 off on y.
  ExpectVecNear(CameraPosition(kMainCameraIndex), Vec3{-1500.0f, 0.0f, -2300.0f}, 1e-3f);
  const Quaternion q = CameraOrientation(kMainCameraIndex);
  const Quaternion hero = QuatFromAxisAngle(NegUnitY, 1.0f);
  // A quaternion and its negative describe the same rotation, so the size of the dot product is
  // compared: 1 means the same orientation whichever sign came out.
  EXPECT_NEAR(std::fabs(q.x * hero.x + q.y * hero.y + q.z * hero.z + q.w * hero.w), 1.0f, 1e-5f);
}

TEST_F(CameraSetup, TheListenerHearsFromMonitorZerosCamera) {
  // The direction expected below is look point minus position, (0, 0, -100), scaled to unit
  // length.
  PlaceCameraLookingAt(40, Vec3{5.0f, -10.0f, 0.0f}, Vec3{5.0f, -10.0f, -100.0f});
  SetMonitorCamera(0, 40);
  float position[3], direction[3];
  GetMainCameraPose(position, direction);
  ExpectVecNear(Vec3(position[0], position[1], position[2]), Vec3{5.0f, -10.0f, 0.0f}, 1e-4f);
  ExpectVecNear(Vec3(direction[0], direction[1], direction[2]), Vec3{0.0f, 0.0f, -1.0f}, 1e-5f);
  EXPECT_EQ(CameraTable[40].mode, kCameraFixed);
  EXPECT_FLOAT_EQ(CameraTable[40].fieldOfView, 50.0f);
}

TEST_F(CameraSetup, AFrameAttachedCameraTakesTheFramesPlacementOnce) {
  Frame at;
  FrameSetPosition(&at, WorldFrame(), Vec3{1.0f, 2.0f, 3.0f});
  AttachCameraToFrame(50, &at);
  EXPECT_EQ(CameraTable[50].mode, kCameraFrameAttached);
  EXPECT_FLOAT_EQ(CameraTable[50].fieldOfView, 140.0f);
  // The slot keeps degrees and the view keeps radians: 140 degrees is about 2.443.
  EXPECT_NEAR(CameraTable[50].view.fieldOfView, 140.0f * 3.1415927f / 180.0f, 1e-5f);
  // The frame moves after the attachment, and no camera update runs before the check. A camera
  // parented to the frame would already be at (9, 9, 9).
  FrameSetPosition(&at, WorldFrame(), Vec3{9.0f, 9.0f, 9.0f});
  ExpectVecNear(CameraPosition(50), Vec3{1.0f, 2.0f, 3.0f}, 1e-5f);
}

// The scripts hand indices over as they read them: one outside its table
// changes nothing and is named on the debug output.
TEST_F(CameraSetup, IndicesOutsideTheTablesDoNothing) {
  const Vec3 point{1.0f, 2.0f, 3.0f};
  Frame at;
  // Most entries spoil one argument and keep the others usable. For example, row 64 is paired with
  // the valid camera 3, and monitor 20 with the same camera, so each index has to be checked on
  // its own.
  const std::function<void()> calls[] = {
      [] { InitCamera(110); },
      [] { ClearCamera(-1); },
      [] { FreeCamera(110); },
      [] { CopyCamera(1, 200); },
      [] { ShowCameraCopy(-5); },
      [] { SetCameraFollowCharacter(0, 110); },
      [] { SetCameraFollowCharacter(64, 3); },
      [&] { SetupFollowCamera(111, point); },
      [] { SetCameraFollow(3, 70); },
      [] { SetupTurretCamera(-2, 3); },
      [] { SetupChaseCamera(0, 1000); },
      [&] { PlaceCameraLookingAt(-1, point, point); },
      [&] { AttachCameraToFrame(110, &at); },
      [] { SetCameraTargetPoint(110, 0, 0, 0); },
      [] { SetMonitorCamera(20, 3); },
      [] { SetMonitorCamera(0, 110); },
      [] { SetMonitorActive(-1, 1); },
      [] { SetupMonitorView(25); },
      [] { PlaceCameraAtHero(110); },
  };
  // Camera 3 and monitor 0 are the valid halves of some of the calls. Their state is kept here, so
  // that a call which stores something before it rejects the other index shows up at the end.
  CameraSlot before = CameraTable[3];
  const Monitor monitorBefore = MonitorTable[0];
  for (size_t i = 0; i < std::size(calls); ++i) {
    SCOPED_TRACE(i);
    // Counted afresh before each call, so every call has to write a line of its own.
    const size_t lines = platform::fake::DebugWrites().size();
    calls[i]();
    EXPECT_GT(platform::fake::DebugWrites().size(), lines);
  }
  // Kept out of the table because it returns an answer: an index outside the table counts as not
  // at the target.
  EXPECT_EQ(IsCameraAtTarget(110), 0);
  EXPECT_EQ(CameraTable[3].mode, before.mode);
  EXPECT_EQ(CameraTable[3].followedRow, before.followedRow);
  EXPECT_EQ(MonitorTable[0].camera, monitorBefore.camera);
}

}  // namespace
