/*
 * Drives the game's key handler the way input dispatch would. Each simulated press turns a key
 * number into a code through KeyCodeTable, stores it in LastKeyCode and calls KeyDownHandler; the
 * tests then read the globals the handler changed, such as the menu requests, the pause flag, the
 * camera and the inventory. That state is process-wide, so SetUp puts the flags back to known
 * values before each test.
 */
#include "shell/game/game_keys.h"

#include "characters/perso.h"
#include "hud/hud_services.h"
#include "hud/text_manager.h"
#include "hud/tests/text_fixture.h"
#include "script/script_services.h"
#include "shell/game/frame_task.h"
#include "shell/frame_state.h"
#include "shell/game/tests/game_test_env.h"
#include "shell/input/input_dispatch.h"
#include "shell/key_tables.h"
#include "view/camera_tables.h"
#include "weapons/inventory.h"
#include "weapons/sniper_control.h"
#include "weapons/world_objects.h"

#include <gtest/gtest.h>

namespace {

class GameKeysTest : public ::testing::Test {
 protected:
  // Press needs a filled KeyCodeTable and a bound KeyDownHandler, so both are prepared here. Hero
  // control starts at 1, so a test of a refused key has to clear it itself.
  void SetUp() override {
    ResetGameForTest();
    InitKeyTables();
    SelectKeyCodes(1);
    BindGameKeyDownHandler();
    HeroControlEnabled = 1;
    GamePaused = 0;
    SlowMotionCameraActive = 0;
    FrameCaptureMode = 0;
    MonitorTable[0].camera = 0;
    MainCameraIndex = 0;
    TextManagerInstance.HideAll();
    LoadGameFlowTexts(TextManagerInstance);
  }
  void TearDown() override {
    StopGameTasks();
    InitKeyTables();
  }
  // Presses the key with this key number, as the input dispatch would.
  static void Press(int keyNumber) {
    // The handler gets the same argument for every key and learns which one was pressed from
    // LastKeyCode, so the code must be stored before the call.
    LastKeyCode = KeyCodeTable[keyNumber];
    KeyDownHandler(0);
  }
  static bool Showing(int id) {
    // A text may sit in any slot, so all of them are searched.
    for (int i = 0; i < TextManager::kSlotCount; ++i)
      if (TextManagerInstance.SlotText(i) == id) return true;
    return false;
  }
};

TEST_F(GameKeysTest, MenuKeysNeedHeroControlButEscapeDoesNot) {
  HeroControlEnabled = 0;
  Press(60);  // F2
  Press(61);  // F3
  EXPECT_EQ(MenuRequestA, 0);
  EXPECT_EQ(MenuRequestB, 0);
  Press(1);  // Escape
  EXPECT_EQ(MenuRequestEsc, 1);
  // The same two keys are pressed again with only the flag changed, which shows that the flag was
  // what held them back.
  HeroControlEnabled = 1;
  Press(60);
  Press(61);
  EXPECT_EQ(MenuRequestA, 1);
  EXPECT_EQ(MenuRequestB, 1);
}

TEST_F(GameKeysTest, PauseTogglesWithItsTextEvenWithoutHeroControl) {
  HeroControlEnabled = 0;
  Press(25);  // P
  EXPECT_EQ(GamePaused, 1);
  EXPECT_TRUE(Showing(1700001));
  Press(25);
  EXPECT_EQ(GamePaused, 0);
}

TEST_F(GameKeysTest, SlowMotionCyclesAndShowsItsMessage) {
  const char* texts[] = {"/2", "/5", "/10", "/50", ""};
  const float times[] = {0.5f, 0.2f, 0.1f, 0.02f, 0.5f};
  // The first press goes from level 0 to 1 and shows "/2"; the fifth gives (4 + 1) % 5 = 0, back
  // to normal speed with an empty message. The key never reaches level 5, although
  // SetSlowMotionLevel accepts it.
  for (int i = 0; i < 5; ++i) {
    Press(84);  // F11
    EXPECT_EQ(SlowMotionLevel, (i + 1) % 5);
    EXPECT_EQ(TimedMessageText, texts[i]);
    EXPECT_FLOAT_EQ(TimedMessageTime, times[i]);
  }
}

TEST_F(GameKeysTest, CameraToggleAndFrameCapture) {
  Press(59);  // F1
  EXPECT_EQ(MonitorTable[0].camera, 1);
  EXPECT_EQ(MainCameraIndex, 1);
  EXPECT_TRUE(Showing(1700015));
  Press(59);
  EXPECT_EQ(MainCameraIndex, 0);
  // The camera is at 0 here, so a toggle that got through would show as 1.
  SlowMotionCameraActive = 1;  // the slow-motion camera blocks the toggle
  Press(59);
  EXPECT_EQ(MainCameraIndex, 0);
  SlowMotionCameraActive = 0;
  HeroPerso = &PersoTable[0];
  PersoTable[0].life = 1;  // a dead hero cannot switch cameras
  Press(59);
  EXPECT_EQ(MainCameraIndex, 0);
  PersoTable[0].life = 100;

  Press(37);  // K
  EXPECT_EQ(FrameCaptureMode, 1);
  Press(37);
  EXPECT_EQ(FrameCaptureMode, 0);
}

// Switching to camera 1 puts it 200 above the hero, looking down on him.
TEST_F(GameKeysTest, F1PutsCameraOneAboveTheHero) {
  HeroPerso = &PersoTable[0];
  PersoTable[0].life = 100;
  PersoTable[0].position = Vec3{-1500.0f, -10.0f, -2300.0f};
  Press(59);
  const CameraSlot& c = CameraTable[kMainCameraIndex];
  EXPECT_EQ(MonitorTable[0].camera, kMainCameraIndex);
  // Up is negative y: 200 above a hero at -10 is -10 - 200 = -210.
  EXPECT_FLOAT_EQ(c.position.y, -210.0f);
  EXPECT_FLOAT_EQ(c.position.x, -1500.0f);
  // The current points already hold the new values right after the press, with no frame run in
  // between.
  EXPECT_FLOAT_EQ(c.currentPoint.y, -210.0f);
  EXPECT_FLOAT_EQ(c.currentLookPoint.y, -10.0f);
  EXPECT_FLOAT_EQ(c.targetLookPoint.z, -2300.0f);
  PersoTable[0].life = 0;
  HeroPerso = nullptr;
}

TEST_F(GameKeysTest, MedikitKeyHealsOnlyWithAMedikit) {
  HeroPerso = &PersoTable[0];
  HeroRow = 0;
  ClearInventory();
  PersoTable[0].life = 50;
  Press(35);  // H without a medikit
  EXPECT_EQ(PersoTable[0].life, 50);
  // Two go in so that the 1 left afterwards shows that a press uses up exactly one.
  AddToInventory(100, 2);
  Press(35);
  EXPECT_GT(PersoTable[0].life, 50);
  EXPECT_EQ(GetInventoryQuantity(100), 1);
}

TEST_F(GameKeysTest, FocusedInterfaceOrSniperScopeTakeTheKeyFirst) {
  InterfaceRegistry registry;
  SniperControlSlotRecord slot;
  // The globals are about to point at locals of this test, so the old pointers are kept and put
  // back at the end; otherwise later key presses would follow dangling pointers.
  InterfaceRegistry* savedRegistry = InterfaceRegistryInstance;
  SniperControlSlotRecord* savedSlot = SniperControlSlot;
  InterfaceRegistryInstance = &registry;
  SniperControlSlot = &slot;
  registry.open = 1;  // the registry takes the keys
  Press(1);
  EXPECT_EQ(MenuRequestEsc, 0);
  registry.open = 0;

  struct Scope : SniperControlBase {
    int answer = 0;
    SniperControlBase* GetThis() override { return this; }
    int OnKey(int) override { return answer; }
    int HandleInput() override { return 0; }
  } scope;
  SniperControlSlot->control = &scope;
  Press(1);
  EXPECT_EQ(MenuRequestEsc, 0);  // the scope ended the handling
  scope.answer = 1;
  Press(1);
  EXPECT_EQ(MenuRequestEsc, 1);
  EXPECT_EQ(SniperControlSlot->active, 1);
  InterfaceRegistryInstance = savedRegistry;
  SniperControlSlot = savedSlot;
}

}  // namespace
