// What the shell asks of views, cameras and lighting: the frame rendering
// and the renderer's globals. The display set-up (display_setup.h), gamma
// (gamma_ramp.h), the screen services and screenshots (screen_services.h),
// the shake (screen_shake.h), the overlays and the timed message
// (debug_overlays.h), the cameras and the monitors have headers of their own.
#pragma once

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

void BindRendererGlobals();

// The camera being drawn and its view (the main camera's after each frame):
// every culling, projection and effect path of the frame reads them.
extern CameraSlot* CurrentCamera;
extern ViewProjection* CurrentViewProjection;

// Renders one game frame: the scene passes, monitor 0's view of the world
// and then the texts and the HUD (view/frame_render.h has its steps).
void RenderFrame();
