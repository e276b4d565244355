// SDL2 implementation of the application window: software frame presented
// through the window surface, XShape-style shaping through
// SDL_CreateShapedWindow where available, and a hand-made drag loop (SDL has
// no "move this window with the mouse" request of its own).
#include "platform/sdl/sdl_app_window.h"

#include "platform/text_encoding.h"

#include <SDL.h>
#include <SDL_shape.h>

namespace platform::sdl {
namespace {

bool EnsureVideo() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

SDL_Window* g_openWindow = nullptr;

}  // namespace

SdlAppWindow::~SdlAppWindow() { Close(); }

bool SdlAppWindow::Open(const std::string& title, int x, int y, int width, int height,
                        const std::vector<uint8_t>& shape, std::string* error) {
  Close();
  if (!EnsureVideo()) {
    if (error) *error = std::string("cannot start the video system: ") + SDL_GetError();
    return false;
  }
  std::string utf8Title = Windows1252ToUtf8(title);
  width_ = width;
  height_ = height;
  if (shape.size() == static_cast<size_t>(width) * static_cast<size_t>(height)) {
    window_ = SDL_CreateShapedWindow(utf8Title.c_str(), static_cast<unsigned>(x),
                                     static_cast<unsigned>(y), static_cast<unsigned>(width),
                                     static_cast<unsigned>(height),
                                     SDL_WINDOW_BORDERLESS | SDL_WINDOW_SHOWN);
    if (window_) {
      SDL_Surface* mask = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
      bool ok = false;
      if (mask) {
        for (int row = 0; row < height; ++row) {
          auto* dst = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(mask->pixels) + row * mask->pitch);
          for (int col = 0; col < width; ++col)
            dst[col] = shape[static_cast<size_t>(row) * width + col] ? 0xFFFFFFFFu : 0x00000000u;
        }
        SDL_WindowShapeMode mode;
        mode.mode = ShapeModeBinarizeAlpha;
        mode.parameters.binarizationCutoff = 128;
        ok = SDL_SetWindowShape(window_, mask, &mode) == 0;
        SDL_FreeSurface(mask);
      }
      if (ok) {
        shaped_ = true;
      } else {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
      }
    }
  }
  if (!window_) {
    window_ = SDL_CreateWindow(utf8Title.c_str(), x, y, width, height,
                               SDL_WINDOW_BORDERLESS | SDL_WINDOW_SHOWN);
    shaped_ = false;
  }
  if (!window_) {
    if (error) *error = std::string("cannot open the window: ") + SDL_GetError();
    return false;
  }
  g_openWindow = window_;
  return true;
}

void SdlAppWindow::Close() {
  if (!window_) return;
  if (g_openWindow == window_) g_openWindow = nullptr;
  SDL_DestroyWindow(window_);
  window_ = nullptr;
  shaped_ = false;
  dragging_ = false;
}

void SdlAppWindow::SetIcon(const uint32_t* pixels, int width, int height) {
  if (!window_) return;
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels), width, height,
                                                         32, width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!icon) return;
  SDL_SetWindowIcon(window_, icon);
  SDL_FreeSurface(icon);
}

void SdlAppWindow::Present(const uint32_t* pixels, int width, int height) {
  if (!window_) return;
  SDL_Surface* target = SDL_GetWindowSurface(window_);
  if (!target) return;
  SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels), width, height,
                                                          32, width * 4, SDL_PIXELFORMAT_RGB888);
  if (!frame) return;
  SDL_BlitSurface(frame, nullptr, target, nullptr);
  SDL_FreeSurface(frame);
  SDL_UpdateWindowSurface(window_);
}

std::vector<uint32_t> SdlAppWindow::ReadBack() {
  std::vector<uint32_t> out;
  if (!window_) return out;
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return out;
  out.assign(static_cast<size_t>(surface->w) * static_cast<size_t>(surface->h), 0);
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels, surface->pitch,
                    SDL_PIXELFORMAT_RGB888, out.data(), surface->w * 4);
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  for (uint32_t& p : out) p &= 0x00FFFFFFu;
  return out;
}

void SdlAppWindow::BeginDrag() {
  if (!window_) return;
  SDL_GetGlobalMouseState(&dragMouseX_, &dragMouseY_);
  SDL_GetWindowPosition(window_, &dragWindowX_, &dragWindowY_);
  dragging_ = true;
}

void SdlAppWindow::FollowDrag() {
  int mx, my;
  uint32_t buttons = SDL_GetGlobalMouseState(&mx, &my);
  SDL_SetWindowPosition(window_, dragWindowX_ + (mx - dragMouseX_), dragWindowY_ + (my - dragMouseY_));
  if (!(buttons & SDL_BUTTON_LMASK)) dragging_ = false;
}

bool SdlAppWindow::WaitEvent(AppWindowEvent& event, int timeoutMs) {
  uint32_t deadline = SDL_GetTicks() + static_cast<uint32_t>(timeoutMs < 0 ? 0 : timeoutMs);
  for (;;) {
    int left = static_cast<int>(deadline - SDL_GetTicks());
    if (left < 0) left = 0;
    SDL_Event e;
    if (!SDL_WaitEventTimeout(&e, left)) return false;
    switch (e.type) {
      case SDL_QUIT:
        event = {AppWindowEvent::Type::Close};
        return true;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
          event = {AppWindowEvent::Type::Close};
          return true;
        }
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_RESTORED) {
          event = {AppWindowEvent::Type::Expose};
          return true;
        }
        break;
      case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_RETURN ||
            e.key.keysym.sym == SDLK_KP_ENTER) {
          event = {AppWindowEvent::Type::Close};
          return true;
        }
        break;
      case SDL_MOUSEMOTION:
        if (dragging_) {
          FollowDrag();
          break;
        }
        event = {AppWindowEvent::Type::MouseMove, e.motion.x, e.motion.y,
                 (e.motion.state & SDL_BUTTON_LMASK) != 0};
        return true;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button != SDL_BUTTON_LEFT) break;
        event = {AppWindowEvent::Type::LeftDown, e.button.x, e.button.y, true};
        return true;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT) break;
        dragging_ = false;
        event = {AppWindowEvent::Type::LeftUp, e.button.x, e.button.y, false};
        return true;
      default:
        break;
    }
  }
}

void SdlAppWindow::DesktopSize(int& width, int& height) {
  SDL_Rect r{0, 0, 0, 0};
  if (EnsureVideo() && SDL_GetDisplayUsableBounds(0, &r) == 0 && r.w > 0 && r.h > 0) {
    width = r.w;
    height = r.h;
    return;
  }
  width = 640;
  height = 480;
}

void PushAppWindowMouse(PushedMouse kind, int x, int y, bool leftHeld) {
  if (!EnsureVideo()) return;
  SDL_Event e{};
  uint32_t id = g_openWindow ? SDL_GetWindowID(g_openWindow) : 0;
  switch (kind) {
    case PushedMouse::Move:
      e.type = SDL_MOUSEMOTION;
      e.motion.windowID = id;
      e.motion.x = x;
      e.motion.y = y;
      e.motion.state = leftHeld ? SDL_BUTTON_LMASK : 0;
      break;
    case PushedMouse::LeftDown:
    case PushedMouse::LeftUp:
      e.type = kind == PushedMouse::LeftDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
      e.button.windowID = id;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = kind == PushedMouse::LeftDown ? SDL_PRESSED : SDL_RELEASED;
      e.button.clicks = 1;
      e.button.x = x;
      e.button.y = y;
      break;
  }
  SDL_PushEvent(&e);
}

void FlushAppWindowEvents() {
  if (!EnsureVideo()) return;
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

void PushAppWindowQuit() {
  if (!EnsureVideo()) return;
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
}

}  // namespace platform::sdl
