// The game window on SDL2, with the one OpenGL 3.3 core context that every
// surface and device of the sdl backend uses, and the event pump.
#pragma once

#include "platform/window.h"

#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

namespace platform::sdl {

class SdlWindow final : public Window {
 public:
  bool Create(const std::string& title, int width, int height) override;
  bool Exists() override { return window_ != nullptr; }
  void SetTitle(const std::string& title) override;
  void SetMode(bool fullScreen, int width, int height) override;
  void Show() override;
  void Destroy() override;
  WindowRect ClientRect() override;
  void SetEventHandler(EventHandler handler) override;
  bool IsActive() override { return active_; }

  // Creates a hidden window when none exists and the GL context on first
  // use, and makes it current. False when OpenGL 3.3 core is unavailable.
  bool EnsureGlContext();
  SDL_Window* handle() const { return window_; }
  // Size of the drawable area in pixels.
  void DrawableSize(int* width, int* height);
  bool fullScreen() const { return fullScreen_; }
  // Grows each time a new GL context is made (objects of an older one are gone).
  int contextGeneration() const { return contextGeneration_; }

 private:
  void KeepInsideWorkArea();
  // Checks what the desktop did with the mode and puts the window right
  // once when it did not carry it out.
  void CheckPlacement();

  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool active_ = true;
  bool fullScreen_ = false;
  int width_ = 0, height_ = 0;  // the windowed client size asked for
  int contextGeneration_ = 0;
  EventHandler handler_;
};

SdlWindow& TheWindow();

}  // namespace platform::sdl
