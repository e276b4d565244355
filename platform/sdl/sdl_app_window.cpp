// SDL2 implementation of the application window: software frame presented
// through the window surface, XShape-style shaping through
// SDL_CreateShapedWindow where available, and a hand-made drag loop (SDL has
// no "move this window with the mouse" request of its own).
#include "platform/sdl/sdl_app_window.h"

#include "platform/sdl/native_window.h"
#include "platform/text_encoding.h"

#include <SDL.h>
#include <SDL_shape.h>

#include <algorithm>

namespace platform::sdl {
namespace {

bool EnsureVideo() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

SDL_Window* g_openWindow = nullptr;

// The usable part of the first display (without panels and docks).
SDL_Rect UsableArea() {
  SDL_Rect r{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(0, &r) != 0 || r.w <= 0 || r.h <= 0) r = {0, 0, 640, 480};
  return r;
}

// The top-left corner nearest to (x, y) that keeps a width x height window
// inside `area`; a window bigger than the area starts at its top-left.
SDL_Point KeepInside(int x, int y, int width, int height, const SDL_Rect& area) {
  x = std::max(area.x, std::min(x, area.x + area.w - width));
  y = std::max(area.y, std::min(y, area.y + area.h - height));
  return {x, y};
}

// A hidden window with the mask's shape, or null where the display cannot
// shape windows. SDL opens such a window off the screen and would move it
// only to a corner that is nonzero on both axes: placing it is left to the
// caller.
SDL_Window* OpenShaped(const std::string& utf8Title, int width, int height, const std::vector<uint8_t>& shape) {
  SDL_Window* window = SDL_CreateShapedWindow(utf8Title.c_str(), 0, 0, static_cast<unsigned>(width),
                                              static_cast<unsigned>(height),
                                              SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN);
  if (!window) return nullptr;
  if (!NativeShapesSupported(window)) {
    // SDL would take the shape and report success all the same.
    SDL_DestroyWindow(window);
    return nullptr;
  }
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
    ok = SDL_SetWindowShape(window, mask, &mode) == 0;
    SDL_FreeSurface(mask);
  }
  if (ok) return window;
  SDL_DestroyWindow(window);
  return nullptr;
}

}  // namespace

SdlAppWindow::~SdlAppWindow() { Close(); }

bool SdlAppWindow::Open(const std::string& title, int x, int y, int width, int height,
                        const std::vector<uint8_t>& shape, std::string* error) {
  Close();
  if (!EnsureVideo()) {
    if (error) *error = std::string("cannot start the video system: ") + SDL_GetError();
    return false;
  }
  // The frames are software pictures, kept in the window's own frame buffer.
  // With a GL renderer behind the window surface instead, SDL re-creates the
  // native window when the surface is first asked for, and the new one has
  // neither the place nor the shape that were given to the old one.
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
  std::string utf8Title = Windows1252ToUtf8(title);
  width_ = width;
  height_ = height;
  SDL_Point at = KeepInside(x, y, width, height, UsableArea());
  if (shape.size() == static_cast<size_t>(width) * static_cast<size_t>(height))
    window_ = OpenShaped(utf8Title, width, height, shape);
  shaped_ = window_ != nullptr;
  if (!window_)
    window_ = SDL_CreateWindow(utf8Title.c_str(), at.x, at.y, width, height,
                               SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN);
  if (!window_) {
    if (error) *error = std::string("cannot open the window: ") + SDL_GetError();
    return false;
  }
  // The frame buffer is made before the window is placed and shown, so that
  // whatever SDL does to the native window for it is done by then.
  if (!SDL_GetWindowSurface(window_)) {
    if (error) *error = std::string("cannot make the window's picture: ") + SDL_GetError();
    Close();
    return false;
  }
  SDL_SetWindowPosition(window_, at.x, at.y);
  SDL_ShowWindow(window_);
  Settle(at.x, at.y);
  g_openWindow = window_;
  return true;
}

void SdlAppWindow::Settle(int x, int y) {
  // A window manager may place a window its own way when it maps it: the
  // window is asked once more to go where it belongs; what the desktop does
  // with that request is final.
  auto placed = [&](const NativeGeometry& g) { return g.viewable && g.x == x && g.y == y; };
  if (WaitForGeometry(window_, placed, kDesktopAnswerMs)) return;
  SDL_SetWindowPosition(window_, x, y);
  WaitForGeometry(window_, placed, kDesktopAnswerMs);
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
  bool leftHeld = false;
  QueryNativePointer(window_, &dragMouseX_, &dragMouseY_, &leftHeld);
  NativeGeometry g = QueryNativeGeometry(window_);
  dragWindowX_ = g.x;
  dragWindowY_ = g.y;
  dragging_ = leftHeld;
}

void SdlAppWindow::FollowDrag() {
  int mx, my;
  bool leftHeld = false;
  QueryNativePointer(window_, &mx, &my, &leftHeld);
  SDL_SetWindowPosition(window_, dragWindowX_ + (mx - dragMouseX_), dragWindowY_ + (my - dragMouseY_));
  if (!leftHeld) dragging_ = false;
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
