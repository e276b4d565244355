// The view services the shell needs. Gamma, screenshots and the texture
// reload come with the display layer; until then these keep only the values
// the game flow reads. The frame render, the cameras and the monitors are
// in their own files.
#include "view/view_services.h"

#include "media/game/sound_manager.h"
#include "resources/level/level_data.h"
#include "shell/config_file.h"
#include "shell/directx/directdraw_window.h"
#include "shell/directx/display_startup.h"
#include "shell/fatal_error.h"
#include "shell/frame_state.h"
#include "shell/input/joystick.h"
#include "view/projection/view_projection.h"
#include "weapons/world_objects.h"

#include <cstdio>
#include <filesystem>

int32_t FrameNumber = -1;
int LevelStartFollowRow = -1;
int ScreenShakeState = 0;
CameraSlot* CurrentCamera = nullptr;
ViewProjection* CurrentViewProjection = nullptr;
ScreenRect FullScreenRect;
int ScreenshotNumber = 0;

namespace {
constexpr int kNoHardwareDeviceText = 1700008;
constexpr uint32_t kOpaqueBlack = 0xFF000000u;

void OnDisplayActivation(Zentrik::CDirectDrawWindow* window) {
  if (window->TestCooperativeLevel() == 1) {
    GameSoundManager.Activate();
    RestoreModelTextures(1);
    ReacquireJoystick();
  } else {
    GameSoundManager.Deactivate();
  }
}
}  // namespace

// Opens the game window on the configured adapter's hardware device. The
// texture formats and the gamma ramp join with the texture manager.
void InitDisplay() {
  if (!Zentrik::OpenGameDisplay(ScreenWidth, ScreenHeight, FullScreenMode == 1, ConfigSettings.device,
                                WindowTitle.c_str())) {
    RaiseGameError(kNoHardwareDeviceText, "");
  }
  Zentrik::ActivationCallback.Bind(&OnDisplayActivation);
  ScreenRectSet(&FullScreenRect, 0, 0, static_cast<int32_t>(ScreenWidth) - 1, static_cast<int32_t>(ScreenHeight) - 1);
}
void SetGamma(float, float, float) {}
void RestoreGammaRamp() {}

void FindFreeScreenshotNumber() {
  char name[32];
  for (int n = 0; n < 10000000; ++n) {
    std::snprintf(name, sizeof name, "F%07d.TGA", n);
    std::error_code ec;
    if (!std::filesystem::exists(name, ec)) {
      ScreenshotNumber = n;
      return;
    }
  }
  ScreenshotNumber = 10000000;
}

void TakeScreenshot() {}
void SaveThumbnail() {}
void ReleaseSaveThumbnail() {}
void ReloadAllTextures(int) {}

void ClearScreen() { ClearWindow(kOpaqueBlack); }

void DrawTimedMessage() {
  TimedMessageTime -= static_cast<float>(LapTime);
}

