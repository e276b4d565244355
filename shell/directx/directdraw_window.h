// The game window with its DirectDraw-style screen: front and back buffers,
// z-buffer, 3D device and viewport; presentation (Flip), clears, the window
// procedure (activation, minimise, restore) and lost-surface recovery.
#pragma once

#include "platform/display_driver.h"
#include "shell/directx/directdraw_surface.h"
#include "shell/directx/ms_window.h"
#include "shell/functor.h"
#include "shell/screen_rect.h"

#include <memory>

namespace Zentrik {

class CDirectDrawWindow : public CMSWindowBase {
 public:
  CDirectDrawWindow();
  ~CDirectDrawWindow() override;

  void Open(int width, int height, const PixelFormat& format, uint32_t options,
            const PixelFormat& zFormat, const char* name);
  void CreateZBuffer(int width, int height, const PixelFormat& zFormat);
  void CreateD3DDevice();
  void CreateViewport(int width, int height);
  void CreateClipper();
  static void ReleaseSurfaces();
  void Flip();
  // Clears the current viewport of the game's device (colour and depth, or depth
  // only); the back buffer itself while there is no device.
  static void Clear(uint32_t argb, bool zOnly);
  platform::Result RestoreAllSurfaces();
  int TestCooperativeLevel();

  uint8_t busy = 0;
};

// The Direct3D viewport description in use (clip and depth values fixed).
struct D3DViewportDesc {
  uint32_t size = 44;
  uint32_t x = 0, y = 0, width = 0, height = 0;
  float clipX = -1.0f, clipY = 1.0f, clipWidth = 2.0f, clipHeight = 2.0f;
  float minZ = 0.0f, maxZ = 1.0f;
};

extern CDirectDrawWindow* GameWindow;
// The window-wide objects live until the process ends (the last user of the
// display lists releases them during static destruction).
extern std::unique_ptr<platform::Surface>& PrimarySurface;
extern platform::Surface* BackBufferSurface;
extern std::unique_ptr<platform::Surface>& ZBufferSurface;
extern CDirectDrawSurface& BackBufferImage;
extern CDirectDrawSurface& ZBufferImage;
extern D3DViewportDesc ViewportDesc;
extern FunctorHolder<CDirectDrawWindow*> ActivationCallback;
extern WindowProcedure WindowProcHook;

// How many times Flip restores lost surfaces and tries again, and how many
// times activation asks for the display back, before giving up.
constexpr int kFlipRestoreAttempts = 3;
constexpr int kCooperativeLevelTests = 8;

intptr_t DirectDrawWindowProc(CMSWindowBase* window, uint32_t message, uintptr_t first, intptr_t second);

// What the window needs of the input layer; each may be left null.
struct WindowInputHooks {
  void (*tick)(Task*) = nullptr;                     // the window task's tick
  void (*createDevices)(uint32_t options) = nullptr;  // keyboard and mouse
  void (*acquire)() = nullptr;
  void (*unacquire)() = nullptr;
  void (*setMouseClamp)(const ScreenRect& rect) = nullptr;
  void (*setInputReady)(bool ready) = nullptr;        // open, active and not busy
  void (*frameEnded)() = nullptr;                     // at every Flip, shown or not
};
extern WindowInputHooks WindowInput;
// Tells the input layer whether the window is open, active and not busy.
void UpdateInputReady(CDirectDrawWindow* window);

}  // namespace Zentrik
