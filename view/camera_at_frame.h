// A spare camera shown at a given frame (the close-combat view): it becomes
// the camera of monitor 0, and the camera it replaced is remembered.
#pragma once

#include "math/frame.h"

constexpr int kFrameCameraIndex = 16;

// The spare camera's placement and the value it was shown with.
extern Frame FrameCameraPlacement;
extern float FrameCameraValue;
// The camera monitor 0 showed before, -1 when none was replaced.
extern int FrameCameraPreviousIndex;

void ShowCameraAtFrame(Frame* frame, float value);
// Monitor 0 returns to the camera the spare camera replaced (when the spare
// camera is still shown), and the spare camera is released.
void ReleaseCameraAtFrame();
