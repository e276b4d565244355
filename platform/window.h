// The game window and the window events the game reacts to. The window is
// one per program; the display driver draws into it. Events are delivered
// to the handler while the backend's message pump (platform/input.h) runs.
#pragma once

#include <functional>
#include <string>

namespace platform {

struct WindowEvent {
  enum Kind {
    kNone,
    kCloseRequested,  // the user closed the window (the program should quit)
    kActivated,       // the application became the active one
    kDeactivated,
    kMinimized,
    kRestored,
    kMoved,
    kResized,
    kExposed,         // the window must be redrawn
  };
  Kind kind = kNone;
  int x = 0, y = 0;   // kMoved: new position; kResized: new client size
};

struct WindowRect {
  int left = 0, top = 0, right = 0, bottom = 0;  // screen coordinates, exclusive
};

class Window {
 public:
  virtual ~Window() = default;
  // Creates the window (hidden until Show) when it does not exist yet.
  // `title` is Windows-1252 text. False on failure.
  virtual bool Create(const std::string& title, int width, int height) = 0;
  virtual bool Exists() = 0;
  virtual void SetTitle(const std::string& title) = 0;
  // Full screen: a borderless window over the whole display, the picture
  // scaled to width x height. Windowed: a normal window whose client area is
  // width x height, kept inside the work area.
  virtual void SetMode(bool fullScreen, int width, int height) = 0;
  virtual void Show() = 0;
  virtual void Destroy() = 0;
  // The client area in screen coordinates.
  virtual WindowRect ClientRect() = 0;
  // Receives the window events (activation, minimise, restore, moves,
  // exposure) while the message pump runs; null to stop.
  using EventHandler = std::function<void(const WindowEvent&)>;
  virtual void SetEventHandler(EventHandler handler) = 0;
  virtual bool IsActive() = 0;
};

}  // namespace platform
