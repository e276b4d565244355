/*
 * Checks how bound controls are judged pressed from the key table, the mouse button mask and the
 * joystick state. The key and mouse tests write that shared state directly instead of going
 * through DXDispatch, while the joystick test feeds the fake platform and polls. The fixture
 * resets the globals before and after a test, so the order of tests does not matter.
 */
#include "shell/input/game_actions.h"

#include "platform/fake/fake_input.h"
#include "platform/fake/fake_platform.h"
#include "shell/config_file.h"
#include "shell/input/input_dispatch.h"
#include "shell/input/joystick.h"
#include "shell/key_tables.h"

#include <gtest/gtest.h>

namespace {

class GameActionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::fake::Use();
    platform::fake::Reset();
    // Hold looks codes up in KeyCodeTable, so the tables and the code set are prepared before a
    // test body runs.
    InitKeyTables();
    SelectKeyCodes(1);
    ResetInputState();
    SetDefaultConfig();
    ReleaseJoystick();
  }
  void TearDown() override {
    ReleaseJoystick();
    ResetInputState();
    InitKeyTables();
  }
  // Takes a key number, the index into KeyCodeTable, not the device code that KeyStateTable is
  // indexed by.
  static void Hold(int keyNumber) { KeyStateTable[KeyCodeTable[keyNumber]] = 1; }
};

TEST_F(GameActionsTest, KeysWithAndWithoutModifiers) {
  struct Case {
    const char* name;
    int32_t control;
    std::vector<int> held;
    int expected;
  };
  // Modifiers count when the binding asks for them: 44 with 123 held still passes a plain binding,
  // while a shift binding fails on 44 alone. With shift and ctrl both bound, 44 and 29 give 0
  // because shift is the one looked for.
  const Case cases[] = {
      {"plain key held", kControlKeyboard | 44, {44}, 1},
      {"plain key with a modifier held too", kControlKeyboard | 44, {44, 123}, 1},
      {"plain key not held", kControlKeyboard | 44, {45}, 0},
      {"shift bound, shift missing", kControlKeyboard | kControlShift | 44, {44}, 0},
      {"shift bound, right shift held", kControlKeyboard | kControlShift | 44, {44, 54}, 1},
      {"ctrl bound, right control held", kControlKeyboard | kControlCtrl | 44, {44, 103}, 1},
      {"alt bound, left alt held", kControlKeyboard | kControlAlt | 44, {44, 56}, 1},
      {"shift wins over ctrl", kControlKeyboard | kControlShift | kControlCtrl | 44, {44, 29}, 0},
      {"key number 0: unassigned", kControlKeyboard, {}, 0},
      {"key number above 123: unassigned", kControlKeyboard | 200, {}, 0},
      {"no device bit", 44, {44}, 0},
  };
  for (const Case& c : cases) {
    // Clears the keys held by the previous row; the key code table and the settings are not
    // touched by it.
    ResetInputState();
    for (int k : c.held) Hold(k);
    ConfigSettings.forwardMove = c.control;
    EXPECT_EQ(IsActionPressed(kActionForward), c.expected) << c.name;
  }
}

TEST_F(GameActionsTest, MouseButtonsByTheirUse) {
  // Defaults: left = action (0), right = reload (1), middle = fire (2).
  MouseButtonState = 1;
  EXPECT_EQ(IsActionPressed(kActionUse), 1);
  EXPECT_EQ(IsActionPressed(kActionFire), 0);
  // Button n is bit n of the mask, so middle (2) is 4 and right (1) is 2.
  MouseButtonState = 4;
  EXPECT_EQ(IsActionPressed(kActionFire), 1);
  MouseButtonState = 2;
  EXPECT_EQ(IsActionPressed(kActionReload), 1);
  // A mouse-bound action is pressed by its key too.
  MouseButtonState = 0;
  Hold(42);  // leftShift is the default Fire key
  EXPECT_EQ(IsActionPressed(kActionFire), 1);
  // Unknown actions never count.
  EXPECT_EQ(IsActionPressed(4), 0);
  EXPECT_EQ(IsActionPressed(23), 0);
}

TEST_F(GameActionsTest, JoystickControls) {
  EXPECT_EQ(IsControlPressed(kControlJoystick | 0x100), 0);  // no joystick
  // Has to precede InitJoystick, which tries to open the device once.
  platform::fake::SetJoystickPresent(true);
  InitJoystick();
  ASSERT_TRUE(JoystickState.present);
  struct Case { int32_t x, y; int button; int32_t control; int expected; };
  // Button -1 matches no b in the loop below, so nothing is pressed. The pair -33 and -32 pins the
  // strict threshold, and in the 5 and 6 rows the low control value is the button number.
  const Case cases[] = {
      {-33, 0, -1, 0x100, 1}, {-32, 0, -1, 0x100, 0}, {33, 0, -1, 0x200, 1},
      {0, -72, -1, 0x300, 1}, {0, 72, -1, 0x400, 1}, {0, 0, 5, 5, 1},
      {0, 0, 5, 6, 0}, {0, 0, -1, 40, 0},  // button numbers above 31 are unassigned
  };
  for (const Case& c : cases) {
    platform::fake::SetJoystickAxes(c.x, c.y);
    for (int b = 0; b < 32; ++b) platform::fake::SetJoystickButton(b, b == c.button);
    // The queries read the last polled state, so without this the new axes and buttons would go
    // unnoticed.
    PollJoystickIfPresent();
    EXPECT_EQ(IsControlPressed(kControlJoystick | c.control), c.expected)
        << c.x << "," << c.y << " control " << c.control;
  }
  // A lost joystick is re-acquired a bounded number of times.
  platform::fake::FailJoystickReads(platform::input::kInputLost, 1000);
  // The 1000 scripted failures far exceed the eight retries, so the check is simply that this call
  // returns.
  PollJoystickIfPresent();
}

}  // namespace
