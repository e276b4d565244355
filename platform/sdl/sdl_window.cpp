/*
 * Drives one SDL window and the OpenGL context that belongs to it. The window is created hidden,
 * and the context is made the first time EnsureGlContext needs it, so code that uses GL calls that
 * first. SetMode stores the wanted size and asks the desktop for it; once the window is visible,
 * CheckPlacement compares the geometry the desktop gave with the request and corrects it one time.
 * SDL window events become WindowEvents for the installed handler and keep the active flag
 * current.
 */
#include "platform/sdl/sdl_window.h"

#include "platform/sdl/native_window.h"
#include "platform/sdl/sdl_input.h"
#include "platform/text_encoding.h"

#include <algorithm>

namespace platform::sdl {

SdlWindow& TheWindow() {
  static SdlWindow* window = new SdlWindow();  // lives until the process ends
  return *window;
}

bool SdlWindow::Create(const std::string& title, int width, int height) {
  // A second call keeps the existing window and ignores the new title and size.
  if (window_) return true;
  if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  // The attributes come before SDL_CreateWindow because SDL chooses the window's pixel format from
  // them.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  std::string utf8 = Windows1252ToUtf8(title);
  window_ = SDL_CreateWindow(utf8.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                             std::max(width, 1), std::max(height, 1),
                             SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI);
  return window_ != nullptr;
}

bool SdlWindow::EnsureGlContext() {
  if (!window_ && !Create("KVX", 640, 480)) return false;
  if (!context_) {
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) return false;
    // Counts only new contexts, so a holder of GL objects can compare its stored number with the
    // current one to learn that its objects are gone.
    ++contextGeneration_;
    SDL_GL_SetSwapInterval(0);
  }
  SDL_GL_MakeCurrent(window_, context_);
  return true;
}

void SdlWindow::SetTitle(const std::string& title) {
  if (window_) SDL_SetWindowTitle(window_, Windows1252ToUtf8(title).c_str());
}

namespace {

SDL_Rect DisplayArea(SDL_Window* window, bool usable) {
  // SDL answers a negative index on failure; the first display is used then.
  int display = std::max(0, SDL_GetWindowDisplayIndex(window));
  SDL_Rect r{0, 0, 0, 0};
  int failed = usable ? SDL_GetDisplayUsableBounds(display, &r) : SDL_GetDisplayBounds(display, &r);
  if (failed || r.w <= 0 || r.h <= 0) r = {0, 0, 640, 480};
  return r;
}

// The window may reach beyond the area: one at (-1, -1) sized 1922x1082 covers a 1920x1080 display
// at (0, 0), since its far edges lie at 1921 and 1081.
bool Covers(const NativeGeometry& g, const SDL_Rect& area) {
  return g.viewable && g.x <= area.x && g.y <= area.y && g.x + g.width >= area.x + area.w &&
         g.y + g.height >= area.y + area.h;
}

}  // namespace

void SdlWindow::SetMode(bool fullScreen, int width, int height) {
  if (!window_) return;
  fullScreen_ = fullScreen;
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  if (fullScreen) {
    // A borderless window over the whole display first, then the full-screen
    // request: without a window manager nobody carries that request out
    // (and SDL still reports the display's size).
    SDL_Rect display = DisplayArea(window_, false);
    SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowSize(window_, display.w, display.h);
    SDL_SetWindowPosition(window_, display.x, display.y);
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  } else {
    // Full screen is left first because SDL does not change the border of a full-screen window.
    SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowBordered(window_, SDL_TRUE);
    SDL_SetWindowResizable(window_, SDL_FALSE);
    SDL_SetWindowSize(window_, width_, height_);
    KeepInsideWorkArea();
  }
  // A hidden window is not checked here, as both placement tests require a viewable one; Show
  // checks it later.
  if (SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN) CheckPlacement();
}

// Only the left and top edges are corrected: with a work area starting at (0, 25), a window at
// (-8, 10) moves to (0, 25). One larger than the area can still run past the right or bottom.
void SdlWindow::KeepInsideWorkArea() {
  // The top-left corner stays inside the work area.
  NativeGeometry g = QueryNativeGeometry(window_);
  SDL_Rect usable = DisplayArea(window_, true);
  int x = std::max(g.x, usable.x), y = std::max(g.y, usable.y);
  if (x != g.x || y != g.y) SDL_SetWindowPosition(window_, x, y);
}

void SdlWindow::CheckPlacement() {
  // What the desktop made of the request: a full-screen window must cover
  // the display, a window its asked client size inside the work area. When
  // it did not, the window is put there as a plain window, and what the
  // desktop does with that is final.
  if (fullScreen_) {
    SDL_Rect display = DisplayArea(window_, false);
    auto covered = [&](const NativeGeometry& g) { return Covers(g, display); };
    if (WaitForGeometry(window_, covered, kDesktopAnswerMs)) return;
    // SDL's full-screen state is dropped so that the size and position below apply to a plain
    // borderless window.
    SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowSize(window_, display.w, display.h);
    SDL_SetWindowPosition(window_, display.x, display.y);
    WaitForGeometry(window_, covered, kDesktopAnswerMs);
    return;
  }
  SDL_Rect usable = DisplayArea(window_, true);
  auto placed = [&](const NativeGeometry& g) {
    // The size must match exactly, but any position at or beyond the work area's corner is
    // accepted, so the desktop may choose the spot.
    return g.viewable && g.width == width_ && g.height == height_ && g.x >= usable.x && g.y >= usable.y;
  };
  if (WaitForGeometry(window_, placed, kDesktopAnswerMs)) return;
  SDL_SetWindowSize(window_, width_, height_);
  KeepInsideWorkArea();
  WaitForGeometry(window_, placed, kDesktopAnswerMs);
}

void SdlWindow::Show() {
  if (!window_) return;
  SDL_ShowWindow(window_);
  SDL_RaiseWindow(window_);
  CheckPlacement();
}

// The context is deleted before its window. Both pointers become null, so a second call does
// nothing and a later Create starts afresh; the generation count is kept, so the next context gets
// a new number.
void SdlWindow::Destroy() {
  if (context_) {
    // The context outlives the window object only inside this call.
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(context_);
    context_ = nullptr;
  }
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
}

WindowRect SdlWindow::ClientRect() {
  WindowRect r;
  if (!window_) return r;
  NativeGeometry g = QueryNativeGeometry(window_);
  r.left = g.x;
  r.top = g.y;
  // Right and bottom are exclusive: x 100 with width 640 gives 740.
  r.right = g.x + g.width;
  r.bottom = g.y + g.height;
  return r;
}

void SdlWindow::DrawableSize(int* width, int* height) {
  *width = *height = 0;
  if (window_) SDL_GL_GetDrawableSize(window_, width, height);
}

void SdlWindow::SetEventHandler(EventHandler handler) {
  handler_ = std::move(handler);
  // The lambda reads handler_ at the time of each event, and active_ follows the focus even when
  // the handler is empty.
  SetWindowEventHandler([this](const SDL_Event& e) {
    if (e.type != SDL_WINDOWEVENT) return;
    WindowEvent out;
    switch (e.window.event) {
      case SDL_WINDOWEVENT_FOCUS_GAINED: active_ = true; out.kind = WindowEvent::kActivated; break;
      case SDL_WINDOWEVENT_FOCUS_LOST: active_ = false; out.kind = WindowEvent::kDeactivated; break;
      case SDL_WINDOWEVENT_MINIMIZED: out.kind = WindowEvent::kMinimized; break;
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_MAXIMIZED: out.kind = WindowEvent::kRestored; break;
      case SDL_WINDOWEVENT_MOVED: out.kind = WindowEvent::kMoved; break;
      case SDL_WINDOWEVENT_SIZE_CHANGED: out.kind = WindowEvent::kResized; break;
      case SDL_WINDOWEVENT_EXPOSED: out.kind = WindowEvent::kExposed; break;
      default: return;
    }
    // For a move these are the new x and y, for a size change the new width and height.
    out.x = e.window.data1;
    out.y = e.window.data2;
    if (handler_) handler_(out);
  });
}

}  // namespace platform::sdl
