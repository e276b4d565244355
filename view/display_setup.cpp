// The display set-up, the device-state callback, the game's window hook and
// the texture reload.
#include "view/display_setup.h"

#include "image/texture/texture_formats.h"
#include "media/game/sound_manager.h"
#include "platform/display_results.h"
#include "render/material_states.h"
#include "resources/scene/model_slot_setup.h"
#include "shell/clock.h"
#include "shell/config_file.h"
#include "shell/directx/directdraw_window.h"
#include "shell/directx/directx_errors.h"
#include "shell/directx/directx_lists.h"
#include "shell/directx/display_startup.h"
#include "shell/fatal_error.h"
#include "shell/frame_state.h"
#include "shell/input/joystick.h"
#include "shell/screen_size.h"
#include "view/camera_tables.h"
#include "view/debug_overlays.h"
#include "view/gamma_ramp.h"
#include "view/monitors.h"
#include "view/projection/view_projection.h"
#include "view/screen_services.h"

#include <string>

PixelFormat ZBufferFormat;
ScreenRect FullScreenRect;

namespace {

// Options of the game window: full screen with a 3D device.
constexpr uint32_t kGameWindowOptions = Zentrik::kWindowFullScreen | Zentrik::kWindow3D;

// Messages the game swallows (Windows values).
constexpr uint32_t kMessageActivate = 0x0006;
constexpr uint32_t kMessageKillFocus = 0x0008;
constexpr uint32_t kMessageGetHotKey = 0x0033;
constexpr uint32_t kMessageKeyFirst = 0x0100;  // WM_KEYDOWN
constexpr uint32_t kMessageKeyLast = 0x0107;   // WM_SYSDEADCHAR
constexpr uint32_t kMessageHotKey = 0x0312;
// What the window procedure answers for a message nobody handles.
constexpr intptr_t kDefaultAnswer = 0;

constexpr const char* kReloadNotice = "Reloading Textures, please wait...";

// Whether a failed window opening means the display cannot show the size
// asked for (the mode, or surfaces of its size).
bool IsDisplaySizeRefusal(int32_t code) {
  return code == platform::DDERR_INVALIDMODE || code == platform::DDERR_UNSUPPORTEDMODE ||
         code == platform::DDERR_TOOBIGSIZE || code == platform::DDERR_OUTOFVIDEOMEMORY ||
         code == platform::DDERR_OUTOFMEMORY;
}

// Opens the game window at the configured resolution; a size the display
// cannot show ends the game naming the setting, so the player knows what
// to change.
void OpenGameWindow(Zentrik::CDirectDrawWindow& window) {
  try {
    window.Open(ScreenWidth, ScreenHeight, PixelFormatFromId(kFormatA8R8G8B8), kGameWindowOptions, ZBufferFormat,
                WindowTitle.c_str());
  } catch (const Zentrik::CDirectDrawException& e) {
    if (!IsDisplaySizeRefusal(e.code)) throw;
    RaiseGameError(0, "The display mode of Config.ini's Resolution = " + std::to_string(ScreenWidth) + "x" +
                          std::to_string(ScreenHeight) + " cannot be set. Please launch setup again.\n" + e.what());
  }
}

}  // namespace

PixelFormat ChooseDepthFormat(const std::list<PixelFormat>& formats) {
  PixelFormat chosen;
  // Depth formats keep the depth bits in the alpha mask and the stencil
  // bits in the red mask.
  for (const PixelFormat& f : formats) {
    if (MaskBitWidth(f.alphaMask) > MaskBitWidth(chosen.alphaMask) && MaskBitWidth(f.redMask) == 0) chosen = f;
  }
  return chosen;
}

void InitDisplay() {
  if (Zentrik::DirectXVersion < kRequiredDirectXVersion) RaiseGameError(kOldDirectXText, "");
  if (!Zentrik::SelectD3DDevice(ConfigSettings.device, "Direct3D HAL")) RaiseGameError(kNoHardwareDeviceText, "");
  ZBufferFormat = ChooseDepthFormat(*Zentrik::ZBufferFormatList);
  Zentrik::CDirectDrawWindow& window = Zentrik::GameWindowObject();
  OpenGameWindow(window);
  Zentrik::ActivationCallback.Bind(&DeviceRestoredCallback);
  Zentrik::WindowProcHook = &GameWindowProc;
  ChooseTextureFormats(*Zentrik::TextureFormatList);
  SaveDisplayGammaRamp();
  ScreenRectSet(&FullScreenRect, 0, 0, static_cast<int32_t>(ScreenWidth) - 1, static_cast<int32_t>(ScreenHeight) - 1);
}

void DeviceRestoredCallback(Zentrik::CDirectDrawWindow* window) {
  if (window->TestCooperativeLevel()) {
    GameSoundManager.Activate();
    RestoreModelTextures(1);
    ReacquireJoystick();
  } else {
    GameSoundManager.Deactivate();
  }
}

// Activation, focus, hot-key and keyboard messages are the game's own: the
// input layer reads the keyboard itself, so they are swallowed. The answer
// for everything else is the default one, which is 0 here as well (there
// is no system procedure behind the window). The removable-media and
// autoplay messages of Windows have no counterpart: the platform never
// sends them.
intptr_t GameWindowProc(Zentrik::CMSWindowBase*, uint32_t message, uintptr_t, intptr_t) {
  const bool gamesOwn = message == kMessageActivate || message == kMessageKillFocus || message == kMessageGetHotKey ||
                        message == kMessageHotKey || (message >= kMessageKeyFirst && message <= kMessageKeyLast);
  if (gamesOwn) return 0;
  return kDefaultAnswer;
}

int ReloadAllTextures(int restore) {
  PauseGameTime();
  ClearScreen();
  ReleaseDeviceTextures();
  InitDisplay();
  ClearScreen();
  TimedMessageText = kReloadNotice;
  DrawTimedMessage();
  FlipScreen();
  RestoreModelTextures(restore);
  GlobalMaterialStates.InitDeviceStates();
  ClearMonitors();
  ResumeGameTime();
  SetMonitorCamera(0, MainCameraIndex);
  SetGamma(ConfigSettings.gammaRed, ConfigSettings.gammaGreen, ConfigSettings.gammaBlue);
  return Zentrik::GameWindowObject().TestCooperativeLevel();
}
