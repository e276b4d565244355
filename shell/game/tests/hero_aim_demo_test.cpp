// The hero's mouse look in the demo game, on the fake platform: sideways
// mouse motion turns the unarmed hero's aim and head up to their limit and
// then the whole hero; with a weapon in the hand the torso follows the
// aim instead of the head; with the first-person camera the whole hero
// turns at once. Walking past the end of the low step in the first room
// bends the leg whose foot passes over it while the other stays straight;
// the feet's heights and the bends are printed frame by frame.
#include "characters/hero_aim.h"
#include "characters/hero_aim_recenter.h"
#include "characters/hero_state.h"
#include "characters/perso.h"
#include "characters/perso_placement.h"
#include "math/frame.h"
#include "media/game/movie_task.h"
#include "platform/fake/fake_input.h"
#include "platform/fake/fake_platform.h"
#include "shell/clock.h"
#include "shell/frame_state.h"
#include "shell/game/frame_task.h"
#include "shell/game/game_flow.h"
#include "shell/game/game_startup.h"
#include "shell/input/input_dispatch.h"
#include "shell/key_tables.h"
#include "shell/scheduler.h"
#include "view/camera_tables.h"

#include "shell/game/tests/demo_game_fixture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr double kAimStep = 1.0 / 60.0;
// 16 mouse units a frame at the default sensitivity: 2 x 16 pi / 1024 rad.
constexpr int kMouseStep = -16;
constexpr float kYawPerFrame = 2.0f * 16.0f * 3.14159265f / 1024.0f;
// The walk-forward key, and the low step of the first room: 10 high (its
// top at y = -10, y grows downward), from x -1500 to -1440, z -2480 to -2440.
constexpr uint8_t kForwardKey = 0xC8;
constexpr float kStepHeight = 10.0f, kStepEndX = -1440.0f, kStepNearZ = -2440.0f, kStepFarZ = -2480.0f;
// legNodes: per side nine nodes, "Foot 1" second.
constexpr int kLeftFootOne = 1, kRightFootOne = 10;

class DemoHeroAim : public DemoGameTest {
 protected:
  void SetUp() override {
    StartDemoGame("KVX_GAME_DIR", "Datas/Gens.gtz");
    if (HasFatalFailure()) return;
    HeroPerso->flags |= kPersoFlagInvulnerable;
  }
  // One frame with the mouse moved `dx` to the side since the last.
  void Step(int dx) {
    platform::fake::PushMouseMotion(dx, 0);
    DXDispatch(nullptr);
    platform::fake::AdvanceTime(kAimStep);
    GameFrameTask(&FrameTask);
  }

  // The angle the hero turned through since `from`.
  static float TurnedSince(const Vec3& from) {
    const Vec3 now = DemoHeroFacing();
    return std::acos(std::clamp(from.x * now.x + from.z * now.z, -1.0f, 1.0f));
  }

  static float HeightOf(Frame* node) {
    Vec3 w;
    return GetWorldPosition(&w, node)->y;
  }

};

TEST_F(DemoHeroAim, MouseTurnsTheAimThenTheHero) {
  Perso& hero = *HeroPerso;
  ASSERT_EQ(HeroControlEnabled, 1);
  hero.currentWeapon = -1;
  Step(0);
  ASSERT_EQ(HeroMouseSteers, 0) << "the chase camera lets the aim turn alone";
  const Vec3 facing = DemoHeroFacing();

  // Unarmed: the aim and the head turn, the torso half as far, the body stays.
  for (int i = 0; i < 3; ++i) Step(kMouseStep);
  EXPECT_NEAR(HeroYawSpeed, kYawPerFrame, 1e-4f);
  EXPECT_NEAR(HeroAimYaw, 3.0f * kYawPerFrame, 1e-4f);
  EXPECT_NEAR(HeroBodyYaw, 1.5f * kYawPerFrame, 1e-4f);
  EXPECT_GT(hero.headYaw, 0.0f);
  EXPECT_NEAR(TurnedSince(facing), 0.0f, 1e-3f);
  // Past 1.3 the aim holds and the whole hero turns by each frame's motion.
  for (int i = 0; i < 20; ++i) Step(kMouseStep);
  EXPECT_FLOAT_EQ(HeroAimYaw, 1.3f);
  EXPECT_FLOAT_EQ(HeroBodyYaw, 0.65f);
  EXPECT_NEAR(hero.headYaw, 1.3f, 0.05f);
  // 1.3 is passed in the 14th frame: the hero turns in it and the nine after.
  EXPECT_NEAR(TurnedSince(facing), 10.0f * kYawPerFrame, 1e-2f);

  // A weapon in the hand: the head looks ahead and the torso takes the aim.
  RecenterHeroAim(1);
  hero.currentWeapon = 0;
  for (int i = 0; i < 3; ++i) Step(kMouseStep);
  EXPECT_FLOAT_EQ(HeroAimYaw, 0.0f);
  EXPECT_NEAR(HeroBodyYaw, 3.0f * kYawPerFrame, 1e-4f);
  EXPECT_GT(HeroState.heroAim.torsoYaw, 0.0f);
  EXPECT_EQ(HeroState.heroAim.mode & kAimHeadTorso, kAimHeadTorso);
  for (int i = 0; i < 20; ++i) Step(kMouseStep);
  EXPECT_FLOAT_EQ(HeroBodyYaw, 1.0f);

  // The first-person camera: the whole hero turns with the mouse at once.
  RecenterHeroAim(1);
  MainCameraIndex = kEyeCameraIndex;
  Step(0);
  const Vec3 before = DemoHeroFacing();
  for (int i = 0; i < 3; ++i) Step(kMouseStep);
  EXPECT_EQ(HeroMouseSteers, 1);
  EXPECT_FLOAT_EQ(HeroBodyYaw, 0.0f);
  EXPECT_FLOAT_EQ(HeroAimYaw, 0.0f);
  EXPECT_NEAR(TurnedSince(before), 3.0f * kYawPerFrame, 1e-2f);
}

TEST_F(DemoHeroAim, WalkingOverTheStepBendsTheLegOverIt) {
  Perso& hero = *HeroPerso;
  hero.currentWeapon = -1;
  for (int i : {kLeftFootOne, kRightFootOne}) ASSERT_NE(HeroState.legNodes[i], nullptr) << "leg node " << i;
  ASSERT_NE(hero.bodyNodes[kBodyNodeLeftFoot], nullptr);
  ASSERT_NE(hero.bodyNodes[kBodyNodeRightFoot], nullptr);
  // A stride before the step, facing it (the hero starts facing -z), so
  // that only the left foot (8 to the -x side) passes over its +x end.
  PlacePerso(HeroRow, Vec3{kStepEndX + 4.0f, 0.0f, kStepNearZ + 70.0f});
  Step(0);
  const Vec3 facing = DemoHeroFacing();
  ASSERT_LT(facing.z, -0.99f) << "the hero starts facing " << facing.x << ", " << facing.z;
  for (int i = 0; i < 30; ++i) Step(0);
  // On the flat floor the legs stay straight and the soles where he stands.
  EXPECT_FLOAT_EQ(HeroLegBend[0], 0.0f);
  EXPECT_FLOAT_EQ(HeroLegBend[1], 0.0f);
  EXPECT_NEAR(HeightOf(HeroState.legNodes[kLeftFootOne]), hero.position.y, 0.01f);

  platform::fake::PushKey(kForwardKey, true);
  float maxBend = 0.0f, leftLift = 0.0f, rightLowest = -1e9f;
  for (int frame = 0; frame < 240 && hero.position.z > kStepFarZ + 10.0f; ++frame) {
    Step(0);
    const float left = HeightOf(HeroState.legNodes[kLeftFootOne]);
    const float right = HeightOf(HeroState.legNodes[kRightFootOne]);
    std::printf("frame %3d hero z %8.2f y %6.2f  feet y %6.2f %6.2f  bend %5.3f %5.3f\n", frame, hero.position.z,
                hero.position.y, left, right, HeroLegBend[0], HeroLegBend[1]);
    // Beside the step the right leg stays straight: its foot lifts with the
    // walk and comes down on the floor, never into it (y grows downwards).
    EXPECT_FLOAT_EQ(HeroLegBend[1], 0.0f) << "frame " << frame;
    EXPECT_LE(right, hero.position.y + 0.01f) << "frame " << frame;
    rightLowest = std::max(rightLowest, right);
    EXPECT_LE(HeroLegBend[0], 1.5708f);
    if (HeroLegBend[0] > maxBend) {
      maxBend = HeroLegBend[0];
      leftLift = hero.position.y - left;
    }
  }
  platform::fake::PushKey(kForwardKey, false);
  Step(0);
  EXPECT_LT(hero.position.z, kStepNearZ - 10.0f) << "the hero did not walk onto the step";
  EXPECT_NEAR(rightLowest, hero.position.y, 0.01f) << "the right foot never came down on the floor";
  // The left leg bent over the step until its foot stood the step's
  // height above the hero's ground.
  EXPECT_GT(maxBend, 0.3f);
  EXPECT_NEAR(leftLift, kStepHeight, 1.0f);
  // Standing there, the animation puts the joints back every frame: the
  // bend and the foot hold instead of piling up.
  const float bend = HeroLegBend[0];
  const float lift = hero.position.y - HeightOf(HeroState.legNodes[kLeftFootOne]);
  for (int i = 0; i < 30; ++i) Step(0);
  EXPECT_NEAR(HeroLegBend[0], bend, 0.02f);
  EXPECT_NEAR(hero.position.y - HeightOf(HeroState.legNodes[kLeftFootOne]), lift, 0.3f);
}

}  // namespace
