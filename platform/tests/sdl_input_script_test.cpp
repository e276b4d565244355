// The input script on the sdl backend, headless: mouse motion, wheel and
// buttons reach the mouse read, joystick entries the virtual controller the
// joystick read finds, keys the keyboard read - the same entries the fake
// backend plays.
#include "platform/input.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_input_script.h"
#include "platform/sdl/sdl_test_support.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

namespace {

namespace sdltest = platform::sdl::testing;

class SdlInputScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!sdltest::InitInputSubsystems()) GTEST_SKIP() << "SDL cannot start here";
    platform::sdl::ResetInputScript();
  }
  void TearDown() override {
    input_.CloseJoystick();
    platform::sdl::ResetInputScript();
    sdltest::QuitInputSubsystems();
  }
  void Load(const std::string& text) {
    std::string error;
    ASSERT_TRUE(platform::sdl::LoadInputScript(text, &error)) << error;
  }
  platform::sdl::SdlInput input_;
  platform::sdl::SdlMessagePump pump_{&input_};
};

TEST_F(SdlInputScriptTest, MouseEntriesReachTheMouseRead) {
  ASSERT_EQ(input_.AcquireMouse(false), platform::input::kOk);
  Load("t=0 mouse 5 -3; t=0 mouse 2 1 120; t=0 button 0 down; t=0 button 1 down; t=60 button 0 up");
  pump_.Pump();
  platform::MouseStateRecord m;
  ASSERT_EQ(input_.ReadMouse(&m), platform::input::kOk);
  EXPECT_EQ(m.x, 7);  // motion of due entries is summed
  EXPECT_EQ(m.y, -2);
  EXPECT_EQ(m.z, 120);
  EXPECT_EQ(m.buttons[0], 0x80);
  EXPECT_EQ(m.buttons[1], 0x80);
  EXPECT_EQ(m.buttons[2], 0);
  // Motion is relative: the next read has none; buttons stay held.
  ASSERT_EQ(input_.ReadMouse(&m), platform::input::kOk);
  EXPECT_EQ(m.x, 0);
  EXPECT_EQ(m.y, 0);
  EXPECT_EQ(m.z, 0);
  EXPECT_EQ(m.buttons[0], 0x80);
  input_.UnacquireMouse();
}

TEST_F(SdlInputScriptTest, ButtonUpAndBadEntriesAreHandled) {
  ASSERT_EQ(input_.AcquireMouse(false), platform::input::kOk);
  Load("t=0 button 2 down; t=0 button 2 up; t=0 button 9 down; t=0 mouse x 4; t=0 button 3 down");
  pump_.Pump();
  platform::MouseStateRecord m;
  ASSERT_EQ(input_.ReadMouse(&m), platform::input::kOk);
  EXPECT_EQ(m.x, 0);  // a malformed motion is left out
  EXPECT_EQ(m.buttons[2], 0x80);  // pressed and let go of since the last read: a press
  EXPECT_EQ(m.buttons[3], 0x80);  // a button out of range does not write past the four
  ASSERT_EQ(input_.ReadMouse(&m), platform::input::kOk);
  EXPECT_EQ(m.buttons[2], 0);  // then up
  EXPECT_EQ(m.buttons[3], 0x80);
  input_.UnacquireMouse();
}

TEST_F(SdlInputScriptTest, JoystickEntriesDriveAVirtualController) {
  input_.SetJoystickRange(-72, 72);
  Load("t=0 joyaxis -72 36; t=0 joybutton 3 down; t=0 joybutton 31 down; t=60 joyaxis 0 0");
  if (!input_.OpenJoystick()) GTEST_SKIP() << "no virtual controller here";
  ASSERT_EQ(input_.AcquireJoystick(), platform::input::kOk);
  pump_.Pump();
  platform::JoystickStateRecord j;
  ASSERT_EQ(input_.ReadJoystick(&j), platform::input::kOk);
  EXPECT_EQ(j.x, -72);
  EXPECT_EQ(j.y, 36);
  EXPECT_EQ(j.buttons[3], 0x80);
  EXPECT_EQ(j.buttons[31], 0x80);
  EXPECT_EQ(j.buttons[0], 0);
  // Every value of the range comes back as itself.
  for (int v : {-72, -71, -1, 0, 1, 35, 71, 72}) {
    Load("t=0 joyaxis " + std::to_string(v) + " " + std::to_string(-v));
    pump_.Pump();
    ASSERT_EQ(input_.ReadJoystick(&j), platform::input::kOk);
    EXPECT_EQ(j.x, v);
    EXPECT_EQ(j.y, -v);
  }
}

// A window without the focus (an offscreen window never gets it) does not
// keep the scripted controller from being read.
TEST_F(SdlInputScriptTest, TheControllerIsHeardWithoutTheFocus) {
  if (!sdltest::InitVideo()) GTEST_SKIP() << "no SDL video here";
  SDL_Window* window = SDL_CreateWindow("script", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  input_.SetJoystickRange(-72, 72);
  Load("t=0 joyaxis 72 -72; t=0 joybutton 0 down");
  if (!input_.OpenJoystick()) GTEST_SKIP() << "no virtual controller here";
  pump_.Pump();
  platform::JoystickStateRecord j;
  ASSERT_EQ(input_.ReadJoystick(&j), platform::input::kOk);
  EXPECT_EQ(j.x, 72);
  EXPECT_EQ(j.y, -72);
  EXPECT_EQ(j.buttons[0], 0x80);
  input_.CloseJoystick();
  SDL_DestroyWindow(window);
  sdltest::QuitVideo();
}

TEST_F(SdlInputScriptTest, KeysAndCloseStillPlay) {
  ASSERT_EQ(input_.AcquireKeyboard(), platform::input::kOk);
  Load("frame=0 key 0x39; t=60 close");
  EXPECT_FALSE(pump_.Pump());
  platform::KeyEvent events[4];
  int count = 0;
  ASSERT_EQ(input_.ReadKeyboard(events, 4, &count), platform::input::kOk);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(events[0].code, 0x39);
  EXPECT_EQ(events[0].data, 0x80);
  EXPECT_EQ(events[1].data, 0);
  Load("t=0 close");
  pump_.Pump();               // plays the close after its pass
  EXPECT_TRUE(pump_.Pump());  // the next pass sees it
  input_.UnacquireKeyboard();
}

TEST_F(SdlInputScriptTest, AMalformedScriptIsRefused) {
  std::string error;
  EXPECT_FALSE(platform::sdl::LoadInputScript("t=0 wiggle 1", &error));
  EXPECT_NE(error.find("wiggle"), std::string::npos);
}

}  // namespace
