// The main camera's debug lines; see main_camera_notes.h.
#include "shell/game/main_camera_notes.h"

#include "math/vec.h"
#include "shell/debug_stream.h"
#include "view/camera_setup.h"
#include "view/camera_tables.h"

#include <cmath>
#include <cstdio>

namespace {
// Formats where monitor 0's camera stands and writes it to the debug stream; the level-start note
// reuses that description and adds a second line for a chase camera. Coordinates are rounded with
// halves going away from zero, so -0.5 prints as -1.
std::string Point(const Vec3& p) {
  char text[80];
  std::snprintf(text, sizeof text, "(%ld, %ld, %ld)", std::lround(p.x), std::lround(p.y), std::lround(p.z));
  return text;
}
}  // namespace

std::string DescribeMainCamera() {
  float at[3], ahead[3];
  GetMainCameraPose(at, ahead);
  char line[160];
  std::snprintf(line, sizeof line, "Main camera %d at %s looking (%.2f, %.2f, %.2f)", MonitorTable[0].camera,
                Point(Vec3{at[0], at[1], at[2]}).c_str(), ahead[0], ahead[1], ahead[2]);
  return line;
}

void NoteMainCameraAtLevelStart() {
  DebugStream << DescribeMainCamera() << '\n';
  const int camera = MonitorTable[0].camera;
  // The range test has to come before the mode test, because the number indexes CameraTable; -1
  // ends the note after its first line.
  if (camera < 0 || camera >= kCameraCount || CameraTable[camera].mode != kCameraChase) return;
  const CameraSlot& c = CameraTable[camera];
  DebugStream << "Main camera " << camera << " bound for " << Point(c.targetPoint) << " looking at "
              << Point(c.targetLookPoint) << '\n';
}
