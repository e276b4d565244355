// The hero's aim point: into the sky, cut by a wall, and from the eye when
// the player's camera is not the one shown.
#include "characters/hero_state.h"
#include "characters/perso.h"
#include "math/collision/tests/collision_fixture.h"
#include "view/camera_tables.h"
#include "view/view_services.h"
#include "weapons/world_objects.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Checks the hero's aim point against a camera and an eye placed apart. The camera stands at x 500
// and the eye at y -100, so the coordinates of the result show which one the aim started from.
// Each test picks the monitor's camera, calls ComputeAllViewPoints and reads the record in
// HeroState. TearDown puts the shared globals back.
class ViewPointsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HeroPerso = &PersoTable[0];
    PersoTable[0].currentWeapon = -1;
    PersoTable[0].bodyNodes[kBodyNodeEye] = &eye;
    FrameSetPosition(&eye, WorldFrame(), Vec3{0, -100, 0});
    FrameSetPosition(&CameraTable[0].view.viewFrame, WorldFrame(), Vec3{500, 0, 0});
    savedView = CurrentViewProjection;
    CurrentViewProjection = &CameraTable[0].view;
  }
  void TearDown() override {
    // The eye frame is a fixture member, so the hero's row must not keep its address.
    PersoTable[0].bodyNodes[kBodyNodeEye] = nullptr;
    HeroPerso = nullptr;
    MonitorTable[0].camera = savedCamera;
    CurrentViewProjection = savedView;
  }
  Frame eye;
  ViewProjection* savedView = nullptr;
  // Read at construction, before a test body changes the monitor's camera.
  int savedCamera = MonitorTable[0].camera;
};

TEST_F(ViewPointsTest, SkyIsTenThousandAwayAndOtherCamerasAimFromTheEye) {
  const AimRecord& aim = HeroState.aimRecord;
  MonitorTable[0].camera = 0;
  ComputeAllViewPoints();
  // A miss resets hitKind alone; the other hit fields keep their earlier values.
  EXPECT_EQ(aim.hitKind, 0);
  EXPECT_NEAR(aim.aimPoint.x, 500.0f, 1e-3f);
  EXPECT_NEAR(aim.aimPoint.z, 10000.0f, 1e-2f);
  EXPECT_NEAR(aim.eyePoint.y, -100.0f, 1e-3f);
  // Another camera: from the eye, along the eye turned round.
  MonitorTable[0].camera = 3;
  ComputeAllViewPoints();
  EXPECT_NEAR(aim.aimPoint.x, 0.0f, 1e-2f);
  EXPECT_NEAR(aim.aimPoint.y, -100.0f, 1e-2f);
  // Only the distance is checked, so either direction along z passes.
  EXPECT_NEAR(std::fabs(aim.aimPoint.z), 10000.0f, 1e-2f);
}

TEST_F(ViewPointsTest, AWallCutsTheAimShort) {
  CollisionLevel level;
  level.Add("aa_wall", Vec3{1000, 1000, 10}, Vec3{500, 0, 300}, 0x3);
  level.Build();
  MonitorTable[0].camera = 0;
  ComputeAllViewPoints();
  const AimRecord& aim = HeroState.aimRecord;
  EXPECT_EQ(aim.hitKind, 1);
  // The wall is centred at z 300 and reaches 10 towards the camera, so the aim stops at 290.
  EXPECT_NEAR(aim.aimPoint.z, 290.0f, 1e-2f);
  EXPECT_STREQ(aim.hitName, "aa_wall");
}

}  // namespace
