// Helpers for tests of the sdl backend that must not include SDL headers
// themselves: pushed keyboard, mouse-button and window events, a virtual
// joystick, the mouse events taken in, and a restart of the video subsystem.
#pragma once

#include "platform/window.h"

#include <cstdint>

namespace platform::sdl::testing {

// Starts SDL's event and joystick subsystems. False when SDL cannot start.
bool InitInputSubsystems();
// Queues an SDL key event for the key with this DirectInput code.
bool PushKey(uint8_t directInputCode, bool down);
// Queues an SDL mouse-button event for button 0 (left), 1 (right), 2
// (middle) or 3 (first extra) of the mouse record.
bool PushMouseButton(int button, bool down);
// Queues the SDL window event the sdl window turns into this window event
// (focus gained or lost, minimised, restored).
bool PushWindowEvent(WindowEvent::Kind kind);
// Attaches a virtual joystick (4 axes, 32 buttons); false when unsupported.
bool AttachVirtualJoystick();
void SetVirtualAxis(int axis, int16_t value);
void SetVirtualButton(int button, bool down);
void DetachVirtualJoystick();
void QuitInputSubsystems();
// Counts the mouse events (motion and buttons) SDL takes in from the window
// system from now on; the count; and whether any of them still waits in
// SDL's queue for the window to handle. Together they let a test wait until
// an action on the desktop has reached the window and has been handled.
void CountMouseEvents();
int MouseEventsCounted();
bool MouseEventsQueued();
// Starts SDL's video subsystem (its keymap comes with it). False when it
// cannot start.
bool InitVideo();
// Stops SDL's video subsystem (every window closed first), so that the next
// window starts it afresh, on the display the environment names then.
void QuitVideo();

}  // namespace platform::sdl::testing
