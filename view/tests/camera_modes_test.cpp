// The turret, follow and eye modes, the choice of update by mode, and the
// automatic zoom.
#include "view/camera_modes.h"

#include "characters/hero_aim_recenter.h"
#include "math/tests/vec_expect.h"
#include "shell/frame_state.h"
#include "view/camera_setup.h"
#include "view/camera_tables.h"
#include "view/tests/camera_rig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class CameraModes : public CameraRig {
 protected:
  void TearDown() override {
    HeroAimPitch = HeroAimYaw = HeroBodyYaw = 0.0f;
    CameraRig::TearDown();
  }
};

// The follow camera's velocity is per update: each axis gains 0.05 towards
// a target at least 150 away (100 vertically, the distance truncated) and
// otherwise decays by 0.9756098; x and z stay within 5, y within 2.
TEST_F(CameraModes, TheFollowCameraAcceleratesOnlyTowardsFarTargets) {
  struct Case {
    const char* name;
    Vec3 target;
    Vec3 velocity;
    Vec3 expected;
  };
  const float decay = 0.9756098f;
  const Case cases[] = {
      {"149 away decays", {149.9f, 0, 0}, {1, 0, 0}, {1.0f * decay, 0, 0}},
      {"150 away accelerates", {150, 0, 0}, {1, 0, 0}, {1.05f, 0, 0}},
      {"behind: towards it", {0, 0, -150}, {0, 0, 0}, {0, 0, -0.05f}},
      {"vertically 100 is far", {0, 100, 0}, {0, 1, 0}, {0, 1.05f, 0}},
      {"vertically 99 is near", {0, 99.5f, 0}, {0, 1, 0}, {0, 1.0f * decay, 0}},
      {"side speed held at 5", {500, 0, 0}, {4.99f, 0, 0}, {5, 0, 0}},
      {"vertical speed held at 2", {0, -500, 0}, {0, -1.99f, 0}, {0, -2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetupFollowCamera(30, Vec3{0, 0, 0});
    CameraTable[30].velocity = c.velocity;
    MoveFollowCamera(30, c.target);
    ExpectVecNear(CameraTable[30].velocity, c.expected, 1e-6f);
    // Moved by the velocity itself, whatever the frame time.
    ExpectVecNear(CameraTable[30].currentPoint, c.expected, 1e-6f);
    ExpectVecNear(CameraPosition(30), c.expected, 1e-5f);
  }
}

TEST_F(CameraModes, TheFollowCameraTargetsAPointAboveAndBehindTheCharacter) {
  AddCharacter(0, Vec3{100, 0, 100}, 3.1415927f / 2.0f);
  SetupFollowCamera(30, Vec3{100, -200, 0});
  SetCameraFollow(30, 0);
  // (0, -200, 100) in a model frame turned a quarter about -y.
  const Vec3 behind = CameraTable[30].targetPoint;
  EXPECT_NEAR(behind.y, -200.0f, 1e-3f);
  EXPECT_NEAR(std::hypot(behind.x - 100.0f, behind.z - 100.0f), 100.0f, 1e-3f);
  SetCameraFollow(30, -1);
  ExpectVecNear(CameraTable[30].targetPoint, CameraTable[30].currentPoint, 0.0f);
}

TEST_F(CameraModes, TheTurretTurnsAtOnceFirstThenAtEightPerSecond) {
  AddCharacter(1, Vec3{0, 0, 500});
  SetupTurretCamera(1, 30);
  FrameSetPosition(&CameraTable[30].view.viewFrame, WorldFrame(), Vec3{0, -70, 0});
  FrameSetOrientation(&CameraTable[30].view.viewFrame, WorldFrame(), QuatFromAxisAngle(UnitY, 1.0f));
  UpdateCamera(0, 30);
  EXPECT_EQ(CameraTable[30].turned, 1);
  ExpectVecNear(CameraForward(30), Vec3{0, 0, 1}, 1e-5f);  // the torso, straight ahead
  // The character moves aside: the turret turns a part of the way.
  PersoTable[1].position = Vec3{500, 0, 0};
  FrameSetPosition(&PersoTable[1].model.frame, WorldFrame(), Vec3{500, 0, 0});
  UpdateCamera(0, 30);
  const Vec3 f = CameraForward(30);
  EXPECT_GT(f.x, 0.05f);
  EXPECT_GT(f.z, 0.5f);
  ExpectVecNear(CameraPosition(30), Vec3{0, -70, 0}, 1e-4f);  // never moves
  // Without a look-at character nothing changes.
  CameraTable[30].lookAtRow = -1;
  const Quaternion before = CameraOrientation(30);
  UpdateCamera(0, 30);
  EXPECT_FLOAT_EQ(CameraOrientation(30).w, before.w);
}

TEST_F(CameraModes, TheEyeCameraLooksAlongTheHerosAim) {
  AddCharacter(0, Vec3{0, 0, 0});
  SetCameraFollowCharacter(0, 30);
  CameraTable[30].autoZoom = 0;
  HeroAimPitch = 0.3f;
  UpdateCamera(0, 30);
  // 15 above the eye, then 15 forward (-z) along the pitched aim.
  const Vec3 f = CameraForward(30);
  EXPECT_LT(f.z, -0.9f);
  EXPECT_NEAR(std::fabs(f.y), std::sin(0.3f), 1e-4f);
  const Vec3 at = CameraPosition(30);
  ExpectVecNear(at, Vec3{kRigEyeOffset.x + f.x * 15.0f, kRigEyeOffset.y - 15.0f + f.y * 15.0f,
                         kRigEyeOffset.z + f.z * 15.0f},
                1e-3f);
}

TEST_F(CameraModes, TheEyeCameraOfAnotherCharacterLooksAtItsTarget) {
  AddCharacter(0, Vec3{0, 0, 300});
  AddCharacter(2, Vec3{0, 0, 0});
  SetCameraFollowCharacter(2, 30);
  CameraTable[30].lookAtRow = 0;
  UpdateCamera(0, 30);
  ExpectVecNear(CameraPosition(30), kRigEyeOffset, 1e-4f);
  ExpectVecNear(CameraForward(30), Vec3{0, 0, 1}, 1e-5f);
  // Without one it turns after the character's eyes, 8 per second.
  CameraTable[30].lookAtRow = -1;
  LapTime = 0.125;  // 8 per second: the whole way at once
  UpdateCamera(0, 30);
  ExpectVecNear(CameraForward(30), Vec3{0, 0, -1}, 1e-4f);
  // A character that is not present is not followed.
  PersoTable[2].life = 0;
  FrameSetPosition(&CameraTable[30].view.viewFrame, WorldFrame(), Vec3{9, 9, 9});
  UpdateCamera(0, 30);
  ExpectVecNear(CameraPosition(30), Vec3{9, 9, 9}, 0.0f);
}

TEST_F(CameraModes, FixedAndFrameAttachedCamerasAreNotUpdated) {
  for (int mode : {int(kCameraFixed), int(kCameraFrameAttached), 6, 99}) {
    SCOPED_TRACE(mode);
    FrameSetPosition(&CameraTable[30].view.viewFrame, WorldFrame(), Vec3{1, 2, 3});
    CameraTable[30].mode = mode;
    CameraTable[30].fieldOfView = 40.0f;
    UpdateCamera(0, 30);
    ExpectVecNear(CameraPosition(30), Vec3{1, 2, 3}, 0.0f);
    EXPECT_FLOAT_EQ(CameraTable[30].fieldOfView, 40.0f);
  }
}

// The look-at character's 190 units of height (feet to head) seen at a
// distance: in the band of 0.7 to 0.8 of the viewport height (from about
// 203 to 231 units away at 76 degrees on 1024 x 768) the field of view
// stays; farther it narrows, nearer it widens, at zoom speed per second,
// never below 5 or above 105 degrees.
TEST_F(CameraModes, TheAutoZoomKeepsTheLookAtCharacterInItsBand) {
  AddCharacter(1, Vec3{0, 0, 0});
  struct Case {
    const char* name;
    float distance;
    float fov;
    float expected;
  };
  const float step = 60.0f / 60.0f;  // zoom speed 60, a frame of 1/60 s
  const Case cases[] = {
      {"in the band: no change", 215.0f, 76.0f, 76.0f},
      {"far: narrower", 300.0f, 76.0f, 76.0f - step},
      {"near: wider", 150.0f, 76.0f, 76.0f + step},
      {"never below 5", 300.0f, 5.5f, 5.0f},
      {"never above 105", 150.0f, 104.5f, 105.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InitCamera(30);
    CameraSlot& cam = CameraTable[30];
    cam.lookAtRow = 1;
    cam.zoomSpeed = 60.0f;
    cam.fieldOfView = c.fov;
    FrameSetPosition(&cam.view.viewFrame, WorldFrame(), Vec3{0, -95, -c.distance});
    FrameSetOrientation(&cam.view.viewFrame, WorldFrame(), Quaternion{0, 0, 0, 1});
    UpdateCameraZoom(30);
    EXPECT_NEAR(cam.fieldOfView, c.expected, 1e-4f);
  }
  // Without a look-at character the field of view goes to its target and
  // stops there exactly.
  CameraSlot& cam = CameraTable[30];
  cam.lookAtRow = -1;
  cam.fieldOfView = 70.0f;
  cam.targetFieldOfView = 70.5f;
  UpdateCameraZoom(30);
  EXPECT_FLOAT_EQ(cam.fieldOfView, 70.5f);
  cam.targetFieldOfView = 60.0f;
  UpdateCameraZoom(30);
  EXPECT_FLOAT_EQ(cam.fieldOfView, 69.5f);
}

}  // namespace
