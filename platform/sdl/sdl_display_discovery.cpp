// Display discovery on SDL2: one adapter per SDL display.
#include "platform/sdl/sdl_display_discovery.h"

#include <SDL.h>

namespace platform::sdl {
namespace {

bool EnsureVideo() {
  // SDL counts the starts of a subsystem, so a running one is not started again.
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

DisplayMode FromSdl(const SDL_DisplayMode& m) {
  DisplayMode d;
  d.width = m.w;
  d.height = m.h;
  d.bitsPerPixel = static_cast<int>(SDL_BITSPERPIXEL(m.format));
  if (d.bitsPerPixel == 24) d.bitsPerPixel = 32;  // 24-bit colour in 32-bit pixels
  d.refreshRate = m.refresh_rate;
  return d;
}

}  // namespace

// The list is never empty: without video or displays it holds one primary stand-by adapter, so
// index 0 can be named in either case.
std::vector<DisplayAdapter> SdlDisplayDiscovery::Adapters() {
  std::vector<DisplayAdapter> out;
  int n = EnsureVideo() ? SDL_GetNumVideoDisplays() : 0;
  for (int i = 0; i < n; ++i) {
    DisplayAdapter a;
    a.primary = i == 0;
    // SDL counts displays from 0 and these names count from 1, so index 1 becomes \\.\DISPLAY2.
    a.name = i == 0 ? "display" : "\\\\.\\DISPLAY" + std::to_string(i + 1);
    const char* name = SDL_GetDisplayName(i);
    a.description = name ? name : ("Display " + std::to_string(i + 1));
    out.push_back(a);
  }
  if (out.empty()) {
    DisplayAdapter a;
    a.name = "display";
    a.description = "Primary Display";
    a.primary = true;
    out.push_back(a);
  }
  return out;
}

std::vector<DisplayMode> SdlDisplayDiscovery::Modes(int adapter) {
  std::vector<DisplayMode> out;
  if (!EnsureVideo()) return out;
  // SDL reports an error as a negative number; the loop then does not run and the list stays
  // empty.
  int n = SDL_GetNumDisplayModes(adapter);
  for (int i = 0; i < n; ++i) {
    SDL_DisplayMode m;
    // A mode SDL cannot read is skipped, so positions in the list may differ from SDL's mode
    // numbers.
    if (SDL_GetDisplayMode(adapter, i, &m) == 0) out.push_back(FromSdl(m));
  }
  return out;
}

DisplayMode SdlDisplayDiscovery::DesktopMode(int adapter) {
  SDL_DisplayMode m;
  if (EnsureVideo() && SDL_GetDesktopDisplayMode(adapter, &m) == 0) return FromSdl(m);
  return DisplayMode{640, 480, 32, 0};
}

}  // namespace platform::sdl
