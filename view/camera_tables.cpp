// The camera and monitor tables.
#include "view/camera_tables.h"

#include <iterator>

MonitorRecord MonitorTable[kMonitorCount] = {};
CameraRecord CameraTable[kCameraCount];
Frame CameraWorkFrame;
ViewProjection MonitorViewProjection;
int MainCameraIndex = 0;
int PreviousCameraIndex = 0;
static_assert(std::size(MonitorTable) == 20);
static_assert(std::size(CameraTable) == 110);
