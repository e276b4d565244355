// The game flow: a new game, the hero's set-up, the frame task installed
// and stopped, resuming after the menus.
#include "shell/game/game_flow.h"

#include "characters/action_table.h"
#include "characters/perso.h"
#include "characters/tests/anim_rig.h"
#include "frontend/loading_screen.h"
#include "frontend/tests/open_menu_panel.h"
#include "math/frame.h"
#include "math/quaternion.h"
#include "math/tests/vec_expect.h"
#include "shell/config_file.h"
#include "shell/game/frame_task.h"
#include "shell/frame_state.h"
#include "shell/game/game_managers.h"
#include "shell/game/tests/game_test_env.h"
#include "resources/level/tests/level_fixture.h"
#include "view/view_services.h"
#include "weapons/inventory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

class GameFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGameForTest();
    InitGameManagers();
    ConfigSettings = ConfigSettingsRecord();
    ConfigSettings.device = "display";  // the fake platform's adapter
    ScreenWidth = ConfigSettings.resolutionWidth;
    ScreenHeight = ConfigSettings.resolutionHeight;
    LoadingProgressLog.clear();
    LoadingProgressObserver = &RecordLoadingProgress;
    WriteTestLevels({25});
  }
  void TearDown() override {
    StopGameTasks();
    ReleaseGameManagers();
  }
  GameDirectory dir_;
};

TEST_F(GameFlowTest, ANewGameStartsLevel25WithTheHeroReady) {
  PersoTable[0].currentWeapon = 4;
  PersoTable[0].life = 1;
  StartNewGame();
  EXPECT_EQ(CurrentLevel, 25);
  EXPECT_EQ(LoadingProgressLog,
            (std::vector<int>{0, 0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 50, 60, 70, 80, 85, 90, 100}));
  EXPECT_EQ(LevelStartFrame, 1);
  EXPECT_EQ(CurrentLoadingScreen, nullptr);

  const Perso& hero = PersoTable[0];
  EXPECT_EQ(HeroPerso, &PersoTable[0]);
  EXPECT_EQ(hero.life, 100);
  EXPECT_EQ(hero.currentWeapon, -1);
  EXPECT_EQ(hero.defaultWeapon, 0);
  EXPECT_FLOAT_EQ(hero.position.x, -1542.0f);
  EXPECT_FLOAT_EQ(hero.position.y, 0.0f);
  EXPECT_FLOAT_EQ(hero.position.z, -2303.0f);
  EXPECT_EQ(hero.flags & 0x280100, 0x280000);
  EXPECT_FLOAT_EQ(HeroState.value, 100.0f);

  std::vector<int> items;
  for (int i = 0; i < InventoryCount; ++i) items.push_back(InventoryTable[i].item);
  std::vector<int> expected = {0, 1, 3};
  for (int i = 40; i <= 59; ++i) expected.push_back(i);
  EXPECT_EQ(items, expected);

  EXPECT_EQ(HeroControlEnabled, 1);
  EXPECT_TRUE(FrameTask.active);
  EXPECT_EQ(FrameTask.priority, 1000);
  EXPECT_DOUBLE_EQ(FrameTask.period, 0.005);
}

// A hero killed in his last game lies in his fall's last pose: his root
// bone turned over and away from the model frame. The next game's set-up
// stands him up at the start: the model frame upright there and the root
// bone on it, not the fallen pose handed to the model frame when his first
// action starts (which left the whole next game's hero lying, the camera
// behind his head on the floor).
TEST_F(GameFlowTest, AHeroKilledInHisLastGameStandsAtTheNextStart) {
  constexpr int kStandSlot = 900;
  AnimRig rig(0, 3);
  rig.Bind(0, A_STAT, kStandSlot, 10.0f);
  Perso& hero = rig.perso();
  FrameSetPosition(rig.Node(0), &hero.model.frame, Vec3{0.0f, -6.0f, 70.0f});
  FrameSetOrientation(rig.Node(0), &hero.model.frame, QuatFromAxisAngle(UnitX, -1.5f));
  hero.life = 1;
  hero.flags |= kPersoFlagDead | kPersoFlagLying | kPersoFlagAnimFrozen;
  StartNewGame();
  ASSERT_EQ(HeroPerso, &hero);
  EXPECT_EQ(hero.stateCode, A_STAT);
  for (Frame* frame : {&hero.model.frame, rig.Node(0)}) {
    Quaternion q;
    FrameGetOrientation(&q, frame, WorldFrame());
    EXPECT_NEAR(std::fabs(q.w), 1.0f, 1e-5f) << "turned by (" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
    Vec3 at;
    GetWorldPosition(&at, frame);
    ExpectVecNear(at, Vec3{-1542.0f, 0.0f, -2303.0f}, 0.01f);
  }
}

TEST_F(GameFlowTest, ADeadHeroCannotBeGivenControl) {
  HeroPerso = &PersoTable[0];
  PersoTable[0].life = 1;
  HeroControlEnabled = 0;
  EnableHeroControl(1);
  EXPECT_EQ(HeroControlEnabled, 0);
  PersoTable[0].life = 2;
  EnableHeroControl(1);
  EXPECT_EQ(HeroControlEnabled, 1);
  EnableHeroControl(0);
  EXPECT_EQ(HeroControlEnabled, 0);
}

TEST_F(GameFlowTest, ResumingRestoresTheFrameTimeAndSlowMotion) {
  StartNewGame();
  SavedLapTime = 0.0125;
  SavedSlowMotionLevel = 2;
  StopGameFrameTask();
  EXPECT_FALSE(FrameTask.active);
  ConfigSettings.resolutionWidth = 800;  // changed in the options
  ConfigSettings.resolutionHeight = 600;
  ResumeGame();
  EXPECT_DOUBLE_EQ(LapTime, 0.0125);
  EXPECT_EQ(SlowMotionLevel, 2);
  EXPECT_EQ(ScreenWidth, 800);
  EXPECT_EQ(ScreenHeight, 600);
  EXPECT_TRUE(FrameTask.active);
  EXPECT_EQ(OpenMenuPanel(), "");
}

TEST_F(GameFlowTest, SlowMotionLevelsAreClampedToTheirRange) {
  for (auto [asked, kept] : {std::pair{-3, 0}, std::pair{4, 4}, std::pair{9, 5}}) {
    SetSlowMotionLevel(asked);
    EXPECT_EQ(SlowMotionLevel, kept) << asked;
  }
}

}  // namespace
