// The chance of a slow-motion death camera when the hero's shot knocks an
// enemy down in a heavy impact: when the draws are made, what closes the
// chance and what starts the camera on the character.
#include "characters/perso_attack_timing.h"

#include "characters/action_table.h"
#include "characters/perso.h"
#include "characters/perso_actions.h"
#include "characters/perso_record.h"
#include "characters/tests/anim_rig.h"
#include "characters/traject_players.h"
#include "platform/random.h"
#include "resources/level/tests/tot_fixtures.h"
#include "resources/level/trajectories.h"
#include "shell/config_file.h"
#include "shell/frame_state.h"
#include "view/camera_setup.h"
#include "view/camera_tables.h"
#include "view/monitors.h"
#include "view/slow_motion_camera.h"
#include "view/view_services.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

constexpr int kKnockedDownRow = 9;
constexpr int kDeathPathRow = 40;
// A 24-frames-a-second action moves on 1.2 frames between two 0.05 s ticks.
constexpr float kFramesPerTick = 1.2f;
constexpr int kDeathSlowMotionLevel = 4;

float Percent(int draw) { return float(draw) / float(platform::kRandMax) * 100.0f; }

// The first seed whose first draw, as a percentage, is 50 or less (or above
// 50 when `firstAbove50`) and whose second is 5 or less.
uint32_t SeedForDraws(bool firstAbove50) {
  for (uint32_t seed = 1;; ++seed) {
    platform::SRand(seed);
    const float first = Percent(platform::Rand());
    const float second = Percent(platform::Rand());
    if ((first > 50.0f) == firstAbove50 && second <= 5.0f) return seed;
  }
}

class DeathSlowMotion : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetFrameStateForTests();
    ResetAllPersoRows();
    HeroRow = 0;
    HeroPerso = &PersoTable[0];
    HeroPerso->life = 100;
    HeroPerso->classId = kPersoClassHero;
    ResetCameraTablesForTests();
    for (int c = 0; c < kCameraCount; ++c) InitCamera(c);
    ClearAllCameras();
    ClearMonitors();
    ResetMainMonitor();
    savedOffset_ = LevelTrajectOffset;
    LevelTrajectOffset = kDeathPathRow - kDeathCameraTrajectory;
    InstallCameraPath(kDeathPathRow, {{0, {0, 0, 0}, 500}, {0, {150, -150, 0}, 500}, {1000, {-150, -150, 0}, 500}});
  }
  void TearDown() override {
    EndDeathCamera();
    RemoveCameraPath(kDeathPathRow);
    LevelTrajectOffset = savedOffset_;
    ResetCameraTablesForTests();
    CurrentViewProjection = nullptr;
    ResetAllPersoRows();
    HeroPerso = nullptr;
    GameOptionFlags = 0;
    ResetFrameStateForTests();
  }
  static void EndDeathCamera() {
    if (SlowMotionCameraActive) EndSlowMotionCamera();
    for (TrajectoryPlayer& p : TrajectoryPlayers) p = TrajectoryPlayer();
    SlowMotionCamera = SlowMotionCameraState();
  }
  int savedOffset_ = 0;
};

TEST_F(DeathSlowMotion, TheChanceWaitsForFrame1AndClosesPastFrame6) {
  const struct {
    const char* what;
    float blend;       // of the impact's start
    float firstTick;   // the action's time at the first tick
    int ticks;
    bool option;       // the slow-motion option
    bool firstAbove50; // the first draw closes the chance
    int startsAt;      // the tick that starts the camera, -1 none
  } cases[] = {
      {"a blended start waits for frame 1, then the draws start it", 1.0f, -1.0f, 3, true, false, 2},
      {"an unblended start waits for frame 1 too", 0.0f, 0.0f, 2, true, false, 1},
      {"within the frames, a first draw above 50 closes it", 1.0f, -1.0f, 5, true, true, -1},
      {"past frame 6 the chance is gone", 1.0f, 6.2f, 1, true, false, -1},
      {"without the option nothing starts, and past frame 6 it is closed", 1.0f, -1.0f, 8, false, false, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AnimRig rig(kKnockedDownRow, 3);
    rig.Bind(0, A_STAT, 900, 16.0f);
    rig.Bind(0, A_IMPACT_HD, 901, 16.0f);
    Perso& p = rig.perso();
    p.classId = kPersoClassDead;
    p.lastAttackerRow = HeroRow;
    GameOptionFlags = c.option ? kOptionSlowMotion : 0u;
    ASSERT_EQ(StartPersoAction(kKnockedDownRow, A_IMPACT_HD, c.blend), 1);
    EXPECT_FLOAT_EQ(p.actionTime, -c.blend);
    const uint32_t seed = SeedForDraws(c.firstAbove50);
    platform::SRand(seed);
    int startedAt = -1;
    for (int tick = 0; tick < c.ticks; ++tick) {
      p.actionTime = c.firstTick + kFramesPerTick * float(tick);
      IntervalFlags[kEvery50Ms] = 1;
      CheckDeathSlowMotion(kKnockedDownRow);
      if (SlowMotionCameraActive && startedAt < 0) startedAt = tick;
      if (p.actionTime < 1.0f) {
        // Before its first frame the impact is only blending in.
        EXPECT_EQ(p.actionOnceFlag, 0) << "tick " << tick;
        EXPECT_EQ(platform::RandState(), seed) << "a draw at tick " << tick;
      }
    }
    EXPECT_EQ(startedAt, c.startsAt);
    EXPECT_EQ(p.actionOnceFlag, 1) << "the chance was left open";
    if (c.startsAt >= 0) {
      EXPECT_EQ(SlowMotionCamera.row, kKnockedDownRow);
      EXPECT_EQ(MonitorTable[0].camera, kSlowMotionCameraIndex);
      EXPECT_EQ(SlowMotionLevel, kDeathSlowMotionLevel);
    } else {
      EXPECT_EQ(SlowMotionLevel, 0);
    }
    EndDeathCamera();
  }
}

}  // namespace
