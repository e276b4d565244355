// The input script on SDL; see sdl_input_script.h.
#include "platform/sdl/sdl_input_script.h"

#include "platform/input_script.h"
#include "platform/scripted_clock.h"
#include "platform/sdl/sdl_display.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_test_support.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <deque>
#include <vector>

namespace platform::sdl {
namespace {

// Sized to match ScriptedMouse::buttons, since Play and TakeScriptedMouse index both that array
// and pressed with it.
constexpr int kScriptMouseButtons = 4;
constexpr int kScriptJoystickButtons = 32;

// The one state that loading, playing and taking share. mouse.buttons holds which buttons are down
// now, while pressed latches a press until the next TakeScriptedMouse.
struct ScriptPlayer {
  bool loaded = false;
  bool started = false;
  bool joystickAttached = false;
  double start = 0.0;
  std::deque<InputScriptEvent> events;
  ScriptedMouse mouse;
  bool pressed[kScriptMouseButtons] = {};  // pressed since the last take
  int32_t rangeMin = -32768, rangeMax = 32767;
};

// Allocated once and never deleted, so it stays usable while other statics are destroyed at
// program end.
ScriptPlayer& Player() {
  static ScriptPlayer* player = new ScriptPlayer();
  return *player;
}

bool UsesJoystick(const std::deque<InputScriptEvent>& events) {
  for (const InputScriptEvent& e : events)
    if (e.action == "joyaxis" || e.action == "joybutton") return true;
  return false;
}

void AttachJoystickIfUsed(ScriptPlayer& p) {
  // Does nothing once a controller is attached, so loading another script reuses the one already
  // there.
  if (p.joystickAttached || !UsesJoystick(p.events)) return;
  // A scripted run plays to a window that may never get the focus (an
  // offscreen one never does): the controller is heard all the same.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  if (!testing::InitInputSubsystems() || !testing::AttachVirtualJoystick()) {
    std::fprintf(stderr, "input script: no virtual controller here (%s); joystick entries are left out\n",
                 SDL_GetError());
    return;
  }
  p.joystickAttached = true;
}

void Load(ScriptPlayer& p) {
  // Set before anything can fail, so that an absent or malformed script is not read again at each
  // pump.
  p.loaded = true;
  const std::string text = EnvironmentInputScript("input script");
  if (text.empty()) return;
  std::vector<InputScriptEvent> events;
  std::string error;
  if (!ParseInputScript(text, &events, &error)) {
    std::fprintf(stderr, "input script: %s\n", error.c_str());
    return;
  }
  p.events.assign(events.begin(), events.end());
  AttachJoystickIfUsed(p);
}

// A value in the game's axis range as SDL's -32768..32767, rounded so that
// the joystick read maps it back to the same value.
int16_t SdlAxisValue(const ScriptPlayer& p, long value) {
  const double span = double(p.rangeMax) - p.rangeMin;
  // An empty or reversed range reads as centre, which also avoids dividing by zero.
  if (span <= 0) return 0;
  // With a range of -1000..1000, 500 gives 1500 * 65535 / 2000 = 49151.25, rounded to 49151, less
  // 32768 = 16383. The ends -1000 and 1000 give -32768 and 32767.
  const double v = std::round((double(value) - p.rangeMin) * 65535.0 / span) - 32768.0;
  // Clamped because a script value may lie outside the range, and converting a double that int16_t
  // cannot hold is undefined.
  return static_cast<int16_t>(v < -32768.0 ? -32768.0 : (v > 32767.0 ? 32767.0 : v));
}

// Carries out one entry that has come due. An entry with missing arguments or a number that does
// not parse is dropped silently.
void Play(ScriptPlayer& p, const InputScriptEvent& e) {
  long a = 0, b = 0, c = 0;
  const std::vector<std::string>& args = e.args;
  if (e.action == "key" || e.action == "keydown" || e.action == "keyup") {
    if (args.empty() || !ParseScriptNumber(args[0], a)) return;
    if (e.action != "keyup") PushDirectInputKey(static_cast<uint8_t>(a), true);
    // "key" passes both tests and so queues a press and a release back to back; "keydown" leaves
    // the key down until a "keyup" entry.
    if (e.action != "keydown") PushDirectInputKey(static_cast<uint8_t>(a), false);
  } else if (e.action == "mouse") {
    if (args.size() < 2 || !ParseScriptNumber(args[0], a) || !ParseScriptNumber(args[1], b)) return;
    // The wheel is optional: a bad third number counts as 0 and the motion still applies.
    if (args.size() >= 3 && !ParseScriptNumber(args[2], c)) c = 0;
    // Added up rather than assigned, so several entries between two reads give their sum.
    p.mouse.dx += static_cast<int32_t>(a);
    p.mouse.dy += static_cast<int32_t>(b);
    p.mouse.wheel += static_cast<int32_t>(c);
  } else if (e.action == "button") {
    if (args.size() >= 2 && ParseScriptNumber(args[0], a) && a >= 0 && a < kScriptMouseButtons) {
      p.mouse.buttons[a] = args[1] == "down";
      // A release does not clear the latch; only TakeScriptedMouse does.
      if (p.mouse.buttons[a]) p.pressed[a] = true;
    }
  } else if (e.action == "joyaxis") {
    if (!p.joystickAttached || args.size() < 2 || !ParseScriptNumber(args[0], a) || !ParseScriptNumber(args[1], b))
      return;
    // Converted when played, with the range in force at that moment, so SetScriptJoystickRange has
    // to come before the entry is due.
    testing::SetVirtualAxis(0, SdlAxisValue(p, a));
    testing::SetVirtualAxis(1, SdlAxisValue(p, b));
  } else if (e.action == "joybutton") {
    if (p.joystickAttached && args.size() >= 2 && ParseScriptNumber(args[0], a) && a >= 0 &&
        a < kScriptJoystickButtons)
      testing::SetVirtualButton(static_cast<int>(a), args[1] == "down");
  } else if (e.action == "close") {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  }
}

}  // namespace

void PrepareScriptDevices() {
  ScriptPlayer& p = Player();
  if (!p.loaded) Load(p);
}

void PlayDueScriptEvents() {
  ScriptPlayer& p = Player();
  if (!p.loaded) Load(p);
  // "t=" counts the scripted clock's time when the game runs by it, else
  // real time.
  const ScriptedClock* scripted = ScriptedClockIfScripted();
  const double now = scripted ? scripted->Seconds() : static_cast<double>(SDL_GetTicks64()) / 1000.0;
  if (!p.started) {
    p.started = true;
    p.start = now;
  }
  const double seconds = now - p.start;
  while (!p.events.empty()) {
    const InputScriptEvent& e = p.events.front();
    const bool due = e.byFrame ? PresentedFrames() >= e.frame : seconds >= e.time;
    // Entries play strictly in queue order: one that is not due holds back those behind it, even
    // if their own time or frame has come.
    if (!due) break;
    // Copied because pop_front destroys the entry that e refers to.
    const InputScriptEvent copy = e;
    p.events.pop_front();
    Play(p, copy);
  }
}

ScriptedMouse TakeScriptedMouse() {
  ScriptPlayer& p = Player();
  ScriptedMouse taken = p.mouse;
  for (int i = 0; i < kScriptMouseButtons; ++i) {
    taken.buttons[i] = taken.buttons[i] || p.pressed[i];
    p.pressed[i] = false;
  }
  // Only the motion is cleared; p.mouse.buttons stays, so a held button reads as down on every
  // take until its release plays.
  p.mouse.dx = p.mouse.dy = p.mouse.wheel = 0;
  return taken;
}

void SetScriptJoystickRange(int32_t minimum, int32_t maximum) {
  Player().rangeMin = minimum;
  Player().rangeMax = maximum;
}

bool LoadInputScript(const std::string& text, std::string* error) {
  std::vector<InputScriptEvent> events;
  // Parsed into a local list first, so a malformed text leaves the current script and its clock
  // untouched.
  if (!ParseInputScript(text, &events, error)) return false;
  ScriptPlayer& p = Player();
  p.loaded = true;
  p.started = false;
  p.events.assign(events.begin(), events.end());
  AttachJoystickIfUsed(p);
  return true;
}

void ResetInputScript() {
  ScriptPlayer& p = Player();
  // Has to come before the assignment below, which forgets that a controller was attached.
  if (p.joystickAttached) testing::DetachVirtualJoystick();
  // The axis range is carried over because it comes from SetScriptJoystickRange, not from the
  // script.
  const int32_t rangeMin = p.rangeMin, rangeMax = p.rangeMax;
  p = ScriptPlayer();
  p.loaded = true;  // the environment's script is read once
  p.rangeMin = rangeMin;
  p.rangeMax = rangeMax;
}

}  // namespace platform::sdl
