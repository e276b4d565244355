/*
 * Lets tests act as the user and the window system. Keys, buttons and window changes are pushed
 * into SDL's own queue, so they take the same path as real events. A single virtual joystick lives
 * in file globals: InitInputSubsystems must run before it is attached, and the setters do nothing
 * until then. Mouse traffic is observed by an event watch that counts and by a peek at the queue.
 */
#include "platform/sdl/sdl_test_support.h"

#include "platform/sdl/sdl_input.h"

#include <SDL.h>

namespace platform::sdl::testing {
namespace {
// -1 while no virtual joystick is attached.
int g_virtualIndex = -1;
SDL_Joystick* g_virtual = nullptr;
int g_mouseEvents = 0;

// Relies on SDL numbering motion, button down and button up consecutively; the wheel comes after
// them and is not counted.
bool IsMouseEvent(Uint32 type) { return type >= SDL_MOUSEMOTION && type <= SDL_MOUSEBUTTONUP; }

int CountMouseEvent(void*, SDL_Event* e) {
  if (IsMouseEvent(e->type)) ++g_mouseEvents;
  // SDL ignores the result of an event watch, so the event is queued either way.
  return 1;
}
}  // namespace

bool InitInputSubsystems() {
  return SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_JOYSTICK) == 0;
}

bool PushKey(uint8_t code, bool down) { return PushDirectInputKey(code, down); }

bool PushMouseButton(int button, bool down) {
  // Indexed by the mouse record's button number, whose order differs from SDL's: record button 1
  // is right, which SDL numbers 3.
  static const Uint8 kButtons[] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE, SDL_BUTTON_X1};
  if (button < 0 || button >= 4) return false;
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = kButtons[button];
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  // SDL returns 1 when queued, 0 when a filter dropped the event and a negative value on error, so
  // only 1 is success.
  return SDL_PushEvent(&e) == 1;
}

bool PushWindowEvent(WindowEvent::Kind kind) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  switch (kind) {
    case WindowEvent::kActivated: e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED; break;
    case WindowEvent::kDeactivated: e.window.event = SDL_WINDOWEVENT_FOCUS_LOST; break;
    case WindowEvent::kMinimized: e.window.event = SDL_WINDOWEVENT_MINIMIZED; break;
    case WindowEvent::kRestored: e.window.event = SDL_WINDOWEVENT_RESTORED; break;
    // Other kinds queue nothing.
    default: return false;
  }
  return SDL_PushEvent(&e) == 1;
}

bool AttachVirtualJoystick() {
  g_virtualIndex = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 4, 32, 0);
  if (g_virtualIndex < 0) return false;
  // Opened at once because the setters need a handle, not the device index.
  g_virtual = SDL_JoystickOpen(g_virtualIndex);
  return g_virtual != nullptr;
}

void SetVirtualAxis(int axis, int16_t value) {
  // SDL applies the value at its next joystick update, not immediately.
  if (g_virtual) SDL_JoystickSetVirtualAxis(g_virtual, axis, value);
}

void SetVirtualButton(int button, bool down) {
  if (g_virtual) SDL_JoystickSetVirtualButton(g_virtual, button, down ? 1 : 0);
}

void DetachVirtualJoystick() {
  // The handle is closed before its device is detached. Both globals are then reset, so a second
  // call does nothing.
  if (g_virtual) SDL_JoystickClose(g_virtual);
  g_virtual = nullptr;
  if (g_virtualIndex >= 0) SDL_JoystickDetachVirtual(g_virtualIndex);
  g_virtualIndex = -1;
}

void QuitInputSubsystems() { SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_JOYSTICK); }

void CountMouseEvents() {
  // Installed afresh: a restart of SDL's events drops its watchers.
  SDL_DelEventWatch(CountMouseEvent, nullptr);
  SDL_AddEventWatch(CountMouseEvent, nullptr);
  g_mouseEvents = 0;
}

int MouseEventsCounted() { return g_mouseEvents; }

bool MouseEventsQueued() {
  // Brings in what the window system has waiting, so the check covers events not yet in the queue.
  SDL_PumpEvents();
  // Peeking with a null array only counts the events and leaves them for the window to handle.
  return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_MOUSEMOTION, SDL_MOUSEBUTTONUP) > 0;
}

bool InitVideo() { return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0; }

void QuitVideo() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace platform::sdl::testing
