// A small borderless application window that shows a software frame buffer:
// the setup launcher's one window. It takes the shape of a mask where the
// display server allows it, reports mouse and close events, and can be
// dragged by the mouse.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct AppWindowEvent {
  enum class Type {
    MouseMove,   // x, y; leftHeld tells whether the left button is down
    LeftDown,    // x, y
    LeftUp,      // x, y
    Close,       // closed by the user or the system (also Enter and Escape)
    Expose,      // the picture must be presented again
  };
  Type type = Type::Expose;
  int x = 0;
  int y = 0;
  bool leftHeld = false;
};

class AppWindow {
 public:
  virtual ~AppWindow() = default;
  // Opens the window at x, y with the given client size. `shape` holds
  // width x height bytes, nonzero inside the window; empty = rectangular.
  // Texts are Windows-1252 bytes. False with the reason in `error`.
  virtual bool Open(const std::string& title, int x, int y, int width, int height,
                    const std::vector<uint8_t>& shape, std::string* error) = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  // True when the window really has the mask's shape (not just a rectangle).
  virtual bool IsShaped() const = 0;
  // The icon: `pixels` are 0xAARRGGBB, rows top to bottom.
  virtual void SetIcon(const uint32_t* pixels, int width, int height) = 0;
  // Shows a picture of the window's size: 0x00RRGGBB pixels, rows top down.
  virtual void Present(const uint32_t* pixels, int width, int height) = 0;
  // The picture last presented as the window holds it (0x00RRGGBB).
  virtual std::vector<uint32_t> ReadBack() = 0;
  // Waits at most `timeoutMs` for the next event. False when none came.
  virtual bool WaitEvent(AppWindowEvent& event, int timeoutMs) = 0;
  // Moves the window with the mouse until the left button is released.
  virtual void BeginDrag() = 0;
  // The usable size of the desktop the window opens on.
  virtual void DesktopSize(int& width, int& height) = 0;
};

}  // namespace platform
