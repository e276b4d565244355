// The application window on SDL2: a shaped window where the video driver
// has a shape driver (X11), a plain borderless one elsewhere. It opens where
// it is asked to, kept inside the usable part of the desktop, and checks
// with the desktop that it is shown there.
#pragma once

#include "platform/app_window.h"

struct SDL_Window;

namespace platform::sdl {

class SdlAppWindow final : public AppWindow {
 public:
  ~SdlAppWindow() override;
  bool Open(const std::string& title, int x, int y, int width, int height,
            const std::vector<uint8_t>& shape, std::string* error) override;
  void Close() override;
  bool IsOpen() const override { return window_ != nullptr; }
  bool IsShaped() const override { return shaped_; }
  void SetIcon(const uint32_t* pixels, int width, int height) override;
  void Present(const uint32_t* pixels, int width, int height) override;
  std::vector<uint32_t> ReadBack() override;
  bool WaitEvent(AppWindowEvent& event, int timeoutMs) override;
  void BeginDrag() override;
  void DesktopSize(int& width, int& height) override;

 private:
  // Waits for the desktop to show the window at x, y, and asks again once.
  void Settle(int x, int y);
  void FollowDrag();

  SDL_Window* window_ = nullptr;
  bool shaped_ = false;
  int width_ = 0;
  int height_ = 0;
  bool dragging_ = false;
  int dragMouseX_ = 0, dragMouseY_ = 0;
  int dragWindowX_ = 0, dragWindowY_ = 0;
};

// Test support: puts a mouse event for the open application window into
// SDL's event queue, as the display server would.
enum class PushedMouse { Move, LeftDown, LeftUp };
void PushAppWindowMouse(PushedMouse kind, int x, int y, bool leftHeld);
// Puts a quit request (as sent on SIGTERM) into the queue.
void PushAppWindowQuit();
// Drops every queued event.
void FlushAppWindowEvents();

}  // namespace platform::sdl
