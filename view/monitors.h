// The monitors: screen rectangles laid out as fractions of the screen, the
// camera each shows, and the fitting of a camera to its monitor. Only
// monitor 0, the main view, is rendered; the scripts move cameras between
// the others and switch them on and off. Monitor indices outside the table
// make an operation do nothing (with a debug line).
#pragma once

#include "shell/screen_rect.h"

// Fits monitor m's camera to m: its view's centre and clip rectangle, its
// sizes and clip rectangle, and its field of view on m's size.
void SetupMonitorView(int monitor);
// For monitor 0 the camera also becomes MainCameraIndex. -1 shows none.
void SetMonitorCamera(int monitor, int camera);
// Only while the monitor shows a camera (not -1).
void SetMonitorActive(int monitor, int active);
// Every monitor shows camera 0 and is off; then LayoutMonitors.
void ClearMonitors();
// The rectangles of monitors 0 to 11 on the screen (ScreenWidth x
// ScreenHeight), and the new-item view from monitor 7's.
void LayoutMonitors();
// The per-frame step: the update of monitor 0's camera.
void GereAllMonitors();
// Camera 1 on monitor 0, the main camera and the current view; monitor 0 on.
void ResetMainMonitor();
// `rectangle` mirrored left-right about the horizontal centre of `frame`.
ScreenRect* MirrorScreenRect(ScreenRect* result, const ScreenRect& frame, const ScreenRect& rectangle);
