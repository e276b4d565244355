// The camera and monitor tables and their index checks.
#include "view/camera_tables.h"

#include "shell/debug_stream.h"

#include <iterator>
#include <new>

// Owns the camera and monitor records and the indices shared beside them. The lookups test an
// index first and answer a bad one with a debug line and null, which callers must check. The reset
// puts records and indices back between tests.
CameraSlot CameraTable[kCameraCount];
Monitor MonitorTable[kMonitorCount];
int MainCameraIndex = 0;
int PreviousCameraIndex = 0;
Frame CameraPivotFrame;
ViewProjection ItemViewProjection;
ItemViewRectangle ItemViewRect;
static_assert(std::size(MonitorTable) == 20);
static_assert(std::size(CameraTable) == 110);

CameraSlot* FindCamera(int camera, const char* operation) {
  if (camera >= 0 && camera < kCameraCount) return &CameraTable[camera];
  DebugStream << operation << ": no camera " << camera << '\n';
  return nullptr;
}

Monitor* FindMonitor(int monitor, const char* operation) {
  if (monitor >= 0 && monitor < kMonitorCount) return &MonitorTable[monitor];
  DebugStream << operation << ": no monitor " << monitor << '\n';
  return nullptr;
}

void ResetCameraTablesForTests() {
  // Rebuilt in place: a camera's frame stays linked where its record lives.
  for (CameraSlot& c : CameraTable) {
    c.~CameraSlot();
    new (&c) CameraSlot();
  }
  for (Monitor& m : MonitorTable) m = Monitor{};
  // CameraPivotFrame, ItemViewProjection and ItemViewRect are not reset here and keep their last
  // values.
  MainCameraIndex = PreviousCameraIndex = 0;
}
