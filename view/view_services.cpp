// The view services the shell needs. Drawing, cameras and gamma come with
// the views subsystem and the display layer; until then nothing is drawn
// and these keep only the values the game flow reads.
#include "view/view_services.h"

#include "math/frame.h"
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

#include <cstdio>
#include <filesystem>

uint32_t GameFrameCounter = 0;
int SharedCameraWord = -1;
int SlowMotionCameraIndices[2] = {-1, -1};
int ScreenShakeState = 0;
int ScreenshotNumber = 0;
DynamicLightGroups* DynamicLightGroupsInstance = nullptr;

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

void RenderFrame() {}

void DrawTimedMessage() {
  TimedMessageTime -= static_cast<float>(LapTime);
}

void StepTrajectoryCamera() {}
void GereAllMonitors() {}

void ClearAllCameras() {
  for (CameraRecord& c : CameraTable) c = CameraRecord();
}

void ClearMonitors() {
  for (MonitorRecord& m : MonitorTable) m.flags = 0;
}

void InitAllCameras() {}

// Monitor 0 shows camera 1.
void ResetMainMonitor() { MonitorTable[0].cameraIndex = 1; }

void GetMainCameraPose(float position[3], float direction[3]) {
  Frame* camera = &CameraTable[MainCameraIndex].view.viewFrame;
  Vec3 p, d;
  GetWorldPosition(&p, camera);
  RotateDirBetweenFrames(&d, WorldFrame(), camera, Vec3{0.0f, 0.0f, 1.0f});
  position[0] = p.x;
  position[1] = p.y;
  position[2] = p.z;
  direction[0] = d.x;
  direction[1] = d.y;
  direction[2] = d.z;
}

void PlaceCameraAtHero(int) {}

void StartSlowMotionCamera(int, int, float) {}
