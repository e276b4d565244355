/*
 * Turns SDL events and device state into DirectInput style records for keyboard, mouse and
 * joystick. Events come in by two ways that meet in Keep: the message pump empties the whole queue
 * and passes on the input events, while the keyboard and mouse reads take just their own event
 * types from it. Keep stores keys, wheel steps and button presses only while the device is
 * acquired, and the next read hands them over and clears them. Scripted input is mixed in as
 * queued events and as extra mouse movement.
 */
#include "platform/sdl/sdl_input.h"

#include "platform/sdl/sdl_input_script.h"

#include <algorithm>
#include <array>

namespace platform::sdl {
namespace {

// The most key events kept between two reads; later ones are dropped and reported as an overflow.
constexpr size_t kKeyboardBufferSize = 256;

// Pairs an SDL scancode with its DirectInput code. Two scancodes may share a code, as the
// backslash and non-US hash keys share 0x2B.
struct ScancodeMap {
  SDL_Scancode scancode;
  uint8_t dik;
};

// The whole keyboard; left and right modifiers apart.
constexpr ScancodeMap kScancodes[] = {
    {SDL_SCANCODE_ESCAPE, 0x01}, {SDL_SCANCODE_1, 0x02}, {SDL_SCANCODE_2, 0x03},
    {SDL_SCANCODE_3, 0x04}, {SDL_SCANCODE_4, 0x05}, {SDL_SCANCODE_5, 0x06},
    {SDL_SCANCODE_6, 0x07}, {SDL_SCANCODE_7, 0x08}, {SDL_SCANCODE_8, 0x09},
    {SDL_SCANCODE_9, 0x0A}, {SDL_SCANCODE_0, 0x0B}, {SDL_SCANCODE_MINUS, 0x0C},
    {SDL_SCANCODE_EQUALS, 0x0D}, {SDL_SCANCODE_BACKSPACE, 0x0E}, {SDL_SCANCODE_TAB, 0x0F},
    {SDL_SCANCODE_Q, 0x10}, {SDL_SCANCODE_W, 0x11}, {SDL_SCANCODE_E, 0x12},
    {SDL_SCANCODE_R, 0x13}, {SDL_SCANCODE_T, 0x14}, {SDL_SCANCODE_Y, 0x15},
    {SDL_SCANCODE_U, 0x16}, {SDL_SCANCODE_I, 0x17}, {SDL_SCANCODE_O, 0x18},
    {SDL_SCANCODE_P, 0x19}, {SDL_SCANCODE_LEFTBRACKET, 0x1A}, {SDL_SCANCODE_RIGHTBRACKET, 0x1B},
    {SDL_SCANCODE_RETURN, 0x1C}, {SDL_SCANCODE_LCTRL, 0x1D}, {SDL_SCANCODE_A, 0x1E},
    {SDL_SCANCODE_S, 0x1F}, {SDL_SCANCODE_D, 0x20}, {SDL_SCANCODE_F, 0x21},
    {SDL_SCANCODE_G, 0x22}, {SDL_SCANCODE_H, 0x23}, {SDL_SCANCODE_J, 0x24},
    {SDL_SCANCODE_K, 0x25}, {SDL_SCANCODE_L, 0x26}, {SDL_SCANCODE_SEMICOLON, 0x27},
    {SDL_SCANCODE_APOSTROPHE, 0x28}, {SDL_SCANCODE_GRAVE, 0x29}, {SDL_SCANCODE_LSHIFT, 0x2A},
    {SDL_SCANCODE_BACKSLASH, 0x2B}, {SDL_SCANCODE_NONUSHASH, 0x2B}, {SDL_SCANCODE_Z, 0x2C},
    {SDL_SCANCODE_X, 0x2D}, {SDL_SCANCODE_C, 0x2E}, {SDL_SCANCODE_V, 0x2F},
    {SDL_SCANCODE_B, 0x30}, {SDL_SCANCODE_N, 0x31}, {SDL_SCANCODE_M, 0x32},
    {SDL_SCANCODE_COMMA, 0x33}, {SDL_SCANCODE_PERIOD, 0x34}, {SDL_SCANCODE_SLASH, 0x35},
    {SDL_SCANCODE_RSHIFT, 0x36}, {SDL_SCANCODE_KP_MULTIPLY, 0x37}, {SDL_SCANCODE_LALT, 0x38},
    {SDL_SCANCODE_SPACE, 0x39}, {SDL_SCANCODE_CAPSLOCK, 0x3A}, {SDL_SCANCODE_F1, 0x3B},
    {SDL_SCANCODE_F2, 0x3C}, {SDL_SCANCODE_F3, 0x3D}, {SDL_SCANCODE_F4, 0x3E},
    {SDL_SCANCODE_F5, 0x3F}, {SDL_SCANCODE_F6, 0x40}, {SDL_SCANCODE_F7, 0x41},
    {SDL_SCANCODE_F8, 0x42}, {SDL_SCANCODE_F9, 0x43}, {SDL_SCANCODE_F10, 0x44},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x45}, {SDL_SCANCODE_SCROLLLOCK, 0x46},
    {SDL_SCANCODE_KP_7, 0x47}, {SDL_SCANCODE_KP_8, 0x48}, {SDL_SCANCODE_KP_9, 0x49},
    {SDL_SCANCODE_KP_MINUS, 0x4A}, {SDL_SCANCODE_KP_4, 0x4B}, {SDL_SCANCODE_KP_5, 0x4C},
    {SDL_SCANCODE_KP_6, 0x4D}, {SDL_SCANCODE_KP_PLUS, 0x4E}, {SDL_SCANCODE_KP_1, 0x4F},
    {SDL_SCANCODE_KP_2, 0x50}, {SDL_SCANCODE_KP_3, 0x51}, {SDL_SCANCODE_KP_0, 0x52},
    {SDL_SCANCODE_KP_PERIOD, 0x53}, {SDL_SCANCODE_NONUSBACKSLASH, 0x56},
    {SDL_SCANCODE_F11, 0x57}, {SDL_SCANCODE_F12, 0x58}, {SDL_SCANCODE_F13, 0x64},
    {SDL_SCANCODE_F14, 0x65}, {SDL_SCANCODE_F15, 0x66}, {SDL_SCANCODE_LANG3, 0x70},
    {SDL_SCANCODE_INTERNATIONAL4, 0x79}, {SDL_SCANCODE_INTERNATIONAL5, 0x7B},
    {SDL_SCANCODE_INTERNATIONAL3, 0x7D}, {SDL_SCANCODE_KP_EQUALS, 0x8D},
    {SDL_SCANCODE_KP_ENTER, 0x9C}, {SDL_SCANCODE_RCTRL, 0x9D}, {SDL_SCANCODE_KP_COMMA, 0xB3},
    {SDL_SCANCODE_KP_DIVIDE, 0xB5}, {SDL_SCANCODE_PRINTSCREEN, 0xB7},
    {SDL_SCANCODE_SYSREQ, 0xB7}, {SDL_SCANCODE_RALT, 0xB8}, {SDL_SCANCODE_PAUSE, 0xC5},
    {SDL_SCANCODE_HOME, 0xC7}, {SDL_SCANCODE_UP, 0xC8}, {SDL_SCANCODE_PAGEUP, 0xC9},
    {SDL_SCANCODE_LEFT, 0xCB}, {SDL_SCANCODE_RIGHT, 0xCD}, {SDL_SCANCODE_END, 0xCF},
    {SDL_SCANCODE_DOWN, 0xD0}, {SDL_SCANCODE_PAGEDOWN, 0xD1}, {SDL_SCANCODE_INSERT, 0xD2},
    {SDL_SCANCODE_DELETE, 0xD3}, {SDL_SCANCODE_LGUI, 0xDB}, {SDL_SCANCODE_RGUI, 0xDC},
    {SDL_SCANCODE_APPLICATION, 0xDD},
};

std::function<void(const SDL_Event&)>& WindowEventHandler() {
  // Holds an empty function until SetWindowEventHandler is called, which is why Pump tests it
  // before calling.
  static std::function<void(const SDL_Event&)> handler;
  return handler;
}

// The mouse record's button of an SDL button (left, right, middle, first
// extra), -1 for the others.
int MouseButtonIndex(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1: return 3;
    default: return -1;
  }
}

bool EnsureSubsystem(Uint32 flags) {
  // SDL_WasInit returns those of the asked subsystems that run, so equality means that all of them
  // do.
  if (SDL_WasInit(flags) == flags) return true;
  return SDL_InitSubSystem(flags) == 0;
}

}  // namespace

uint8_t DirectInputCodeOf(SDL_Scancode scancode) {
  // Built once, on the first call. Scancodes missing from kScancodes stay 0, which callers read as
  // "no code".
  static const auto table = [] {
    std::array<uint8_t, SDL_NUM_SCANCODES> t{};
    for (const ScancodeMap& m : kScancodes) t[m.scancode] = m.dik;
    return t;
  }();
  // The scancode comes from an event and indexes an array, so values outside it are answered with
  // 0.
  return (scancode >= 0 && scancode < SDL_NUM_SCANCODES) ? table[scancode] : 0;
}

std::vector<InputDeviceInfo> SdlInput::Devices() {
  // A desktop always has a system keyboard and mouse; joysticks as attached.
  std::vector<InputDeviceInfo> devices;
  devices.push_back({InputDeviceKind::Mouse, "Mouse", "Mouse"});
  devices.push_back({InputDeviceKind::Keyboard, "Keyboard", "Keyboard"});
  PrepareScriptDevices();
  if (EnsureSubsystem(SDL_INIT_JOYSTICK)) {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      const char* name = SDL_JoystickNameForIndex(i);
      // SDL may have no name for a joystick and then returns null, which a std::string cannot be
      // made from.
      devices.push_back({InputDeviceKind::Joystick, name ? name : "Joystick", name ? name : "Joystick"});
    }
  }
  return devices;
}

int32_t SdlInput::AcquireKeyboard() {
  if (!EnsureSubsystem(SDL_INIT_EVENTS)) return input::kGeneric;
  // Only the first acquire empties the kept keys. A repeated one answers kFalse and leaves keys
  // that still wait for a read.
  if (!keyboardAcquired_) {
    keyboardAcquired_ = true;
    keys_.clear();
    return input::kOk;
  }
  return input::kFalse;
}

// Looks for the lowest scancode with this code and queues a key event for it, which then takes the
// same way as a real key. For 0x2B that is the backslash key.
bool PushDirectInputKey(uint8_t code, bool down) {
  for (int s = 0; s < SDL_NUM_SCANCODES; ++s) {
    if (DirectInputCodeOf(static_cast<SDL_Scancode>(s)) != code) continue;
    // Zeroed, so the repeat field is 0 and Keep does not drop the event as a repeat. The key
    // symbol stays 0 too: only readers of the scancode can tell the key.
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = static_cast<SDL_Scancode>(s);
    // SDL_PushEvent gives 1 when the event is queued, 0 when a filter drops it and a negative
    // number on failure.
    return SDL_PushEvent(&e) == 1;
  }
  return false;
}

char32_t SdlInput::KeyCharacter(uint8_t code) {
  // SDL's key of the scancode is the character it types in the current
  // layout when printable; other keys carry the scancode mask.
  for (int s = 0; s < SDL_NUM_SCANCODES; ++s) {
    // Code 0 is skipped because it would match the first scancode that has no code.
    if (!code || DirectInputCodeOf(static_cast<SDL_Scancode>(s)) != code) continue;
    const SDL_Keycode key = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(s));
    // Space, control characters and delete count as not printable here. F1 is 0x4000003A in SDL,
    // carries the scancode mask and gives 0, while the A key on a US layout gives 0x61.
    if (key <= 0x20 || key == 0x7F || (key & SDLK_SCANCODE_MASK) || key > 0x10FFFF) return 0;
    return static_cast<char32_t>(key);
  }
  return 0;
}

void SdlInput::UnacquireKeyboard() {
  keyboardAcquired_ = false;
  keys_.clear();
}

// Takes one event from either the pump or a read. What arrives for a device that is not acquired
// is lost, not saved for later.
void SdlInput::Keep(const SDL_Event& e) {
  if (e.type == SDL_MOUSEWHEEL) {
    if (mouseAcquired_) wheel_ += e.wheel.y * 120;  // one notch = 120
    return;
  }
  if (e.type == SDL_MOUSEBUTTONDOWN) {
    const int index = MouseButtonIndex(e.button.button);
    // Remembers the press even if the button is up again before the next read. The index test
    // keeps buttons without a place in the record from writing outside the array.
    if (mouseAcquired_ && index >= 0) pressed_[index] = true;
    return;
  }
  if (!keyboardAcquired_ || (e.type != SDL_KEYDOWN && e.type != SDL_KEYUP)) return;
  const SDL_KeyboardEvent& k = e.key;
  if (k.repeat) return;  // one event per press and one per release
  uint8_t code = DirectInputCodeOf(k.keysym.scancode);
  if (!code) return;
  // When the buffer is full the newest event is dropped and the older ones keep their order; the
  // next read reports it.
  if (keys_.size() >= kKeyboardBufferSize) {
    overflow_ = true;
    return;
  }
  // The high bit marks a press, and 0 marks a release.
  keys_.push_back({code, static_cast<uint8_t>(k.state == SDL_PRESSED ? 0x80 : 0)});
}

void SdlInput::TakeKeyboardEvents() {
  SDL_PumpEvents();
  SDL_Event events[64];
  int n;
  // Takes only the key events, in batches of 64 until none is left; the other events stay queued
  // for the message pump.
  while ((n = SDL_PeepEvents(events, 64, SDL_GETEVENT, SDL_KEYDOWN, SDL_KEYUP)) > 0)
    for (int i = 0; i < n; ++i) Keep(events[i]);
}

int32_t SdlInput::ReadKeyboard(KeyEvent* out, int max, int* count) {
  *count = 0;
  if (!keyboardAcquired_) return input::kNotAcquired;
  TakeKeyboardEvents();
  // Events beyond max stay in keys_ for the next read.
  while (*count < max && !keys_.empty()) {
    out[(*count)++] = keys_.front();
    keys_.pop_front();
  }
  // An overflow is reported once and then forgotten. The events copied to out are valid in that
  // case too.
  bool overflowed = overflow_;
  overflow_ = false;
  return overflowed ? input::kBufferOverflow : input::kOk;
}

int32_t SdlInput::AcquireMouse(bool exclusive) {
  if (!EnsureSubsystem(SDL_INIT_EVENTS)) return input::kGeneric;
  // A second acquire changes nothing, so its exclusive argument has no effect until the mouse is
  // released.
  if (mouseAcquired_) return input::kFalse;
  mouseAcquired_ = true;
  wheel_ = 0;
  for (bool& p : pressed_) p = false;
  if (exclusive) SDL_SetRelativeMouseMode(SDL_TRUE);
  int dx, dy;
  // SDL measures motion since the last such call, so this one throws away what was moved before
  // the acquire.
  SDL_GetRelativeMouseState(&dx, &dy);  // start from no motion
  return input::kOk;
}

void SdlInput::UnacquireMouse() {
  // Only an acquired mouse can have been put into relative mode here, so otherwise SDL's mode is
  // left alone.
  if (mouseAcquired_) SDL_SetRelativeMouseMode(SDL_FALSE);
  mouseAcquired_ = false;
  wheel_ = 0;
  for (bool& p : pressed_) p = false;
}

int32_t SdlInput::ReadMouse(MouseStateRecord* state) {
  *state = MouseStateRecord{};
  if (!mouseAcquired_) return input::kNotAcquired;
  SDL_PumpEvents();
  SDL_Event events[32];
  int n;
  // The range covers button presses, releases and the wheel. Keep ignores the releases, and motion
  // events stay in the queue because movement is read from SDL's counters below.
  while ((n = SDL_PeepEvents(events, 32, SDL_GETEVENT, SDL_MOUSEBUTTONDOWN, SDL_MOUSEWHEEL)) > 0)
    for (int i = 0; i < n; ++i) Keep(events[i]);
  state->z = wheel_;
  // The wheel value is the turn since the last read, so it starts again at 0.
  wheel_ = 0;
  int dx = 0, dy = 0;
  Uint32 buttons = SDL_GetRelativeMouseState(&dx, &dy);
  const ScriptedMouse scripted = TakeScriptedMouse();
  state->x = dx + scripted.dx;
  state->y = dy + scripted.dy;
  state->z += scripted.wheel;
  // In the order of MouseButtonIndex, so that masks, pressed_ and the record's buttons mean the
  // same button at each index.
  const Uint32 masks[4] = {SDL_BUTTON_LMASK, SDL_BUTTON_RMASK, SDL_BUTTON_MMASK, SDL_BUTTON_X1MASK};
  for (int i = 0; i < 4; ++i) {
    // A click that began and ended between two reads is no longer in SDL's state, but pressed_
    // shows it as 0x80 in this read; the next read gives 0.
    state->buttons[i] = ((buttons & masks[i]) || pressed_[i] || scripted.buttons[i]) ? 0x80 : 0;
    pressed_[i] = false;
  }
  return input::kOk;
}

bool SdlInput::OpenJoystick() {
  // An open joystick is kept, so repeated calls do not open it again. Only the first joystick,
  // number 0, is used.
  if (joystick_) return true;
  PrepareScriptDevices();
  if (!EnsureSubsystem(SDL_INIT_JOYSTICK)) return false;
  if (SDL_NumJoysticks() < 1) return false;
  joystick_ = SDL_JoystickOpen(0);
  return joystick_ != nullptr;
}

void SdlInput::SetJoystickRange(int32_t minimum, int32_t maximum) {
  rangeMin_ = minimum;
  rangeMax_ = maximum;
  SetScriptJoystickRange(minimum, maximum);
}

int32_t SdlInput::AcquireJoystick() {
  if (!joystick_) return input::kGeneric;
  // After a disconnect the handle stays open; CloseJoystick must run before OpenJoystick will look
  // for a device again.
  return SDL_JoystickGetAttached(joystick_) ? input::kOk : input::kInputLost;
}

int32_t SdlInput::ReadJoystick(JoystickStateRecord* state) {
  *state = JoystickStateRecord{};
  if (!joystick_) return input::kNotAcquired;
  if (!SDL_JoystickGetAttached(joystick_)) return input::kInputLost;
  // Fetches the current state directly, so the values do not depend on the message pump having
  // run.
  SDL_JoystickUpdate();
  auto axis = [this](int i) -> int32_t {
    // An axis the device lacks reads as the middle of the range, as if at rest.
    if (i >= SDL_JoystickNumAxes(joystick_)) return (rangeMin_ + rangeMax_) / 2;
    int64_t v = SDL_JoystickGetAxis(joystick_, i);  // -32768..32767
    int64_t span = int64_t(rangeMax_) - rangeMin_;
    // Maps SDL's 65536 steps onto the range and rounds to the nearest value. With a range of
    // -1000..1000 the span is 2000: -32768 gives -1000, 0 gives -1000 + 1000 = 0, and 32767 gives
    // 1000. The product is 64 bits wide because large ranges would overflow 32.
    return static_cast<int32_t>(rangeMin_ + ((v + 32768) * span + 32767) / 65535);
  };
  state->x = axis(0);
  state->y = axis(1);
  state->z = axis(2);
  state->rz = axis(3);
  // Buttons past the 32nd are left out.
  int buttons = std::min(SDL_JoystickNumButtons(joystick_), 32);
  for (int i = 0; i < buttons; ++i) state->buttons[i] = SDL_JoystickGetButton(joystick_, i) ? 0x80 : 0;
  return input::kOk;
}

void SdlInput::CloseJoystick() {
  if (joystick_) SDL_JoystickClose(joystick_);
  // Cleared so that a second close does nothing and OpenJoystick can open a device again.
  joystick_ = nullptr;
}

// Empties the queue and returns whether a quit or window close was among the events; the events
// after it are still handled.
bool SdlMessagePump::Pump() {
  if (!SDL_WasInit(SDL_INIT_EVENTS)) return false;
  bool quit = false;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) {
      quit = true;
    } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) {
      quit = true;
    } else if (e.type == SDL_WINDOWEVENT) {
      if (WindowEventHandler()) WindowEventHandler()(e);
    } else if (input_ && (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP || e.type == SDL_MOUSEWHEEL ||
                          e.type == SDL_MOUSEBUTTONDOWN)) {
      // Polling has removed the event from the queue, so without this a later keyboard or mouse
      // read would miss it.
      input_->Keep(e);
    }
  }
  // Scripted events join the queue after this pass: the keys are read by
  // the next keyboard read, a close ends the next pass.
  PlayDueScriptEvents();
  return quit;
}

// Replaces the earlier handler; an empty function turns the forwarding of window events off.
void SetWindowEventHandler(std::function<void(const SDL_Event&)> handler) {
  WindowEventHandler() = std::move(handler);
}

}  // namespace platform::sdl
