// What the shell asks of views, cameras and lighting: the frame rendering
// and the renderer's globals. The display set-up (display_setup.h), gamma
// (gamma_ramp.h), the screen services and screenshots (screen_services.h),
// the shake (screen_shake.h), the overlays and the timed message
// (debug_overlays.h), the cameras and the monitors have headers of their own.
#pragma once

#include "shell/screen_size.h"

#include <cstdint>

struct ViewProjection;

// Counted once per game frame; read by the renderer.
extern uint32_t GameFrameCounter;
// The character row camera 4 follows from the level start, -1 for none;
// the scripts set it.
extern int LevelStartFollowRow;

struct DynamicLightGroups {
  int count = 0;
};
// Created by the game's managers.
extern DynamicLightGroups* DynamicLightGroupsInstance;

void BindRendererGlobals();

// The view being drawn: the main camera's after each frame.
extern ViewProjection* CurrentViewProjection;

// Renders one game frame. The scene drawing is not built yet: it fits
// monitor 0's camera to its monitor (as the monitor's render does first)
// and makes that camera's view the current one; nothing is drawn.
void RenderFrame();
