// Opening the game's display and keeping it usable: the display set-up with
// its depth and texture formats, what happens when the game loses or regains
// the display, the game's own window messages, and the reload of every
// device texture after a resolution change. The gamma ramp is in
// gamma_ramp.h, the clears and screenshots in screen_services.h.
#pragma once

#include "image/pixel_format.h"
#include "shell/screen_rect.h"

#include <cstdint>
#include <list>

namespace Zentrik {
class CDirectDrawWindow;
class CMSWindowBase;
}  // namespace Zentrik

// Text ids of the display set-up's fatal errors.
constexpr int kOldDirectXText = 1700010;
constexpr int kNoHardwareDeviceText = 1700008;
// The lowest DirectX version the game runs on.
constexpr uint32_t kRequiredDirectXVersion = 0x700;

// The depth-buffer format InitDisplay chose (all zero when the device
// offers only formats with stencil bits).
extern PixelFormat ZBufferFormat;
// The whole screen: top 0, bottom ScreenHeight - 1, right ScreenWidth - 1,
// left 0.
extern ScreenRect FullScreenRect;

// The widest depth format without stencil bits in list order (the first of
// equally wide ones); an all-zero format when none qualifies.
PixelFormat ChooseDepthFormat(const std::list<PixelFormat>& formats);

// Opens the game window full screen in a8r8g8b8 on the configured adapter's
// "Direct3D HAL" device, chooses the depth and texture formats, binds the
// activation callback and the message hook, saves the display's gamma ramp
// (first open only) and sets FullScreenRect. Fatal errors 1700010 (DirectX
// too old) and 1700008 (no hardware device).
void InitDisplay();

// The game window gained (sound on, textures restored, joystick acquired)
// or lost (sound paused) the display.
void DeviceRestoredCallback(Zentrik::CDirectDrawWindow* window);

// The messages the game handles itself once the window procedure has passed
// them on: activation, focus and keyboard messages are swallowed (the input
// layer reads the keyboard itself); the rest get the default answer 0.
intptr_t GameWindowProc(Zentrik::CMSWindowBase* window, uint32_t message, uintptr_t first, intptr_t second);

// Re-creates the display and every device texture (restore 0: reloaded from
// the archives; 1: the surfaces restored), with a notice on screen while it
// works. 1 when the window holds the display afterwards, else 0.
int ReloadAllTextures(int restore);
