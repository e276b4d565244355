/*
 * Plays the part of the keyboard, mouse, joystick and message pump from one shared InputState. The
 * free functions write that state; FakeInput and FakeMessagePump read it. Device reads and pumps
 * first call ApplyDueEvents, which turns the script entries now due into calls of the same free
 * functions, so scripted and test-made input take one path. A switched-on failure is looked at
 * after that, so script entries are used up even by a read that fails. The state has no lock.
 */
#include "platform/fake/fake_input.h"

#include "platform/fake/fake_platform.h"
#include "platform/input_script.h"
#include "platform/platform.h"
#include "platform/scripted_clock.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <utility>
#include <sstream>
#include <vector>

namespace platform::fake {
namespace {

using ScriptEvent = platform::InputScriptEvent;

// Each failure is a pair: the code to answer and how many calls still get it. Keys wait in a queue
// until read, while mouse motion adds up in `mouse` between reads.
struct InputState {
  bool keyboardPresent = true, mousePresent = true, joystickPresent = false;
  bool keyboardAcquired = false, mouseAcquired = false, joystickOpen = false;
  std::deque<KeyEvent> keys;
  MouseStateRecord mouse;
  bool buttonPressed[4] = {};  // pressed since the last mouse read
  JoystickStateRecord joystick;
  int32_t keyboardFail = 0, mouseFail = 0, joystickFail = 0, keyboardAcquireFail = 0;
  int keyboardFailTimes = 0, mouseFailTimes = 0, joystickFailTimes = 0, keyboardAcquireFailTimes = 0;
  bool closeRequested = false;
  int frames = 0;
  bool scriptLoaded = false;
  std::deque<ScriptEvent> script;
  std::map<uint8_t, char32_t> layout;
};

// Made on first use and never destroyed, so it can still be used while statics are torn down.
// ResetInput overwrites the object in place.
InputState& I() {
  static InputState* s = new InputState();
  return *s;
}

bool ParseCode(const std::string& s, long& out) { return platform::ParseScriptNumber(s, out); }

// The flag is set before parsing, so a malformed script is reported once and not tried again at
// each read. A script loaded earlier by a test sets the flag too, and the environment's is then
// not read.
void LoadEnvironmentScript() {
  InputState& st = I();
  if (st.scriptLoaded) return;
  st.scriptLoaded = true;
  const std::string text = platform::EnvironmentInputScript("fake script");
  if (text.empty()) return;
  std::string error;
  if (!LoadScript(text, &error)) std::fprintf(stderr, "fake script: %s\n", error.c_str());
  st.scriptLoaded = true;
}

// Entries with missing or unreadable arguments are dropped without a message. "key" passes both
// tests below and so pushes a press and then a release. For buttons, a second word other than
// "down" means released.
void Apply(const ScriptEvent& e) {
  long a = 0, b = 0, c = 0;
  const auto& args = e.args;
  if (e.action == "keydown" || e.action == "keyup" || e.action == "key") {
    if (args.empty() || !ParseCode(args[0], a)) return;
    if (e.action != "keyup") PushKey(static_cast<uint8_t>(a), true);
    if (e.action != "keydown") PushKey(static_cast<uint8_t>(a), false);
  } else if (e.action == "mouse") {
    if (args.size() >= 2 && ParseCode(args[0], a) && ParseCode(args[1], b)) {
      // The wheel is optional; without it c stays 0.
      if (args.size() >= 3) ParseCode(args[2], c);
      PushMouseMotion(a, b, c);
    }
  } else if (e.action == "button") {
    if (args.size() >= 2 && ParseCode(args[0], a)) SetMouseButton(a, args[1] == "down");
  } else if (e.action == "joyaxis") {
    if (args.size() >= 2 && ParseCode(args[0], a) && ParseCode(args[1], b)) SetJoystickAxes(a, b);
  } else if (e.action == "joybutton") {
    if (args.size() >= 2 && ParseCode(args[0], a)) SetJoystickButton(a, args[1] == "down");
  } else if (e.action == "close") {
    RequestClose();
  }
}

// Moves every script entry whose time or frame has come into the devices.
void ApplyDueEvents() {
  LoadEnvironmentScript();
  InputState& st = I();
  // A scripted run of the game keeps its time on the scripted clock.
  const platform::ScriptedClock* scripted = platform::ScriptedClockIfScripted();
  // Time() reads the fake clock without stepping it, so looking for due events doesn't move time
  // on.
  const double now = scripted ? scripted->Seconds() : Time();
  // Stops at the first entry not yet due, so entries fire in queue order: a "frame=2" entry queued
  // behind a "t=5" one waits for the five seconds even if frame 2 has passed.
  while (!st.script.empty()) {
    const ScriptEvent& e = st.script.front();
    bool due = e.byFrame ? st.frames >= e.frame : now >= e.time;
    if (!due) break;
    // e refers to the queue's front and dies with pop_front, so the entry is copied first.
    ScriptEvent copy = e;
    st.script.pop_front();
    Apply(copy);
  }
}

// Uses up one of the failures left and gives its code. With none left it returns false and leaves
// *out unset, so callers read it only on true.
bool TakeFailure(int32_t& code, int& times, int32_t* out) {
  if (times <= 0) return false;
  --times;
  *out = code;
  return true;
}

class FakeInput final : public Input {
 public:
  std::vector<InputDeviceInfo> Devices() override {
    std::vector<InputDeviceInfo> d;
    if (I().mousePresent) d.push_back({InputDeviceKind::Mouse, "Fake Mouse", "Fake Mouse"});
    if (I().keyboardPresent) d.push_back({InputDeviceKind::Keyboard, "Fake Keyboard", "Fake Keyboard"});
    if (I().joystickPresent) d.push_back({InputDeviceKind::Joystick, "Fake Joystick", "Fake Joystick"});
    return d;
  }
  // Acquiring twice is no error: the second call answers kFalse. A failed acquire leaves the
  // acquired state as it was.
  int32_t AcquireKeyboard() override {
    int32_t code;
    if (TakeFailure(I().keyboardAcquireFail, I().keyboardAcquireFailTimes, &code)) return code;
    bool was = I().keyboardAcquired;
    I().keyboardAcquired = true;
    return was ? input::kFalse : input::kOk;
  }
  void UnacquireKeyboard() override { I().keyboardAcquired = false; }
  int32_t ReadKeyboard(KeyEvent* out, int max, int* count) override {
    *count = 0;
    ApplyDueEvents();
    int32_t code;
    if (TakeFailure(I().keyboardFail, I().keyboardFailTimes, &code)) {
      // These two codes also drop the acquisition. Once the failures are used up, reads go on
      // answering kNotAcquired until the caller acquires the keyboard again; the queued keys are
      // kept meanwhile.
      if (code == input::kInputLost || code == input::kNotAcquired) I().keyboardAcquired = false;
      return code;
    }
    if (!I().keyboardAcquired) return input::kNotAcquired;
    // Takes the oldest keys first; those beyond max stay for the next read.
    while (*count < max && !I().keys.empty()) {
      out[(*count)++] = I().keys.front();
      I().keys.pop_front();
    }
    return input::kOk;
  }
  int32_t AcquireMouse(bool) override {
    bool was = I().mouseAcquired;
    I().mouseAcquired = true;
    return was ? input::kFalse : input::kOk;
  }
  void UnacquireMouse() override { I().mouseAcquired = false; }
  int32_t ReadMouse(MouseStateRecord* state) override {
    *state = MouseStateRecord{};
    ApplyDueEvents();
    int32_t code;
    if (TakeFailure(I().mouseFail, I().mouseFailTimes, &code)) {
      if (code == input::kInputLost || code == input::kNotAcquired) I().mouseAcquired = false;
      return code;
    }
    if (!I().mouseAcquired) return input::kNotAcquired;
    *state = I().mouse;
    // Only the motion is cleared; a button held down stays set in later reads.
    I().mouse.x = I().mouse.y = I().mouse.z = 0;  // motion is relative
    // A button pressed and let go of since the last read reads as pressed.
    for (int i = 0; i < 4; ++i) {
      // Button 0 set down and then up before a read has buttons[0] at 0 but buttonPressed[0] true:
      // this read gives 0x80, the next one 0.
      if (I().buttonPressed[i]) state->buttons[i] = 0x80;
      I().buttonPressed[i] = false;
    }
    return input::kOk;
  }
  // Presence is looked at only here, so taking the joystick away later doesn't close one already
  // open.
  bool OpenJoystick() override {
    I().joystickOpen = I().joystickPresent;
    return I().joystickOpen;
  }
  void SetJoystickRange(int32_t, int32_t) override {}
  int32_t AcquireJoystick() override { return I().joystickOpen ? input::kOk : input::kGeneric; }
  int32_t ReadJoystick(JoystickStateRecord* state) override {
    *state = JoystickStateRecord{};
    ApplyDueEvents();
    int32_t code;
    // Unlike the other two devices, the joystick stays open whatever code the failure gives.
    if (TakeFailure(I().joystickFail, I().joystickFailTimes, &code)) return code;
    if (!I().joystickOpen) return input::kNotAcquired;
    *state = I().joystick;
    return input::kOk;
  }
  void CloseJoystick() override { I().joystickOpen = false; }
  char32_t KeyCharacter(uint8_t code) override {
    const auto it = I().layout.find(code);
    return it == I().layout.end() ? 0 : it->second;
  }
};

class FakeMessagePump final : public MessagePump {
 public:
  // Reports each close request once: the flag is cleared as it is read, and requests made between
  // two pumps count as one.
  bool Pump() override {
    ApplyDueEvents();
    bool quit = I().closeRequested;
    I().closeRequested = false;
    return quit;
  }
};

}  // namespace

Input& FakeInputInstance() {
  static FakeInput input;
  return input;
}

MessagePump& FakeMessagePumpInstance() {
  static FakeMessagePump pump;
  return pump;
}

void PushKey(uint8_t code, bool down) { I().keys.push_back({code, static_cast<uint8_t>(down ? 0x80 : 0)}); }
void PushMouseMotion(int32_t dx, int32_t dy, int32_t wheel) {
  I().mouse.x += dx;
  I().mouse.y += dy;
  I().mouse.z += wheel;
}
void SetMouseButton(int button, bool down) {
  if (button < 0 || button >= 4) return;
  I().mouse.buttons[button] = down ? 0x80 : 0;
  // Only a press is noted; the release must not clear it, or a quick click would be lost to the
  // next read.
  if (down) I().buttonPressed[button] = true;
}
void SetKeyboardPresent(bool present) { I().keyboardPresent = present; }
void SetMousePresent(bool present) { I().mousePresent = present; }
void SetJoystickPresent(bool present) { I().joystickPresent = present; }
void SetJoystickAxes(int32_t x, int32_t y) {
  I().joystick.x = x;
  I().joystick.y = y;
}
void SetJoystickButton(int button, bool down) {
  if (button >= 0 && button < 32) I().joystick.buttons[button] = down ? 0x80 : 0;
}
void FailKeyboardReads(int32_t code, int times) {
  I().keyboardFail = code;
  I().keyboardFailTimes = times;
}
void FailMouseReads(int32_t code, int times) {
  I().mouseFail = code;
  I().mouseFailTimes = times;
}
void FailJoystickReads(int32_t code, int times) {
  I().joystickFail = code;
  I().joystickFailTimes = times;
}
void FailKeyboardAcquires(int32_t code, int times) {
  I().keyboardAcquireFail = code;
  I().keyboardAcquireFailTimes = times;
}
void RequestClose() { I().closeRequested = true; }
void NotifyFramePresented() { ++I().frames; }
int PresentedFrames() { return I().frames; }

// Parses into a local list first, so a malformed script leaves the queue untouched. A good one is
// added behind the entries still waiting.
bool LoadScript(const std::string& text, std::string* error) {
  std::vector<ScriptEvent> events;
  if (!platform::ParseInputScript(text, &events, error)) return false;
  I().scriptLoaded = true;
  for (auto& e : events) I().script.push_back(e);
  return true;
}

void SetKeyboardLayout(std::map<uint8_t, char32_t> layout) { I().layout = std::move(layout); }

// Also drops the waiting script entries, the frame count and the layout.
void ResetInput() {
  bool loaded = I().scriptLoaded;
  I() = InputState{};
  I().scriptLoaded = loaded;  // the environment's script is read once
}

}  // namespace platform::fake
