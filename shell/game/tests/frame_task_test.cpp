// The game frame task on the fake clock: frame time, interval flags, the
// order of the steps, pause, the requests it hands over, and the game
// standing still while its window is minimised.
#include "shell/game/frame_task.h"

#include "characters/perso.h"
#include "frontend/menu_tree.h"
#include "hud/tests/text_fixture.h"
#include "hud/text_manager.h"
#include "math/frame.h"
#include "platform/fake/fake_platform.h"
#include "resources/level/definition_tables.h"
#include "resources/level/tests/level_fixture.h"
#include "resources/level/weapon_defs.h"
#include "script/level_script_data.h"
#include "shell/clock.h"
#include "shell/directx/directdraw_window.h"
#include "shell/directx/display_startup.h"
#include "shell/frame_state.h"
#include "shell/game/game_flow.h"
#include "shell/game/game_managers.h"
#include "shell/game/minimised_standstill.h"
#include "shell/game/tests/game_test_env.h"
#include "shell/input/input_dispatch.h"
#include "shell/key_tables.h"
#include "shell/scheduler.h"
#include "view/view_services.h"
#include "weapons/world_objects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The steps in the order they ran. Record is a plain function with no fixture to reach, so the
// list lives outside the class and SetUp has to empty it for each test.
std::vector<std::string> g_steps;
void Record(const char* step) { g_steps.emplace_back(step); }

// Tells only whether a step ran since the log was last cleared, not when or how often.
bool Ran(const std::string& step) {
  for (const std::string& s : g_steps)
    if (s == step) return true;
  return false;
}

// Drives GameFrameTask by hand on the fake clock. SetUp builds the managers, installs the task and
// uses up the level-start frame, so a test begins on an ordinary frame with an empty step log.
class FrameTaskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGameForTest(100.0);
    LoadGameFlowTexts(TextManagerInstance);
    InitGameManagers();
    InstallGameFrameTask();
    // The main menu was built at start-up: later builds open the panel asked for.
    FirstMenuBuild = 0;
    // A level has been loaded; its first frame restarts the game clock.
    LevelStartFrame = 1;
    Frame(0.0);
    // Cleared and observed only now, so the start frame's steps stay out of the tests' logs.
    g_steps.clear();
    FrameStepObserver = &Record;
  }
  // Takes things down in the reverse order of SetUp: the tasks stop before the managers they were
  // installed on are released.
  void TearDown() override {
    StopGameTasks();
    ReleaseGameManagers();
    TextManagerInstance.HideAll();
  }
  // Advances the clock by `seconds` and runs one frame.
  void Frame(double seconds) {
    // The clock moves first, so the frame sees `seconds` as the time since the one before. The
    // direct call also runs the frame when the scheduler would skip an inactive task.
    platform::fake::AdvanceTime(seconds);
    GameFrameTask(&FrameTask);
  }
  bool FrameTaskRunsTheGame() {
    // The cast gives null for an empty callback or another kind of functor, so a task handed over
    // to the menus answers false instead of failing.
    auto* f = dynamic_cast<FunctionFunctor<Task*>*>(FrameTask.tickCallback.get());
    return FrameTask.active && f && f->function() == &GameFrameTask;
  }
};

TEST(ClampLapTime, ClampsScalesCapturesAndPauses) {
  struct Case {
    double lap;
    int slowMotion;
    int capture;
    int paused;
    double expected;
  };
  // The limit is a float widened to double. A twelfth computed in double differs by more than
  // EXPECT_DOUBLE_EQ allows.
  const double twelfth = static_cast<double>(1.0f / 12.0f);
  // The limit comes before the scaling: 1.0 s at level 5 is cut to a twelfth, then tripled to
  // 0.25. Capture mode gives 1/24 whatever the lap and level, and pause gives 0 even over capture.
  const Case cases[] = {
      {0.05, 0, 0, 0, 0.05},       {0.2, 0, 0, 0, twelfth},     {0.05, 1, 0, 0, 0.05 * 0.5},
      {0.05, 2, 0, 0, 0.05 * 0.2}, {0.05, 3, 0, 0, 0.05 * 0.1}, {0.05, 4, 0, 0, 0.05 * 0.02},
      {0.05, 5, 0, 0, 0.05 * 3.0}, {1.0, 5, 0, 0, twelfth * 3.0}, {0.01, 2, 1, 0, 1.0 / 24.0},
      {0.05, 0, 1, 1, 0.0},
  };
  for (const Case& c : cases) {
    ResetFrameStateForTests();
    LapTime = c.lap;
    SlowMotionLevel = c.slowMotion;
    FrameCaptureMode = c.capture;
    GamePaused = c.paused;
    ClampLapTime();
    EXPECT_DOUBLE_EQ(LapTime, c.expected) << c.lap << " level " << c.slowMotion;
  }
}

// Two laps of 0.05 add up to 0.1; a paused call then sets the sum back to 0 instead of merely
// holding it.
TEST(ClampLapTime, PlayTimeAccumulatesUntilAPausedCall) {
  ResetFrameStateForTests();
  LapTime = 0.05;
  ClampLapTime();
  LapTime = 0.05;
  ClampLapTime();
  EXPECT_FLOAT_EQ(PlayTimeAccumulator, 0.1f);
  GamePaused = 1;
  ClampLapTime();
  EXPECT_EQ(PlayTimeAccumulator, 0.0f);
}

TEST(IntervalFlags, EachFlagRisesWhenItsIntervalElapsed) {
  ResetFrameStateForTests();
  LapTime = 0.3;
  UpdateIntervalFlags();
  EXPECT_TRUE(Interval50Ms());
  EXPECT_TRUE(Interval100Ms());
  EXPECT_TRUE(Interval200Ms());
  EXPECT_TRUE(IntervalQuarterSecond());
  EXPECT_FALSE(IntervalThirdSecond());
  EXPECT_FALSE(IntervalSecond());

  // The excess of a risen timer is dropped: 0.3 s in the 50 ms timer leaves 0, and 0.04 is too
  // short to raise it again. The third of a second had not risen, so it kept its 0.3.
  LapTime = 0.04;
  UpdateIntervalFlags();
  EXPECT_FALSE(Interval50Ms());  // restarted from 0 at the last rise
  EXPECT_FALSE(IntervalQuarterSecond());
  EXPECT_TRUE(IntervalThirdSecond());  // 0.34 s gathered
}

// Ten seconds hold three full intervals of 3 s, yet the flag rises once. Were the remaining 7 s
// kept, the 0.01 s call would raise it again.
TEST(IntervalFlags, ALongFrameRaisesTheThreeSecondFlagOnce) {
  ResetFrameStateForTests();
  LapTime = 10.0;
  UpdateIntervalFlags();
  EXPECT_TRUE(Interval3Seconds());
  EXPECT_TRUE(Interval2Seconds());
  LapTime = 0.01;
  UpdateIntervalFlags();
  EXPECT_FALSE(Interval3Seconds());  // the excess was dropped
  EXPECT_FALSE(Interval2Seconds());
}

TEST_F(FrameTaskTest, RunsTheStepsInTheirOrder) {
  HeroControlEnabled = 1;
  // Each timer stands just short of its interval, so the 0.01 s frame tips all three over (0.199
  // becomes 0.209) and the steps that wait for them run in this one frame.
  IntervalTimers[kEvery200Ms] = 0.199;
  IntervalTimers[kEveryQuarterSecond] = 0.249;
  IntervalTimers[kEveryThirdSecond] = 0.333;
  BoxesDirty = 1;
  Frame(0.01);
  const std::vector<std::string> expected = {
      "UpdateHeroMouseLook", "RenderFrame", "Flip", "UpdateDeadPersos",
      "UpdateAttachedSounds", "UpdateAllPerception", "SelectGroundAttackTargets",
      "GereAllScript", "MangeDummyStuffs", "ManageMode", "RecomputeLapTime", "HeroInput",
      "GereInventorySelection", "GereAnimActionAllPersos", "GereANimPerso", "GereColPerso",
      "UpdateHeroAim", "CheckCorvanWallCol", "GereHeadPerso", "GereAllMonitors",
      "ComputeAllViewPoints", "GereOrientedAnimActionAllPersos", "CheckSpeakingPerso",
      "CheckZoneCollisionHero", "GereAnimInfo", "IncAnimPerso", "GereAllItems",
      "GereAllObjAction", "GereAllObjAnims", "UpdateObjectBoxes", "GereMoveBullet",
      "GereAllTraject", "ARayManager::Compute"};
  // The whole list is compared, so a step added, dropped or moved in the frame fails here and the
  // expected order has to change with it.
  EXPECT_EQ(g_steps, expected);
  EXPECT_EQ(BoxesDirty, 0);
}

TEST_F(FrameTaskTest, WithoutHeroControlTheHeroStepsAreLeftOut) {
  HeroControlEnabled = 0;
  // These three switches each bring in an optional step: the camera moves before the picture is
  // drawn, while the message and the screenshot come after it and before the flip.
  SlowMotionCameraActive = 1;
  TimedMessageTime = 1.0f;
  FrameCaptureMode = 1;
  Frame(0.01);
  EXPECT_FALSE(Ran("HeroInput"));
  EXPECT_FALSE(Ran("UpdateHeroAim"));
  EXPECT_FALSE(Ran("UpdateObjectBoxes"));
  EXPECT_EQ(std::vector<std::string>(g_steps.begin(), g_steps.begin() + 6),
            (std::vector<std::string>{"UpdateHeroMouseLook", "StepTrajectoryCamera", "RenderFrame",
                                      "DrawTimedMessage", "TakeScreenshot", "Flip"}));
}

// The frame is still counted and shown, but its lap time is 0 and the log ends at
// UpdateDeadPersos.
TEST_F(FrameTaskTest, APausedFrameRendersAndBuriesTheDeadButSimulatesNothing) {
  GamePaused = 1;
  int32_t frames = FrameNumber;
  Frame(0.02);
  EXPECT_EQ(g_steps, (std::vector<std::string>{"UpdateHeroMouseLook", "RenderFrame", "Flip",
                                               "UpdateDeadPersos"}));
  EXPECT_EQ(LapTime, 0.0);
  EXPECT_EQ(FrameNumber, frames + 1);
}

TEST_F(FrameTaskTest, ALongFrameAdvancesTheGameByATwelfthOfASecond) {
  Frame(1.0);
  EXPECT_DOUBLE_EQ(LapTime, static_cast<double>(1.0f / 12.0f));
}

TEST_F(FrameTaskTest, SlowMotionScalesTheFrameTime) {
  SlowMotionLevel = 2;
  Frame(0.05);
  // 0.05 s at level 2 is scaled by 0.2; below, 0.02 s at level 5 is scaled by 3. The lap is a
  // difference of clock readings, hence the small tolerance.
  EXPECT_NEAR(LapTime, 0.01, 1e-9);
  SlowMotionLevel = 5;
  Frame(0.02);
  EXPECT_NEAR(LapTime, 0.06, 1e-9);
}

// Neither the 5 s before the pause nor the 7 s within it reach LapTime, and `frozen` back at 0
// shows the clock running again.
TEST_F(FrameTaskTest, TheFirstFrameOfALevelRestartsTheClockAndDrawsNothing) {
  platform::fake::AdvanceTime(5.0);
  PauseGameTime();  // a level load paused the clock
  platform::fake::AdvanceTime(7.0);
  LevelStartFrame = 1;
  Frame(0.0);
  EXPECT_FALSE(Ran("RenderFrame"));
  EXPECT_TRUE(Ran("ManageMode"));
  EXPECT_EQ(LevelStartFrame, 0);
  EXPECT_EQ(GameTime.frozen, 0.0);
  EXPECT_EQ(LapTime, 0.0);  // the paused span does not count
}

TEST_F(FrameTaskTest, MenuRequestAWinsOverBAndHandsOverOnce) {
  MenuRequestA = 1;
  MenuRequestB = 1;
  SlowMotionLevel = 3;
  Frame(0.05);
  EXPECT_EQ(OpenMenuPanel(), "in-game");
  EXPECT_EQ(MenuRequestA, 0);
  // Only the request that was served is cleared; B stays up for a later frame.
  EXPECT_EQ(MenuRequestB, 1);
  EXPECT_EQ(SavedSlowMotionLevel, 3);
  // The saved lap is the scaled one, 0.05 at level 3 times 0.1. Level and lap are put aside before
  // the level goes back to 0 for the menus.
  EXPECT_NEAR(SavedLapTime, 0.005, 1e-9);
  EXPECT_EQ(SlowMotionLevel, 0);
  EXPECT_FALSE(FrameTaskRunsTheGame());
  EXPECT_FALSE(FrameTask.active);
  EXPECT_TRUE(MenusRunning());
  // The handover ends the frame early, before the dead are dealt with.
  EXPECT_FALSE(Ran("UpdateDeadPersos"));
}

TEST_F(FrameTaskTest, MenuRequestBOpensTheInGameMenuEvenWhilePaused) {
  GamePaused = 1;
  MenuRequestB = 1;
  Frame(0.01);
  EXPECT_EQ(OpenMenuPanel(), "in-game");
  EXPECT_EQ(MenuRequestB, 0);
}

TEST_F(FrameTaskTest, EscapeWaitsForAnUnpausedFrame) {
  GamePaused = 1;
  MenuRequestEsc = 1;
  LastKeyCode = 1;
  Frame(0.01);
  EXPECT_TRUE(FrameTaskRunsTheGame());
  GamePaused = 0;
  Frame(0.01);
  EXPECT_FALSE(FrameTaskRunsTheGame());
  EXPECT_EQ(OpenMenuPanel(), "in-game");
  EXPECT_EQ(MenuRequestEsc, 0);
  EXPECT_EQ(LastKeyCode, 0);
  // The log covers both frames, but a paused one never gets as far as ManageMode, so this is the
  // second frame. Escape is taken between ManageMode and RecomputeLapTime, later than requests A
  // and B.
  EXPECT_TRUE(Ran("ManageMode"));
  EXPECT_FALSE(Ran("RecomputeLapTime"));
}

// The first frame spends itself on loading level 25 and keeps the Escape request. The next is the
// level's start frame, which draws nothing but still opens the menu.
TEST_F(FrameTaskTest, EscapeInTheFrameOfALevelChangeWaitsForTheNext) {
  GameDirectory dir;
  WriteTestLevels({25});
  RequestedLevel = 25;
  LevelChangeRequested = 1;
  MenuRequestEsc = 1;
  Frame(0.01);
  EXPECT_TRUE(FrameTaskRunsTheGame());
  Frame(0.01);
  EXPECT_FALSE(FrameTaskRunsTheGame());
}

TEST_F(FrameTaskTest, TheGameKeysRaiseTheMenuRequests) {
  SelectKeyCodes(1);
  HeroControlEnabled = 1;
  for (auto [code, flag] : {std::pair{0x01, &MenuRequestEsc}, std::pair{0x3C, &MenuRequestA},
                            std::pair{0x3D, &MenuRequestB}}) {
    *flag = 0;
    LastKeyCode = code;
    // The handler takes the key from LastKeyCode, so that has to be set before each call.
    KeyDownHandler(0);
    EXPECT_EQ(*flag, 1) << code;
    *flag = 0;
  }
  // The loop left MenuRequestEsc at 0, so the check below shows that the wait used up the key and
  // no menu was asked for.
  KeyWaitPending = 1;  // scripts waiting for a key take Escape
  LastKeyCode = 0x01;
  KeyDownHandler(0);
  EXPECT_EQ(MenuRequestEsc, 0);
  EXPECT_EQ(KeyWaitPending, 0);
}

TEST_F(FrameTaskTest, ALevelChangeReplacesTheLevelBehindAPausedClock) {
  GameDirectory dir;
  WriteTestLevels({13, 25});
  CurrentLevel = 25;
  RequestedLevel = 13;
  LevelChangeRequested = 1;
  // A leftover count from the old level, there to show that the load overwrites it.
  WeaponDefTable[2].bulletsLoaded = 6;
  Frame(0.01);
  EXPECT_EQ(CurrentLevel, 13);
  EXPECT_EQ(WeaponDefTable[2].bulletsLoaded, 0);  // level 13 starts unloaded
  EXPECT_EQ(LevelChangeRequested, 0);
  EXPECT_EQ(LevelStartFrame, 1);
  EXPECT_EQ(GameTime.frozen, 0.0);
  // The frame's time is brought level with the clock after the load, so the load adds nothing to
  // the next lap. The fake clock moves only when told to, so the two can be compared exactly.
  EXPECT_DOUBLE_EQ(FrameGameTime, GameTimeNow());
  g_steps.clear();
  Frame(0.01);
  EXPECT_FALSE(Ran("RenderFrame"));
  EXPECT_EQ(LevelStartFrame, 0);
}

// 29.999 + 0.05 passes 30, and the timer restarts from 0 rather than from the 0.049 left over.
TEST_F(FrameTaskTest, TheReminderTextComesEveryThirtySeconds) {
  ReminderTimer = 29.999f;
  Frame(0.05);
  EXPECT_EQ(TextManagerInstance.SlotText(0), 1700002);
  EXPECT_EQ(ReminderTimer, 0.0f);
}

// The frame task with the game's window minimised and restored as its
// window procedure does on the window's size messages (the window is
// marked open; no display is, so frames draw nothing).
class MinimisedFrameTaskTest : public FrameTaskTest {
 protected:
  void SetUp() override {
    FrameTaskTest::SetUp();
    Zentrik::GameWindowObject().opened = 1;
    // One ordinary frame with the window marked open, so the tests start from a running game; its
    // steps are then cleared from the log.
    Frame(0.01);
    g_steps.clear();
  }
  void TearDown() override {
    // The stand-still state and the window's flags are globals too, so they are reset before the
    // base fixture stops the tasks, or the next test would begin minimised.
    ResetMinimisedStandStill();
    Zentrik::GameWindowObject().minimized = 0;
    Zentrik::GameWindowObject().opened = 0;
    FrameTaskTest::TearDown();
  }
  static void Minimise(bool minimised) { Zentrik::GameWindowObject().minimized = minimised ? 1 : 0; }
};

// Minimised, the game stands still: five seconds of frames run no step,
// draw nothing and add no game time (only the part of the first one before
// it saw the window minimised); restored, it goes on from there.
TEST_F(MinimisedFrameTaskTest, AMinimisedWindowStopsTheGameUntilItIsRestored) {
  const double gameTime = GameTimeNow();
  const int32_t frames = FrameNumber;
  Minimise(true);
  for (int i = 0; i < 50; ++i) Frame(0.1);
  EXPECT_TRUE(g_steps.empty());
  EXPECT_EQ(FrameNumber, frames);
  // Of the 5 s only the first frame's 0.1 s counts: it had passed before that frame froze the
  // clock. The other 49 frames add nothing.
  EXPECT_NEAR(GameTime.frozen, gameTime + 0.1, 1e-9);

  Minimise(false);
  Frame(0.1);  // the frame that finds the window restored starts the clock again
  EXPECT_EQ(LapTime, 0.0);
  Frame(0.02);
  EXPECT_TRUE(Ran("RenderFrame"));
  EXPECT_TRUE(Ran("ManageMode"));
  EXPECT_NEAR(LapTime, 0.02, 1e-9);
  // 0.1 s from the frame that noticed the minimise plus 0.02 s from the last one. The 0.1 s before
  // the restoring frame is left out, as its lap of 0 shows.
  EXPECT_NEAR(GameTimeNow(), gameTime + 0.12, 1e-9);
}

// Minimised while a level's load holds the clock: the level's first frame
// after the restore still restarts it, with nothing of the wait counted.
TEST_F(MinimisedFrameTaskTest, ALevelStartWaitsBehindTheMinimisedWindow) {
  // Stands in for a level load, which leaves the clock paused and the start frame still to come.
  PauseGameTime();
  LevelStartFrame = 1;
  Minimise(true);
  for (int i = 0; i < 10; ++i) Frame(0.1);
  // The flag must survive the wait. If a minimised frame used it up, nothing would restart the
  // clock that the load had paused.
  EXPECT_EQ(LevelStartFrame, 1);
  Minimise(false);
  Frame(0.1);
  EXPECT_EQ(LevelStartFrame, 0);
  EXPECT_EQ(GameTime.frozen, 0.0);
  EXPECT_EQ(LapTime, 0.0);
}

}  // namespace
