// The camera and monitor tables: the 110 game cameras, the 20 screen
// viewports that show them, and the few globals the camera modes and the
// monitor layout share. Everything that places, switches or reads a camera
// goes through these records.
#pragma once

#include "math/frame.h"
#include "math/vec.h"
#include "shell/screen_rect.h"
#include "view/projection/view_projection.h"

#include <cstdint>

constexpr int kCameraCount = 110;
constexpr int kMonitorCount = 20;

// The cameras the game sets up itself.
constexpr int kEyeCameraIndex = 0;         // the hero's eyes (F1 toggles to it)
constexpr int kMainCameraIndex = 1;        // the chase camera behind the hero
constexpr int kTurretCameraIndex = 3;      // looks at the hero from where it stands
constexpr int kLevelFollowCameraIndex = 4; // follows the level-start follow row
constexpr int kFollowCameraIndex = 5;      // drifts after the hero
constexpr int kOverheadCameraIndex = 6;    // looks down on the hero's start
constexpr int kSlowMotionCameraIndex = 10; // the slow-motion camera's copy
constexpr int kFrameCameraIndex = 16;      // the close-combat view

enum CameraMode : int32_t {
  kCameraFixed = 0,
  kCameraTurret = 1,
  kCameraFollow = 2,
  kCameraEye = 3,
  kCameraChase = 4,
  kCameraTrajectory = 5,
  kCameraFrameAttached = 7,
};

struct CameraSlot {
  int32_t active = 0;
  int32_t autoZoom = 0;  // 1: the field of view follows UpdateCameraZoom
  int32_t fogOn = 0;
  float fogStart = 0.0f;
  float fogEnd = 0.0f;
  uint32_t fogColour = 0;  // ARGB
  float zoomSpeed = 0.0f;  // degrees per second
  // Turret mode: 1 once the first update has set the orientation directly.
  int32_t turned = 0;
  float nearDistance = 0.0f, farDistance = 0.0f;  // copies of the view's
  int32_t mode = kCameraFixed;
  int32_t followedRow = 0;
  int32_t lookAtRow = -1;
  char zoneCode[3] = {0, 0, 0};
  ScreenRect clipRect;
  Vec3 position{0.0f, 0.0f, 0.0f};  // last placed by the smoothing
  Vec3 currentPoint{0.0f, 0.0f, 0.0f};
  Vec3 targetPoint{0.0f, 0.0f, 0.0f};
  Vec3 currentLookPoint{0.0f, 0.0f, 0.0f};
  Vec3 targetLookPoint{0.0f, 0.0f, 0.0f};
  Quaternion lookOrientation{0.0f, 0.0f, 0.0f, 1.0f};
  int32_t width = 0, height = 0;
  float fieldOfView = 0.0f;        // degrees
  float targetFieldOfView = 0.0f;  // degrees, without a look-at character
  int32_t viewportWidth = 0, viewportHeight = 0;
  Vec3 velocity{0.0f, 0.0f, 0.0f};  // follow mode, per update
  float roll = 0.0f;                // radians
  ViewProjection view;              // its frame is the camera's placement
  int32_t keepZone = 0;             // 1: the scene drawing keeps zoneCode
};

// A monitor: a screen rectangle and the camera shown in it (-1 none).
struct Monitor {
  int32_t active = 0;
  int32_t camera = 0;
  int32_t x = 0, y = 0;
  int32_t width = 0, height = 0;
};
static_assert(sizeof(Monitor) == 24);

// Monitor 7's rectangle, kept for the HUD's 3D new-item view.
struct ItemViewRectangle {
  int32_t x = 0, y = 0, width = 0, height = 0;
  int32_t right = 0, bottom = 0;  // inclusive
};

extern CameraSlot CameraTable[kCameraCount];
extern Monitor MonitorTable[kMonitorCount];
// The camera last given to monitor 0 through SetMonitorCamera,
// ResetMainMonitor or ApplyCameraMode (ShowCameraAtFrame leaves it).
extern int MainCameraIndex;
// Monitor 0's camera before ShowCameraAtFrame replaced it.
extern int PreviousCameraIndex;
// Placed at the followed character's head by every chase-camera update.
extern Frame CameraPivotFrame;
// The view of the HUD's 3D new-item window and its rectangle.
extern ViewProjection ItemViewProjection;
extern ItemViewRectangle ItemViewRect;

// The record of a camera or monitor index; null for an index outside its
// table, with a debug line naming the operation and the index (the scripts
// hand indices over as they read them).
CameraSlot* FindCamera(int camera, const char* operation);
Monitor* FindMonitor(int monitor, const char* operation);

// Every camera and monitor record as built and the indices above at 0
// (tests: each starts from the same tables, whatever ran before it).
void ResetCameraTablesForTests();

// Camera fields of view are kept in degrees; views take radians.
inline float DegreesToRadians(float degrees) { return degrees * 3.1415927f * 0.0055555557f; }
