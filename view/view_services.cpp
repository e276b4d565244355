// The view services the shell needs. Drawing and gamma come with the scene
// drawing and the display layer; until then nothing is drawn and these keep
// only the values the game flow reads. The cameras and monitors are in
// their own files.
#include "view/view_services.h"

#include "media/game/sound_manager.h"
#include "render/material_states.h"
#include "render/mesh_renderer.h"
#include "render/vertex_batch.h"
#include "resources/level/level_data.h"
#include "shell/config_file.h"
#include "shell/directx/directdraw_window.h"
#include "shell/directx/display_startup.h"
#include "shell/fatal_error.h"
#include "shell/frame_state.h"
#include "shell/input/joystick.h"
#include "view/camera_tables.h"
#include "view/monitors.h"

#include <cstdio>
#include <filesystem>

uint32_t GameFrameCounter = 0;
int LevelStartFollowRow = -1;
int ScreenShakeState = 0;
ViewProjection* CurrentViewProjection = nullptr;
int ScreenshotNumber = 0;

namespace {
constexpr int kNoHardwareDeviceText = 1700008;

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
}
void SetGamma(float, float, float) {}
// Points the renderer at the batch its faces go to and the material states
// that bind them, and sets up the device's states.
void BindRendererGlobals() {
  GlobalMeshRenderer.batch = &GlobalVertexBatch;
  GlobalMeshRenderer.materialStates = &GlobalMaterialStates;
  GlobalMaterialStates.InitDeviceStates();
}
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

void RenderFrame() {
  const int camera = MonitorTable[0].camera;
  if (camera < 0 || camera >= kCameraCount) return;
  SetupMonitorView(0);
  CurrentViewProjection = &CameraTable[camera].view;
}

void DrawTimedMessage() {
  TimedMessageTime -= static_cast<float>(LapTime);
}

