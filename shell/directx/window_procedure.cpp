// The game window's procedure: moves and sizes, painting, activation (input
// devices, the display given back, lost surfaces restored) and the refused
// screen saver; every other message goes to the game's hook.
#include "shell/directx/directdraw_window.h"

#include "shell/directx/directx_lists.h"

namespace Zentrik {

using namespace platform;

namespace {

void Activate(CMSWindowBase* base, uintptr_t first) {
  uint8_t old = base->active;
  base->active = first != 0 ? 1 : 0;
  if (base->active == old) return;
  CDirectDrawWindow* window = base->extraDirectDraw;
  if (!window || window->busy) return;
  if (base->active) {
    if (WindowInput.acquire) WindowInput.acquire();
    // Ask for the display back a bounded number of times: another program
    // may hold it; the surfaces are then restored on a later activation.
    const bool full = (window->modeFlags & kWindowFullScreen) != 0;
    Result r = DDERR_GENERIC;
    for (int i = 0; i < kCooperativeLevelTests; ++i) {
      r = DDrawObject ? DDrawObject->TestCooperativeLevel() : DDERR_INVALIDOBJECT;
      if (r != (full ? DDERR_NOEXCLUSIVEMODE : DDERR_EXCLUSIVEMODEALREADYSET)) break;
    }
    if (r == DD_OK) {
      window->RestoreAllSurfaces();
      ActivationCallback(window);
      if (full) window->Clear(0xFF000000u, false);
    }
  } else {
    if (WindowInput.unacquire) WindowInput.unacquire();
    ActivationCallback(window);
  }
  UpdateInputReady(window);
}

}  // namespace

intptr_t DirectDrawWindowProc(CMSWindowBase* window, uint32_t message, uintptr_t first, intptr_t second) {
  switch (message) {
    case WM_DESTROY:
      return 0;  // the message pump reports the closed window as the quit message
    case WM_MOVE:
    case WM_SIZE:
      if (window && window->extraBase) {
        if (message == WM_SIZE) {
          if (first == SIZE_MINIMIZED) window->minimized = 1;
          else if (first == SIZE_RESTORED || first == SIZE_MAXIMIZED) window->minimized = 0;
        }
        window->UpdateClientRect();
      }
      return 0;
    case WM_PAINT:
      if (window && window->extraDirectDraw && !(window->modeFlags & kWindowFullScreen))
        window->extraDirectDraw->Flip();
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_ACTIVATEAPP:
      if (window && window->extraBase) Activate(window, first);
      return 0;
    case WM_ACTIVATE:
    case WM_ENTERMENULOOP:
    case WM_EXITMENULOOP:
    case WM_SETCURSOR:
    case WM_GETMINMAXINFO:  // the host window is never resizable
      return 0;
    case WM_DISPLAYCHANGE:
      if (window && window->extraDirectDraw && !(window->modeFlags & kWindowFullScreen) && DDrawObject &&
          DDrawObject->TestCooperativeLevel() == DDERR_WRONGMODE)
        window->extraDirectDraw->Flip();
      return 0;
    case WM_SYSCOMMAND:
      if ((first & 0xFFF0) == SC_SCREENSAVE || (first & 0xFFF0) == SC_MONITORPOWER) return 0;
      break;
    default:
      break;
  }
  return WindowProcHook ? WindowProcHook(window, message, first, second) : 0;
}

}  // namespace Zentrik
