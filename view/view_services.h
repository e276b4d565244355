// What the shell asks of views, cameras and lighting: the display set-up,
// gamma, the frame rendering and screenshots. The cameras and monitors have
// headers of their own (camera_setup.h, monitors.h, slow_motion_camera.h).
#pragma once

#include "shell/screen_size.h"

#include <cstdint>

struct ViewProjection;

// Counted once per game frame; read by the renderer.
extern uint32_t GameFrameCounter;
// The character row camera 4 follows from the level start, -1 for none;
// the scripts set it.
extern int LevelStartFollowRow;
extern int ScreenShakeState;
// The next screenshot number.
extern int ScreenshotNumber;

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

// The view being drawn: the main camera's after each frame.
extern ViewProjection* CurrentViewProjection;

// Renders one game frame. The scene drawing is not built yet: it fits
// monitor 0's camera to its monitor (as the monitor's render does first)
// and makes that camera's view the current one; nothing is drawn.
void RenderFrame();
// Counts TimedMessageTime down by LapTime and draws the message.
void DrawTimedMessage();
