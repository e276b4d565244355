/*
 * Turns key events and mouse reads into the shared key table, button mask, cursor position and key
 * handler calls. DXDispatch drives it: it first lets go of presses a finished frame has seen, then
 * reads the keyboard and the mouse, then pumps messages. EndInputFrame just raises a flag for the
 * next pass. Press and release marks carry over between passes, so a short tap survives in the
 * tables until a frame could read it. Devices must be created and InputWindowReady set before
 * input flows.
 */
#include "shell/input/input_dispatch.h"

#include "platform/input.h"
#include "platform/platform.h"
#include "shell/framework.h"
#include "shell/input/input_devices.h"
#include "shell/directx/directx_errors.h"
#include "shell/key_tables.h"

#include <algorithm>

int LastKeyCode = 0;
FunctorHolder<int> KeyDownHandler;
FunctorHolder<int> KeyUpHandler;
int MouseDeltaX = 0, MouseDeltaY = 0, MouseWheelDelta = 0;
uint32_t MouseButtonState = 0;
int MouseX = 0, MouseY = 0;
ScreenRect MouseClamp;
bool InputWindowReady = false;

namespace {

using platform::input::kFalse;
using platform::input::kInputLost;
using platform::input::kNotAcquired;
using platform::input::kOk;

constexpr int kKeyboardBufferEvents = 256;
// A device that stays lost after this many re-acquisitions is skipped for
// the pass instead of spinning.
constexpr int kMaxReacquire = 8;

bool IsLost(int32_t r) { return r == kInputLost || r == kNotAcquired; }

// Presses no frame has seen yet: keys and buttons pressed since the last
// frame ended, and those of them already let go of, which stay held in the
// tables until a frame has ended.
uint8_t g_keyPressedInFrame[256];
uint8_t g_keyReleaseHeld[256];
uint32_t g_buttonsPressedInFrame = 0, g_buttonReleaseHeld = 0;
uint32_t g_buttonsRead = 0;  // the buttons as the last mouse read gave them
bool g_frameEnded = false;    // a Flip since the last dispatch

// What a frame has seen: the presses held for it are let go of.
void LetGoOfSeenPresses() {
  // The pressed marks go even for keys still down: a frame has seen those, so their later release
  // clears the table at once instead of being held.
  for (int code = 0; code < 256; ++code) {
    if (g_keyReleaseHeld[code]) KeyStateTable[code] = 0;
    g_keyReleaseHeld[code] = 0;
    g_keyPressedInFrame[code] = 0;
  }
  MouseButtonState &= ~g_buttonReleaseHeld;
  g_buttonReleaseHeld = 0;
  g_buttonsPressedInFrame = 0;
}

// Takes the first record of the kind. Without a match the device stays non-existent, which the
// callers test with exists().
void CreateDevice(Zentrik::CDirectInputDevice& device, platform::InputDeviceKind kind) {
  for (auto it = Zentrik::CDirectInput::DriverBegin(); it != Zentrik::CDirectInput::DriverEnd(); ++it) {
    if (it->kind == kind) {
      device.Driver(*it);
      return;
    }
  }
}

void DispatchKeyboard(platform::Input& input) {
  platform::KeyEvent events[kKeyboardBufferEvents];
  int count = 0;
  int32_t r = input.ReadKeyboard(events, kKeyboardBufferEvents, &count);
  for (int tries = 0; IsLost(r); ++tries) {
    // Up to eight acquisitions and nine reads happen here; giving up leaves the table as the last
    // good read left it.
    if (tries == kMaxReacquire) return;
    int32_t a = input.AcquireKeyboard();
    // kFalse is accepted like kOk. Other results throw out of DXDispatch, which skips the mouse
    // read and the message pump of this pass.
    if (a != kOk && a != kFalse) Zentrik::ThrowDirectInputError("DXDispatch, cannot acquire keyboard", a);
    r = input.ReadKeyboard(events, kKeyboardBufferEvents, &count);
  }
  if (r < 0) Zentrik::ThrowDirectInputError("DXDispatch, keyboard handling", r);
  bool held = false;
  for (int i = 0; i < count; ++i) {
    const uint8_t code = events[i].code;
    KeyStateTable[code] = events[i].data ? 1 : 0;
    if (events[i].data) {
      g_keyPressedInFrame[code] = 1;
      // A new press cancels a pending release: down, up, down in one read must leave the key held
      // after the frame ends, since it is still down.
      g_keyReleaseHeld[code] = 0;
    } else if (g_keyPressedInFrame[code]) {
      g_keyReleaseHeld[code] = 1;
      held = true;
    }
    // Set before the handler runs, because handlers are passed 0 and read the code from here.
    LastKeyCode = code;
    if (events[i].data & 0x80) {
      KeyDownHandler(0);
    } else {
      KeyUpHandler(0);
    }
  }
  // The handlers saw each event as it came; the table keeps the presses
  // until a frame has read them.
  if (held)
    for (int code = 0; code < 256; ++code)
      if (g_keyReleaseHeld[code]) KeyStateTable[code] = 1;
}

void DispatchMouse(platform::Input& input) {
  platform::MouseStateRecord state;
  int32_t r = input.ReadMouse(&state);
  for (int tries = 0; IsLost(r); ++tries) {
    if (tries == kMaxReacquire) return;
    int32_t a = input.AcquireMouse(true);
    if (a != kOk && a != kFalse) Zentrik::ThrowDirectInputError("DXDispatch, cannot acquire mouse", a);
    r = input.ReadMouse(&state);
  }
  if (r < 0) Zentrik::ThrowDirectInputError("DXDispatch, mouse handling", r);
  // The deltas are those of the latest read, overwritten rather than summed, and are not cut by
  // the clamp.
  MouseDeltaX = state.x;
  MouseDeltaY = state.y;
  MouseWheelDelta = state.z;
  MouseX += state.x;
  // Both edges are inclusive. With right at 639, 630 + 50 = 680 becomes 639; with the clamp still
  // all zero the position stays 0.
  if (MouseX < MouseClamp.left) MouseX = MouseClamp.left;
  if (MouseX > MouseClamp.right) MouseX = MouseClamp.right;
  MouseY += state.y;
  if (MouseY < MouseClamp.top) MouseY = MouseClamp.top;
  if (MouseY > MouseClamp.bottom) MouseY = MouseClamp.bottom;
  uint32_t buttons = 0;
  for (int i = 0; i < 4; ++i)
    if (state.buttons[i] & 0x80) buttons |= 1u << i;
  // Example for button 0: a read of 1 after 0 marks it pressed; a following read of 0 moves it to
  // the held mask, so the state stays 1. Had a frame ended in between, the pressed mark would be
  // gone and the state would drop to 0. New presses are found against the raw last read because
  // MouseButtonState also contains held buttons.
  g_buttonsPressedInFrame |= buttons & ~g_buttonsRead;
  g_buttonsRead = buttons;
  g_buttonReleaseHeld = g_buttonsPressedInFrame & ~buttons;
  MouseButtonState = buttons | g_buttonReleaseHeld;
}

}  // namespace

void CreateKeyboardDevice(uint32_t) {
  if (Zentrik::KeyboardDevice.exists()) return;
  CreateDevice(Zentrik::KeyboardDevice, platform::InputDeviceKind::Keyboard);
  if (Zentrik::KeyboardDevice.exists()) platform::Get().input->AcquireKeyboard();
  // Reached even when no keyboard was found, so the key code set does not depend on the hardware.
  SelectKeyCodes(1);
}

void CreateMouseDevice(uint32_t options) {
  if (Zentrik::MouseDevice.exists()) return;
  CreateDevice(Zentrik::MouseDevice, platform::InputDeviceKind::Mouse);
  if (Zentrik::MouseDevice.exists()) platform::Get().input->AcquireMouse((options & 0x4) == 0);
}

int DXDispatch(Task*) {
  platform::Backend& b = platform::Get();
  // Must come before the reads: done after them, it would also wipe a tap that arrives in this
  // pass and that no frame has seen.
  if (g_frameEnded) {
    LetGoOfSeenPresses();
    g_frameEnded = false;
  }
  if (InputWindowReady) {
    if (Zentrik::KeyboardDevice.exists()) DispatchKeyboard(*b.input);
    if (Zentrik::MouseDevice.exists()) DispatchMouse(*b.input);
  }
  // The backend may have no message pump. A true result asks for the program to close.
  if (b.messages && b.messages->Pump()) FrameworkExit(0);
  return 0;
}

void EndInputFrame() { g_frameEnded = true; }

// Leaves the devices themselves alone; ReleaseDirectInput drops those. Key handlers must be bound
// again afterwards.
void ResetInputState() {
  LastKeyCode = 0;
  KeyDownHandler.Clear();
  KeyUpHandler.Clear();
  MouseDeltaX = MouseDeltaY = MouseWheelDelta = 0;
  MouseButtonState = 0;
  MouseX = MouseY = 0;
  MouseClamp = ScreenRect{};
  InputWindowReady = false;
  for (auto& k : KeyStateTable) k = 0;
  for (int code = 0; code < 256; ++code) g_keyPressedInFrame[code] = g_keyReleaseHeld[code] = 0;
  g_buttonsPressedInFrame = g_buttonReleaseHeld = g_buttonsRead = 0;
  g_frameEnded = false;
}

namespace {
void IgnoreKey(int) {}
}  // namespace

// The handlers bound before are not kept, so the caller has to bind them again later. Key events
// still reach KeyStateTable meanwhile.
void BindDoNothingKeyHandlers() {
  KeyDownHandler.Bind(&IgnoreKey);
  KeyUpHandler.Bind(&IgnoreKey);
}
