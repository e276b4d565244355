// The camera and monitor tables and their records.
#pragma once

#include "view/projection/view_projection.h"

#include <cstdint>

constexpr int kCameraCount = 110;
constexpr int kMonitorCount = 20;

struct CameraRecord {
  ViewProjection view;
  int32_t kind = 0;
};

// flag word, camera index, x, y, width, height.
struct MonitorRecord {
  int32_t flags;
  int32_t cameraIndex;
  int32_t x, y, width, height;
};
static_assert(sizeof(MonitorRecord) == 24);

extern CameraRecord CameraTable[kCameraCount];
extern MonitorRecord MonitorTable[kMonitorCount];
extern int MainCameraIndex;
extern int PreviousCameraIndex;
// A work frame of the camera modes.
extern Frame CameraWorkFrame;
// The view of the screen layout and the new-item window.
extern ViewProjection MonitorViewProjection;
