// The real SDL input, headless: pushed key events and a virtual joystick
// reach the game actions through the input dispatch.
#include "platform/platform.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/sdl/sdl_test_support.h"
#include "shell/config_file.h"
#include "shell/input/game_actions.h"
#include "shell/input/input_devices.h"
#include "shell/input/input_dispatch.h"
#include "shell/input/joystick.h"
#include "shell/key_tables.h"

#include <gtest/gtest.h>

namespace {

namespace sdltest = platform::sdl::testing;

class SdlInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Install(&platform::sdl::Instance());
    if (!sdltest::InitInputSubsystems()) GTEST_SKIP() << "SDL cannot start here";
    Zentrik::ReleaseDirectInput();
    InitKeyTables();
    ResetInputState();
    SetDefaultConfig();
  }
  void TearDown() override {
    ReleaseJoystick();
    sdltest::DetachVirtualJoystick();
    Zentrik::ReleaseDirectInput();
    ResetInputState();
    InitKeyTables();
    sdltest::QuitInputSubsystems();
  }
};

TEST_F(SdlInputTest, KeyEventsReachTheGameActions) {
  CreateKeyboardDevice(0);
  CreateMouseDevice(0x4);
  InputWindowReady = true;
  ASSERT_TRUE(sdltest::PushKey(0xC8, true));  // the up arrow: the default forward key
  DXDispatch(nullptr);
  EXPECT_EQ(LastKeyCode, 0xC8);
  EXPECT_EQ(IsActionPressed(kActionForward), 1);
  EndInputFrame();  // the frame that read it
  ASSERT_TRUE(sdltest::PushKey(0xC8, false));
  ASSERT_TRUE(sdltest::PushKey(0x9D, true));  // right control stays apart from left
  DXDispatch(nullptr);
  EXPECT_EQ(IsActionPressed(kActionForward), 0);
  EXPECT_EQ(KeyStateTable[0x9D], 1);
  EXPECT_EQ(KeyStateTable[0x1D], 0);
}

// A key that comes between a keyboard read and the message pump (as in the
// movie loop, which reads the keys and then pumps the window's messages) is
// kept for the next read, not dropped by the pump.
TEST_F(SdlInputTest, KeysThePumpTakesReachTheNextKeyboardRead) {
  platform::Input& input = *platform::Get().input;
  ASSERT_EQ(input.AcquireKeyboard(), platform::input::kOk);
  ASSERT_TRUE(sdltest::PushKey(0x39, true));  // space
  ASSERT_TRUE(sdltest::PushKey(0x39, false));
  EXPECT_FALSE(platform::Get().messages->Pump());
  platform::KeyEvent events[8];
  int count = 0;
  ASSERT_EQ(input.ReadKeyboard(events, 8, &count), platform::input::kOk);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(events[0].code, 0x39);
  EXPECT_EQ(events[0].data, 0x80);
  EXPECT_EQ(events[1].code, 0x39);
  EXPECT_EQ(events[1].data, 0);
  // Not acquired, the keyboard keeps nothing.
  input.UnacquireKeyboard();
  ASSERT_TRUE(sdltest::PushKey(0x39, true));
  platform::Get().messages->Pump();
  ASSERT_EQ(input.AcquireKeyboard(), platform::input::kOk);
  ASSERT_EQ(input.ReadKeyboard(events, 8, &count), platform::input::kOk);
  EXPECT_EQ(count, 0);
  input.UnacquireKeyboard();
}

// A key tapped and a button clicked between two reads of the dispatch
// (both events in one read) reach the frame that reads next as presses.
TEST_F(SdlInputTest, ATapAndAClickWithinOneReadArePresses) {
  CreateKeyboardDevice(0);
  CreateMouseDevice(0x4);
  InputWindowReady = true;
  ASSERT_TRUE(sdltest::PushKey(0x1C, true));  // enter
  ASSERT_TRUE(sdltest::PushKey(0x1C, false));
  ASSERT_TRUE(sdltest::PushMouseButton(0, true));
  ASSERT_TRUE(sdltest::PushMouseButton(0, false));
  DXDispatch(nullptr);
  EXPECT_EQ(KeyStateTable[0x1C], 1);
  EXPECT_EQ(MouseButtonState, 1u);
  EndInputFrame();
  DXDispatch(nullptr);
  EXPECT_EQ(KeyStateTable[0x1C], 0);
  EXPECT_EQ(MouseButtonState, 0u);
}

TEST_F(SdlInputTest, VirtualJoystickDrivesJoystickControls) {
  if (!sdltest::AttachVirtualJoystick()) GTEST_SKIP() << "no virtual joystick support";
  InitJoystick();
  ASSERT_TRUE(JoystickState.present);
  sdltest::SetVirtualAxis(0, -32768);
  sdltest::SetVirtualButton(3, true);
  PollJoystickIfPresent();
  EXPECT_FLOAT_EQ(JoystickState.x, -72.0f);
  ConfigSettings.forwardMove = kControlJoystick | 0x100;
  ConfigSettings.fire = kControlJoystick | 3;
  EXPECT_EQ(IsActionPressed(kActionForward), 1);
  EXPECT_EQ(IsActionPressed(kActionFire), 1);
  sdltest::SetVirtualAxis(0, 0);
  PollJoystickIfPresent();
  EXPECT_EQ(IsActionPressed(kActionForward), 0);
}

// The character a key types comes from SDL's keymap (the video driver's
// layout, US on the offscreen driver): printable keys give their character,
// the others none.
TEST_F(SdlInputTest, KeyCharacterIsWhatTheKeyTypes) {
  if (!sdltest::InitVideo()) GTEST_SKIP() << "no SDL video here";
  platform::Input& input = *platform::Get().input;
  const struct {
    uint8_t code;
    char32_t character;
  } cases[] = {{0x1E, U'a'}, {0x10, U'q'}, {0x32, U'm'}, {0x1A, U'['}, {0x27, U';'}, {0x02, U'1'},
               {0x1C, 0},    {0x39, 0},    {0x01, 0},    {0xC8, 0},    {0x00, 0}};
  for (const auto& c : cases) EXPECT_EQ(input.KeyCharacter(c.code), c.character) << int(c.code);
  sdltest::QuitVideo();
}

}  // namespace
