// What the desktop really did with a window: where it put it, how big it
// made it, whether it can shape it, and where the pointer is. SDL answers
// with what it asked for or saw last in places (a full-screen request that
// no window manager carries out still reads as the whole display; a shape
// set on a server without the shape extension reads as set; the pointer's
// screen position stands still while a button is held), so on X11 the
// display server itself is asked; other video drivers give SDL's answer.
#pragma once

#include <SDL.h>

#include <functional>

namespace platform::sdl {

struct NativeGeometry {
  int x = 0, y = 0;           // top-left corner of the client area on the screen
  int width = 0, height = 0;  // size of the client area
  bool viewable = false;      // mapped and shown
};

NativeGeometry QueryNativeGeometry(SDL_Window* window);

// Lets SDL take the desktop's events until `accept` holds for the window's
// geometry, at most `timeoutMs`. The events stay queued for their readers.
// Returns whether it held; `last` receives the geometry seen last.
bool WaitForGeometry(SDL_Window* window, const std::function<bool(const NativeGeometry&)>& accept,
                     int timeoutMs, NativeGeometry* last = nullptr);

// False when the display server of the window cannot give windows a shape.
bool NativeShapesSupported(SDL_Window* window);

// The pointer's position on the screen and whether its left button is down.
void QueryNativePointer(SDL_Window* window, int* x, int* y, bool* leftHeld);

// How long a window manager gets to carry out a request on a window.
constexpr int kDesktopAnswerMs = 500;

}  // namespace platform::sdl
