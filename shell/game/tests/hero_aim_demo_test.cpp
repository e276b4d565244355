// The hero's mouse look in the demo game, on the fake platform: sideways
// mouse motion turns the unarmed hero's aim and head up to their limit and
// then the whole hero; with a weapon in the hand the torso follows the
// aim instead of the head; with the first-person camera the whole hero
// turns at once.
#include "characters/hero_aim.h"
#include "characters/hero_aim_recenter.h"
#include "characters/hero_state.h"
#include "characters/perso.h"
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

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr double kAimStep = 1.0 / 60.0;
// 16 mouse units a frame at the default sensitivity: 2 x 16 pi / 1024 rad.
constexpr int kMouseStep = -16;
constexpr float kYawPerFrame = 2.0f * 16.0f * 3.14159265f / 1024.0f;

class DemoHeroAim : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* game = std::getenv("KVX_GAME_DIR");
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(fs::exists(fs::path(game) / "Datas" / "Gens.gtz")) << "the demo game directory is not built: " << game;
    char buf[4096];
    previous_ = getcwd(buf, sizeof buf) ? buf : ".";
    dir_ = fs::temp_directory_path() / ("kvx_hero_aim_demo_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::copy(game, dir_, fs::copy_options::recursive);
    fs::remove(dir_ / "Config.ini");
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    setenv("KVX_FAKE_LOCK_DIR", dir_.c_str(), 1);
    platform::fake::Use();
    platform::fake::Reset();
    platform::fake::SetAutoStep(0);
    platform::fake::SetTime(100.0);
    ClockInit();
    ResetTaskLoopForTests();
    ResetFrameStateForTests();
    GameStartup(nullptr);
    started_ = true;
    MoviePlaybackTask.Stop();
    StartNewGame();
    ASSERT_NE(HeroPerso, nullptr);
    HeroPerso->flags |= kPersoFlagInvulnerable;
  }
  void TearDown() override {
    if (started_) GameShutdown(nullptr);
    unsetenv("KVX_FAKE_LOCK_DIR");
    FrameTask.Stop();
    MoviePlaybackTask.Stop();
    ResetTaskLoopForTests();
    // The last mouse motion stays in the dispatch's deltas; the next test's
    // frames do not dispatch input and would read it as the player's.
    ResetInputState();
    if (!previous_.empty()) {
      EXPECT_EQ(chdir(previous_.c_str()), 0);
    }
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // One frame with the mouse moved `dx` to the side since the last.
  void Step(int dx) {
    platform::fake::PushMouseMotion(dx, 0);
    DXDispatch(nullptr);
    platform::fake::AdvanceTime(kAimStep);
    GameFrameTask(&FrameTask);
  }

  // Where the hero's root bone faces, level.
  static Vec3 Facing() {
    Vec3 ahead;
    FrameRotateToWorld(&ahead, &HeroPerso->model.nodes.front()->frame, Vec3{0.0f, 0.0f, -1.0f});
    const float len = std::hypot(ahead.x, ahead.z);
    return Vec3{ahead.x / len, 0.0f, ahead.z / len};
  }
  // The angle the hero turned through since `from`.
  static float TurnedSince(const Vec3& from) {
    const Vec3 now = Facing();
    return std::acos(std::clamp(from.x * now.x + from.z * now.z, -1.0f, 1.0f));
  }

  fs::path dir_;
  std::string previous_;
  bool started_ = false;
};

TEST_F(DemoHeroAim, MouseTurnsTheAimThenTheHero) {
  Perso& hero = *HeroPerso;
  ASSERT_EQ(HeroControlEnabled, 1);
  hero.currentWeapon = -1;
  Step(0);
  ASSERT_EQ(HeroMouseSteers, 0) << "the chase camera lets the aim turn alone";
  const Vec3 facing = Facing();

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
  const Vec3 before = Facing();
  for (int i = 0; i < 3; ++i) Step(kMouseStep);
  EXPECT_EQ(HeroMouseSteers, 1);
  EXPECT_FLOAT_EQ(HeroBodyYaw, 0.0f);
  EXPECT_FLOAT_EQ(HeroAimYaw, 0.0f);
  EXPECT_NEAR(TurnedSince(before), 3.0f * kYawPerFrame, 1e-2f);
}

}  // namespace
