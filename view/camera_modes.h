// The per-frame updates of the camera modes: turret, follow, eye, chase and
// trajectory, and the automatic zoom. GereAllMonitors runs the update of
// monitor 0's camera once per frame.
#pragma once

#include "math/vec.h"

// The update of the camera's mode; modes 0 and 7 (and any unknown mode) do
// nothing. The monitor is the one showing the camera.
void UpdateCamera(int monitor, int camera);

// Turret: turns towards the look-at character's torso (at 8 per second
// after the first update, which turns at once); never moves.
void UpdateTurretCamera(int camera);
// Follow: drifts after the followed character with a velocity per update.
void UpdateFollowCamera(int camera);
// Target point 200 above and 100 behind the followed character (in its
// model frame), looking at a point 180 above it.
void ComputeFollowTarget(int camera);
void MoveFollowCamera(int camera, const Vec3& target);
// Eye: at the followed character's eye node, looking at the look-at
// character, along the hero's aim, or after the character's eyes.
void UpdateEyeCamera(int camera);
// Chase: the third-person camera behind the followed character's head,
// kept in front of walls (chase_camera.cpp).
void UpdateChaseCamera(int camera);
// CameraPivotFrame at the character's head, turned as the character (and
// for the hero by his aim).
void UpdateCameraPivot(int row);
void SmoothCameraTowardsTarget(int camera);
// The chase camera's wall test: where the segment from start towards end
// first meets a face (either side) of a level object that collides and is
// drawn; end when it meets none.
Vec3 ChaseCameraWallPoint(const Vec3& start, const Vec3& end);
// With a look-at character: widens or narrows the field of view until the
// character's 190 units of height fill 0.7 to 0.8 of the viewport height,
// kept within 5..105 degrees; without: moves it to the target field of view.
void UpdateCameraZoom(int camera);
