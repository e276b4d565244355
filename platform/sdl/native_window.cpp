// The X11 side of the window queries; see native_window.h.
#include "platform/sdl/native_window.h"

#include <SDL_syswm.h>

namespace platform::sdl {
namespace {

// Gives SDL's own record of the window, used where X11 is not the driver or its calls fail. A
// minimized window can still carry the shown flag, so hidden and minimized are ruled out
// separately.
NativeGeometry SdlAnswer(SDL_Window* window) {
  NativeGeometry g;
  SDL_GetWindowPosition(window, &g.x, &g.y);
  SDL_GetWindowSize(window, &g.width, &g.height);
  Uint32 flags = SDL_GetWindowFlags(window);
  g.viewable = (flags & SDL_WINDOW_SHOWN) && !(flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED));
  return g;
}

}  // namespace

NativeGeometry QueryNativeGeometry(SDL_Window* window) {
  if (!window) return {};
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  // SDL checks this version before it fills the structure, so it has to be set first.
  SDL_VERSION(&info.version);
  // X11 support in the build does not mean that X11 is the running driver, hence the test of the
  // subsystem.
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
    Display* display = info.info.x11.display;
    ::Window xwindow = info.info.x11.window;
    XWindowAttributes attributes;
    ::Window child = 0;
    NativeGeometry g;
    // Both calls wait for the server's reply, so every request SDL sent
    // before has been carried out by then.
    if (XGetWindowAttributes(display, xwindow, &attributes) &&
        XTranslateCoordinates(display, xwindow, attributes.root, 0, 0, &g.x, &g.y, &child)) {
      g.width = attributes.width;
      g.height = attributes.height;
      // A mapped window inside an unmapped parent is not IsViewable, so this asks for more than
      // being mapped.
      g.viewable = attributes.map_state == IsViewable;
      return g;
    }
  }
#endif
  return SdlAnswer(window);
}

bool NativeShapesSupported(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
    int opcode = 0, event = 0, error = 0;
    return XQueryExtension(info.info.x11.display, "SHAPE", &opcode, &event, &error);
  }
#endif
  (void)window;
  // Other drivers and a null window also get true, so the caller still has to check that SDL could
  // make the shaped window.
  return true;
}

void QueryNativePointer(SDL_Window* window, int* x, int* y, bool* leftHeld) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
    ::Window root = 0, child = 0;
    int windowX = 0, windowY = 0;
    unsigned int buttons = 0;
    // XQueryPointer fails when the pointer is on another X screen; SDL's answer below is used
    // then.
    if (XQueryPointer(info.info.x11.display, info.info.x11.window, &root, &child, x, y, &windowX, &windowY,
                      &buttons)) {
      *leftHeld = (buttons & Button1Mask) != 0;
      return;
    }
  }
#endif
  (void)window;
  *leftHeld = (SDL_GetGlobalMouseState(x, y) & SDL_BUTTON_LMASK) != 0;
}

bool WaitForGeometry(SDL_Window* window, const std::function<bool(const NativeGeometry&)>& accept,
                     int timeoutMs, NativeGeometry* last) {
  // A negative timeout counts as 0.
  const Uint64 end = SDL_GetTicks64() + static_cast<Uint64>(timeoutMs < 0 ? 0 : timeoutMs);
  for (;;) {
    SDL_PumpEvents();
    NativeGeometry g = QueryNativeGeometry(window);
    if (last) *last = g;
    // The geometry is tested before the clock, so even a timeout of 0 gives one full look.
    if (accept(g)) return true;
    if (SDL_GetTicks64() >= end) return false;
    SDL_Delay(5);
  }
}

}  // namespace platform::sdl
