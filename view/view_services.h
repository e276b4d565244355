// What the shell asks of views, cameras and lighting: the display set-up,
// gamma, the frame rendering and screenshots. The cameras and monitors have
// headers of their own (camera_setup.h, monitors.h, slow_motion_camera.h).
#pragma once

#include "shell/screen_rect.h"
#include "shell/screen_size.h"

#include <cstdint>

struct CameraSlot;
struct ViewProjection;

// The number of the current frame: -1 before the first, raised by the game
// frame task after every frame. The effect lists and the scene passes tell
// frames apart by it, and its lowest bit alternates the order in which the
// static geometry is drawn.
extern int32_t FrameNumber;
// The character row camera 4 follows from the level start, -1 for none;
// the scripts set it.
extern int LevelStartFollowRow;
extern int ScreenShakeState;
// The next screenshot number.
extern int ScreenshotNumber;

// Opens the game window and sets FullScreenRect to the whole screen.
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

// The camera being drawn and its view (the main camera's after each frame):
// every culling, projection and effect path of the frame reads them.
extern CameraSlot* CurrentCamera;
extern ViewProjection* CurrentViewProjection;
// The whole screen, (0, 0) to (ScreenWidth - 1, ScreenHeight - 1): the
// rectangle a portal the camera stands in passes on.
extern ScreenRect FullScreenRect;

// Renders one game frame: the scene passes, monitor 0's view of the world
// and then the texts and the HUD (view/frame_render.h has its steps).
void RenderFrame();
// Clears the game window's colour and depth to opaque black.
void ClearScreen();
// Counts TimedMessageTime down by LapTime and draws the message.
void DrawTimedMessage();
