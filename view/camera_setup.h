// Setting cameras up: the level start's standard cameras, and the
// operations with which the scripts, the characters and the weapons place,
// switch and free cameras. Camera indices outside the table make an
// operation do nothing (with a debug line), as do rows outside the
// character table.
#pragma once

#include "math/vec.h"

class Frame;

// The level start: every camera reset, then camera 0 on the hero's eyes, 5
// drifting after him, 3 looking at him, 6 looking down on him, 1 the chase
// camera behind him, 4 on the level-start follow row when there is one.
void InitAllCameras();
// The defaults: fixed, inactive view 76 degrees on 1024 x 768, near 3,
// far 3000, fog 1000..3000 off, at (-1543, -900, -75).
void InitCamera(int camera);
void ClearCamera(int camera);
void ClearAllCameras();
// Frees a camera: when monitor 0 shows it the main camera comes back
// (MainCameraRestore); monitors 2 to 19 showing it are switched off.
void FreeCamera(int camera);
// Every setting of source into target; target's frame takes source's local
// placement and keeps its own parent.
void CopyCamera(int source, int target);
// Monitor 0's camera copied into camera n, which monitor 0 then shows.
void ShowCameraCopy(int camera);

void SetCameraFollowCharacter(int row, int camera);  // eye mode
void SetupFollowCamera(int camera, const Vec3& point);
void SetCameraFollow(int camera, int row);  // -1 stops following
void SetupTurretCamera(int row, int camera);
void SetupChaseCamera(int row, int camera);
void PlaceCameraLookingAt(int camera, const Vec3& from, const Vec3& to);
void AttachCameraToFrame(int camera, Frame* frame);
// Camera 16 at the frame's world placement with camera 1's fog, near and
// far, shown on monitor 0; the camera it replaced is PreviousCameraIndex.
void ShowCameraAtFrame(Frame* frame);
// While monitor 0 shows camera 16, the camera it replaced comes back and
// camera 16 is freed.
void ReleaseCameraAtFrame();
void SetCameraTargetPoint(int camera, float x, float y, float z);
// 1 when the current and target points are equal in all three components
// (exactly), else 0.
int IsCameraAtTarget(int camera);

// The F1 toggle's placement of a camera: its position and current point 200
// above the hero, its look points on him, its frame at his place.
void PlaceCameraAtHero(int camera);
// Monitor 0's camera: world position and unit forward direction.
void GetMainCameraPose(float position[3], float direction[3]);

// Called by FreeCamera when it frees monitor 0's camera; the game sets it
// to the player's camera toggle (ApplyCameraMode). Unset, monitor 0 keeps
// the freed camera where it stands.
extern void (*MainCameraRestore)();
