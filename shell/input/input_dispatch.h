// The input dispatch: each scheduler pass of the window task drains the
// buffered keyboard events into the held-key table and the key handlers,
// reads the mouse into the mouse state, then pumps the window messages.
#pragma once

#include "shell/functor.h"
#include "shell/screen_rect.h"

#include <cstdint>

class Task;

extern int LastKeyCode;
extern FunctorHolder<int> KeyDownHandler;
extern FunctorHolder<int> KeyUpHandler;
extern int MouseDeltaX, MouseDeltaY, MouseWheelDelta;
extern uint32_t MouseButtonState;
extern int MouseX, MouseY;
extern ScreenRect MouseClamp;

// True while the game window exists, is active and is not busy; the game
// window keeps it up to date. Otherwise a pass only pumps messages.
extern bool InputWindowReady;

// Create the keyboard and mouse devices (the game window calls these when it
// opens). A host without such a device runs without it. Option 0x4 makes
// the mouse non-exclusive.
void CreateKeyboardDevice(uint32_t options);
void CreateMouseDevice(uint32_t options);

// The window task's tick.
int DXDispatch(Task* task);

// The end of a frame (the game window calls it at every Flip). The frames
// read KeyStateTable and MouseButtonState once each, so a key or button
// pressed and let go of before the next frame read them stays held in
// them until a frame has ended; it is let go of by the next dispatch, not
// at the Flip itself: the game frame presents its picture before it plays
// the hero's input. Every press is seen by a whole frame however short it
// was, and a press a frame has seen is let go of as soon as its release
// comes.
void EndInputFrame();

// Binds a handler that ignores the key into KeyDownHandler and KeyUpHandler
// (while a movie or the menus take the keys).
void BindDoNothingKeyHandlers();

// Clears the input state (tests).
void ResetInputState();
