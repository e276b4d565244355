// A world point seen through one of the game cameras, for the screen-space
// placement of texts and markers.
#pragma once

#include "math/vec.h"

// The screen point (x', y', 1 / z) of a world point through camera
// `cameraIndex`'s view, or (-1, -1, -1) when the point lies outside that
// view (or the index names no camera).
Vec3 ProjectPointToScreen(int cameraIndex, const Vec3& world);
