// What the shell asks of views, cameras and lighting: the display set-up,
// gamma, the frame rendering, screenshots and the level start of cameras.
#pragma once

#include "shell/screen_size.h"

#include <cstdint>

// Counted once per game frame; read by the renderer.
extern uint32_t GameFrameCounter;
// The camera word that the scripts and the camera set-up share.
extern int SharedCameraWord;
// The slow-motion camera's two remembered indices.
extern int SlowMotionCameraIndices[2];
extern int ScreenShakeState;
// The next screenshot number.
extern int ScreenshotNumber;

struct DynamicLightGroups {
  int count = 0;
};
// Created by the game's managers.
extern DynamicLightGroups* DynamicLightGroupsInstance;

void InitDisplay();
void SetGamma(float red, float green, float blue);
void BindRendererGlobals();
void RestoreGammaRamp();
// Finds the first number n whose file "F%07d.TGA" does not exist yet.
void FindFreeScreenshotNumber();
void TakeScreenshot();
void SaveThumbnail();
void ReleaseSaveThumbnail();
void ReloadAllTextures(int restore);

void RenderFrame();
// Counts TimedMessageTime down by LapTime and draws the message.
void DrawTimedMessage();
void StepTrajectoryCamera();
// The slow-motion camera that follows a character along a trajectory. The
// camera modes and trajectory players are not built yet: no camera starts
// and SlowMotionCameraActive stays as it is.
void StartSlowMotionCamera(int row, int trajectory, float speed);
void GereAllMonitors();

void ClearAllCameras();
void ClearMonitors();
void InitAllCameras();
void ResetMainMonitor();
void GetMainCameraPose(float position[3], float direction[3]);
// Puts a camera's position, target and frame at the hero (the F1 toggle).
// The camera records do not hold positions yet: nothing to place.
void PlaceCameraAtHero(int camera);
