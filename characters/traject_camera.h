// Placing a camera from its trajectory player: the interpolated placement
// and field of view, smoothed when the player smooths, and the slow-motion
// camera's look at the character it watches.
#pragma once

#include "math/quaternion.h"

// The slow-motion camera's player; while the camera starts it, the slot is
// not stored yet, but the camera is active and the player drives camera 10.
bool IsSlowMotionTrajectSlot(int slot);
// The focal value of a field of view (degrees): 400 / tan(half the angle).
float FocalOfFieldOfView(float degrees);
// The camera at the player's current position and orientation; the field of
// view from its current focal value (2 atan(400 / focal)).
void PlaceTrajectCamera(int slot, bool smooth);
// The same, looking at the watched character's torso, kept 30 units clear
// of the walls in between (as PlaceTrajectCamera when it is gone).
void PlaceLookAtCamera(int slot, bool smooth);
