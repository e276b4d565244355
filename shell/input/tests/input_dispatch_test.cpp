#include "shell/input/input_dispatch.h"

#include "platform/fake/fake_input.h"
#include "platform/fake/fake_platform.h"
#include "shell/framework.h"
#include "shell/input/input_devices.h"
#include "shell/key_tables.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using platform::input::kGeneric;
using platform::input::kInputLost;

struct ProcessEnded {
  int code;
};

std::vector<std::string> g_log;

void LogDown(int) { g_log.push_back("down " + std::to_string(LastKeyCode)); }
void LogUp(int) { g_log.push_back("up " + std::to_string(LastKeyCode)); }
void LogOtherDown(int) { g_log.push_back("other " + std::to_string(LastKeyCode)); }
void Rebind(int) {
  g_log.push_back("rebind");
  KeyDownHandler.Bind(&LogOtherDown);
}

class InputDispatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::fake::Use();
    platform::fake::Reset();
    Zentrik::ReleaseDirectInput();
    InitKeyTables();
    ResetInputState();
    g_log.clear();
  }
  void TearDown() override {
    Zentrik::ReleaseDirectInput();
    ResetInputState();
    InitKeyTables();
  }
  // What the game window does when it opens at 640 x 480.
  static void OpenWindow() {
    CreateKeyboardDevice(0);
    CreateMouseDevice(0);
    MouseClamp = ScreenRect{0, 479, 639, 0};
    InputWindowReady = true;
  }
};

TEST_F(InputDispatchTest, KeyEventsReachTableAndHandlersInOrder) {
  OpenWindow();
  EXPECT_EQ(KeyCodeMode, 1);  // DirectInput codes from now on
  KeyDownHandler.Bind(&LogDown);
  KeyUpHandler.Bind(&LogUp);
  platform::fake::PushKey(0x1E, true);
  platform::fake::PushKey(0x1E, false);
  platform::fake::PushKey(0x2A, true);
  DXDispatch(nullptr);
  EXPECT_EQ(g_log, (std::vector<std::string>{"down 30", "up 30", "down 42"}));
  EXPECT_EQ(KeyStateTable[0x1E], 1);  // pressed and let go of: held until a frame has read it
  EXPECT_EQ(KeyStateTable[0x2A], 1);
  EXPECT_EQ(LastKeyCode, 0x2A);
  EndInputFrame();
  DXDispatch(nullptr);
  EXPECT_EQ(KeyStateTable[0x1E], 0);
  EXPECT_EQ(KeyStateTable[0x2A], 1);
}

// The frames read the key table and the buttons once each: a press let go
// of before a frame read it stays held until that frame has ended (the
// game frame presents its picture before it plays the hero's input, so the
// Flip alone lets nothing go: the next dispatch does), whether the press
// and the release came in one read or in two; a press that a frame has
// seen goes with its release.
TEST_F(InputDispatchTest, EveryPressIsHeldUntilAFrameHasSeenIt) {
  namespace fake = platform::fake;
  constexpr uint8_t kEnter = 0x1C, kSpace = 0x39;
  OpenWindow();
  // Pressed and let go of within one read.
  fake::PushKey(kEnter, true);
  fake::PushKey(kEnter, false);
  fake::SetMouseButton(0, true);
  fake::SetMouseButton(0, false);
  DXDispatch(nullptr);
  EXPECT_EQ(KeyStateTable[kEnter], 1);
  EXPECT_EQ(MouseButtonState, 1u);
  DXDispatch(nullptr);  // no frame in between
  EXPECT_EQ(KeyStateTable[kEnter], 1);
  EXPECT_EQ(MouseButtonState, 1u);
  EndInputFrame();
  EXPECT_EQ(KeyStateTable[kEnter], 1);  // what the frame does after its Flip
  EXPECT_EQ(MouseButtonState, 1u);
  DXDispatch(nullptr);
  EXPECT_EQ(KeyStateTable[kEnter], 0);
  EXPECT_EQ(MouseButtonState, 0u);

  // Pressed in one read, let go of in the next, no frame between.
  fake::PushKey(kSpace, true);
  fake::SetMouseButton(1, true);
  DXDispatch(nullptr);
  fake::PushKey(kSpace, false);
  fake::SetMouseButton(1, false);
  DXDispatch(nullptr);
  EXPECT_EQ(KeyStateTable[kSpace], 1);
  EXPECT_EQ(MouseButtonState, 2u);
  EndInputFrame();
  DXDispatch(nullptr);
  EXPECT_EQ(KeyStateTable[kSpace], 0);
  EXPECT_EQ(MouseButtonState, 0u);

  // Seen by a frame: the release takes it away at once; a key pressed
  // again before the frame ends stays held after it.
  fake::PushKey(kSpace, true);
  fake::SetMouseButton(0, true);
  DXDispatch(nullptr);
  EndInputFrame();
  fake::PushKey(kSpace, false);
  fake::SetMouseButton(0, false);
  DXDispatch(nullptr);
  EXPECT_EQ(KeyStateTable[kSpace], 0);
  EXPECT_EQ(MouseButtonState, 0u);
  fake::PushKey(kEnter, true);
  fake::PushKey(kEnter, false);
  fake::PushKey(kEnter, true);
  DXDispatch(nullptr);
  EndInputFrame();
  DXDispatch(nullptr);
  EXPECT_EQ(KeyStateTable[kEnter], 1);
}

TEST_F(InputDispatchTest, HandlerRebindingTakesEffectForTheNextEvents) {
  OpenWindow();
  KeyDownHandler.Bind(&Rebind);
  platform::fake::PushKey(0x02, true);
  platform::fake::PushKey(0x03, true);
  DXDispatch(nullptr);
  EXPECT_EQ(g_log, (std::vector<std::string>{"rebind", "other 3"}));
}

TEST_F(InputDispatchTest, MouseMovesInsideTheClamp) {
  struct Case { int start; int motion; int expected; };
  const Case cases[] = {{630, 50, 639}, {10, -700, 0}, {100, 5, 105}};
  OpenWindow();
  for (const Case& c : cases) {
    MouseX = c.start;
    platform::fake::PushMouseMotion(c.motion, 0);
    DXDispatch(nullptr);
    EXPECT_EQ(MouseX, c.expected) << c.start << " + " << c.motion;
    EXPECT_EQ(MouseDeltaX, c.motion);
  }
  platform::fake::PushMouseMotion(0, 0, 120);
  platform::fake::SetMouseButton(1, true);
  DXDispatch(nullptr);
  EXPECT_EQ(MouseWheelDelta, 120);
  EXPECT_EQ(MouseButtonState, 2u);
}

TEST_F(InputDispatchTest, BeforeTheWindowOpensThePositionStaysAtZero) {
  CreateMouseDevice(0);
  InputWindowReady = true;  // clamp still all zero
  platform::fake::PushMouseMotion(300, 200);
  DXDispatch(nullptr);
  EXPECT_EQ(MouseX, 0);
  EXPECT_EQ(MouseY, 0);
}

TEST_F(InputDispatchTest, InactiveWindowReadsNoInput) {
  OpenWindow();
  InputWindowReady = false;
  KeyDownHandler.Bind(&LogDown);
  platform::fake::PushKey(0x10, true);
  DXDispatch(nullptr);
  EXPECT_TRUE(g_log.empty());
  InputWindowReady = true;
  DXDispatch(nullptr);
  EXPECT_EQ(g_log, (std::vector<std::string>{"down 16"}));
}

TEST_F(InputDispatchTest, LostDevicesAreReacquiredAndNeverSpin) {
  OpenWindow();
  KeyDownHandler.Bind(&LogDown);
  platform::fake::PushKey(0x10, true);
  platform::fake::FailKeyboardReads(kInputLost, 1);
  platform::fake::FailMouseReads(kInputLost, 1);
  platform::fake::PushMouseMotion(7, 0);
  DXDispatch(nullptr);
  EXPECT_EQ(g_log, (std::vector<std::string>{"down 16"}));
  EXPECT_EQ(MouseDeltaX, 7);

  // A device that stays lost is skipped for the pass.
  platform::fake::FailKeyboardReads(kInputLost, 1000);
  DXDispatch(nullptr);
  EXPECT_EQ(g_log.size(), 1u);
}

TEST_F(InputDispatchTest, OtherFailuresEndInTheDirectInputError) {
  OpenWindow();
  platform::fake::FailKeyboardReads(kInputLost, 1);
  platform::fake::FailKeyboardAcquires(kGeneric, 1);
  try {
    DXDispatch(nullptr);
    FAIL() << "expected the DirectInput exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Direct Input (DIERR_GENERIC) : DXDispatch, cannot acquire keyboard\n");
  }
  platform::fake::FailMouseReads(static_cast<int32_t>(0x8007ABCDu), 1);
  try {
    DXDispatch(nullptr);
    FAIL() << "expected the DirectInput exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Direct Input (0x8007ABCD) : DXDispatch, mouse handling\n");
  }
}

TEST_F(InputDispatchTest, MissingDevicesAreSkipped) {
  platform::fake::SetKeyboardPresent(false);
  platform::fake::SetMousePresent(false);
  OpenWindow();
  EXPECT_FALSE(Zentrik::KeyboardDevice.exists());
  platform::fake::PushKey(0x10, true);
  EXPECT_EQ(DXDispatch(nullptr), 0);
}

TEST_F(InputDispatchTest, ClosingTheWindowEndsTheProgramThroughTheExitCallback) {
  ResetFrameworkForTests();
  bool exited = false;
  ExitCallback.BindCallable([&exited](Framework*) { exited = true; });
  platform::fake::SetExitHandler([](int code) { throw ProcessEnded{code}; });
  OpenWindow();
  platform::fake::RequestClose();
  try {
    DXDispatch(nullptr);
    FAIL() << "the pass must end the program";
  } catch (const ProcessEnded& e) {
    EXPECT_EQ(e.code, 0);
  }
  EXPECT_TRUE(exited);
  ExitCallback.Clear();
  ResetFrameworkForTests();
}

TEST(FakeScript, TimedAndFrameEventsArriveWhenDue) {
  platform::fake::Use();
  platform::fake::Reset();
  platform::fake::SetAutoStep(0);
  Zentrik::ReleaseDirectInput();
  ResetInputState();
  std::string error;
  ASSERT_TRUE(platform::fake::LoadScript("t=1.0 key 0x01; frame=2 close", &error)) << error;
  EXPECT_FALSE(platform::fake::LoadScript("soon key 1", &error));
  CreateKeyboardDevice(0);
  InputWindowReady = true;
  std::vector<std::string> seen;
  KeyDownHandler.BindCallable([&seen](int) { seen.push_back("down"); });
  KeyUpHandler.BindCallable([&seen](int) { seen.push_back("up"); });
  auto* pump = platform::Get().messages;
  DXDispatch(nullptr);
  EXPECT_TRUE(seen.empty());
  platform::fake::SetTime(1.0);
  EXPECT_FALSE(pump->Pump());
  DXDispatch(nullptr);
  EXPECT_EQ(seen, (std::vector<std::string>{"down", "up"}));
  platform::fake::NotifyFramePresented();
  EXPECT_FALSE(pump->Pump());
  platform::fake::NotifyFramePresented();
  EXPECT_TRUE(pump->Pump());
  Zentrik::ReleaseDirectInput();
  ResetInputState();
}

}  // namespace
