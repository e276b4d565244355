// The chase camera: the snap from far away, the place behind and above the
// head, the view from in front when the back is against a wall, the pull in
// front of a wall between the head and the camera, the lift over the head,
// the look-at character and the smoothing rate.
#include "view/camera_modes.h"

#include "characters/hero_aim_recenter.h"
#include "math/collision/tests/collision_fixture.h"
#include "math/tests/vec_expect.h"
#include "resources/level/level_tables.h"
#include "shell/frame_state.h"
#include "view/camera_setup.h"
#include "view/camera_tables.h"
#include "view/tests/camera_rig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

constexpr uint32_t kWallFlags = kObjectCollides | kObjectDrawn;

class ChaseCamera : public CameraRig {
 protected:
  void SetUp() override {
    CameraRig::SetUp();
    hero_ = &AddCharacter(0, Vec3{0, 0, 0});
    std::memcpy(hero_->zoneCode, "R1", 3);
    SetupChaseCamera(0, kMainCameraIndex);
    CameraTable[kMainCameraIndex].autoZoom = 0;
  }
  // Where the camera is going (without smoothing).
  static const Vec3& Target() { return CameraTable[kMainCameraIndex].targetPoint; }
  static void Update() { UpdateCamera(0, kMainCameraIndex); }
  // Many updates of a second each: the camera arrives.
  static void Settle() {
    LapTime = 1.0;
    for (int i = 0; i < 3; ++i) Update();
    LapTime = 1.0 / 60.0;
  }
  Perso* hero_ = nullptr;
};

TEST_F(ChaseCamera, ItSnapsAboveTheCharacterFromMoreThan1000Away) {
  CameraSlot& c = CameraTable[kMainCameraIndex];
  struct Case {
    float apart;
    bool snaps;
  };
  for (const Case& k : {Case{1001.0f, true}, Case{999.0f, false}}) {
    SCOPED_TRACE(k.apart);
    c.position = c.currentPoint = Vec3{0, 0, k.apart};
    LapTime = 0.0;  // no smoothing: the snap alone shows
    Update();
    if (k.snaps)
      ExpectVecNear(c.currentPoint, Vec3{0, -200, 0}, 0.0f);
    else
      ExpectVecNear(c.currentPoint, Vec3{0, 0, k.apart}, 0.0f);
  }
  EXPECT_STREQ(c.zoneCode, "R1");
}

TEST_F(ChaseCamera, ItSitsBehindAndAboveTheHead) {
  Settle();
  // Behind (+z) the torso, raised by the pivot's 0.35 radians: the
  // candidate (0, -10, 150) in the pivot, 0.99 of the way from the look
  // point (0, -20, 0).
  const float c = std::cos(0.35f), s = std::sin(0.35f);
  const Vec3 look{0, kRigTorsoHeight - 20.0f * c, -20.0f * s};
  const Vec3 candidate{0, kRigTorsoHeight - 10.0f * c - 150.0f * s, 150.0f * c - 10.0f * s};
  const Vec3 expected{look.x + 0.99f * (candidate.x - look.x), look.y + 0.99f * (candidate.y - look.y),
                      look.z + 0.99f * (candidate.z - look.z)};
  ExpectVecNear(Target(), expected, 2e-3f);
  ExpectVecNear(CameraTable[kMainCameraIndex].targetLookPoint, look, 2e-3f);
  ExpectVecNear(CameraPosition(kMainCameraIndex), expected, 0.05f);
  const Vec3 f = CameraForward(kMainCameraIndex);
  EXPECT_LT(f.z, -0.5f);  // looking ahead, over the head
}

TEST_F(ChaseCamera, ItTurnsWithTheCharacterAndTheHerosAim) {
  Settle();
  const Vec3 straight = Target();
  const float yaw = 3.1415927f / 2.0f;
  FrameSetOrientation(&hero_->model.frame, WorldFrame(), QuatFromAxisAngle(NegUnitY, yaw));
  Settle();
  const Vec3 turned = Target();
  EXPECT_NEAR(std::hypot(turned.x, turned.z), straight.z, 1e-3f);
  EXPECT_NEAR(turned.y, straight.y, 1e-3f);
  EXPECT_LT(std::fabs(turned.z), 1e-2f);
  // The aim yaw turns the pivot the other way round again.
  HeroAimYaw = -yaw;
  Settle();
  EXPECT_LT(std::fabs(Target().x), 1e-2f);
  EXPECT_GT(Target().z, 100.0f);
  HeroAimYaw = 0.0f;
}

// A wall less than 150 behind the head: the camera looks from in front,
// close to the face, and the too-close rule lifts it over the head.
TEST_F(ChaseCamera, WithItsBackAgainstAWallItLooksFromInFrontOverTheHead) {
  CollisionLevel level;
  level.Add("r1_mur_back", {300, 200, 5}, {0, -100, 100}, kWallFlags);
  level.Build();
  Settle();
  ExpectVecNear(Target(), Vec3{kRigEyeOffset.x, kRigEyeOffset.y - 30.0f, kRigEyeOffset.z}, 1e-3f);
  EXPECT_LT(CameraTable[kMainCameraIndex].targetLookPoint.z, -150.0f);  // looking on ahead
}

// A beam just above the line behind the head crosses the camera's line but
// not the probe's: the camera is pulled in front of it.
TEST_F(ChaseCamera, AWallBetweenTheHeadAndTheCameraPullsItIn) {
  Settle();
  const Vec3 free = Target();
  // The probe ends 150 behind the pivot, raised by its 0.35 radians; the
  // camera's line ends about 10 higher.
  const float probeEnd = kRigTorsoHeight - 150.0f * std::sin(0.35f);
  const float bottom = (free.y + probeEnd) * 0.5f;
  CollisionLevel level;
  level.Add("r1_beam", {300, 20, 30}, {0, bottom - 20.0f, free.z - 10.0f}, kWallFlags);
  level.Build();
  Settle();
  const Vec3 pulled = Target();
  EXPECT_LT(pulled.z, free.z - 5.0f);
  EXPECT_GT(pulled.y, bottom - 1.0f);  // below the beam
  // The same beam without the drawn bit is not a wall for the camera.
  for (ObjectNodeEntry& e : ObjectBoxEntries)
    if (e.node) e.node->objectFlags = kObjectCollides;
  Settle();
  ExpectVecNear(Target(), free, 1e-3f);
}

TEST_F(ChaseCamera, WithALookAtCharacterItStandsAtTheEyes) {
  AddCharacter(3, Vec3{0, 0, -500});
  CameraSlot& c = CameraTable[kMainCameraIndex];
  c.lookAtRow = 3;
  Update();
  ExpectVecNear(c.currentPoint, kRigEyeOffset, 1e-4f);
  ExpectVecNear(c.targetPoint, kRigEyeOffset, 1e-4f);
}

// Flag 0x10 or 0x20 of the followed character smooths at 3 per second
// instead of 4.
TEST_F(ChaseCamera, TheSmoothingIsSlowerForAMovingCharacter) {
  for (uint32_t flags : {0u, 0x10u, 0x20u}) {
    SCOPED_TRACE(flags);
    hero_->flags = (hero_->flags & ~0x30u) | flags;
    CameraSlot& c = CameraTable[kMainCameraIndex];
    c.currentPoint = c.position = Vec3{0, 0, 100};
    c.targetPoint = Vec3{0, 0, 200};
    c.currentLookPoint = c.targetLookPoint = Vec3{0, 0, -100};
    LapTime = 0.1;
    SmoothCameraTowardsTarget(kMainCameraIndex);
    EXPECT_NEAR(c.currentPoint.z, 100.0f + (flags ? 0.3f : 0.4f) * 100.0f, 1e-3f);
    ExpectVecNear(c.position, c.currentPoint, 0.0f);
  }
}

TEST_F(ChaseCamera, NothingHappensWithoutTheCharacterOrItsNodes) {
  CameraSlot& c = CameraTable[kMainCameraIndex];
  c.position = c.currentPoint = c.targetPoint = Vec3{5, 5, 5};
  hero_->bodyNodes[kBodyNodeEye] = nullptr;
  Update();
  ExpectVecNear(c.targetPoint, Vec3{5, 5, 5}, 0.0f);
  c.followedRow = 64;
  Update();
  ExpectVecNear(c.targetPoint, Vec3{5, 5, 5}, 0.0f);
}

}  // namespace
