// The hero's laser sight: one hand-driven laser from the weapon's "Lazer"
// node (or the eye) to the aim point, shown by camera and display options,
// and the crosshair laid on the aim point.
#pragma once

#include "math/vec.h"

// Lays the crosshair on a world point; set by the HUD, none before.
extern void (*PlaceCrosshairOnAimPoint)(const Vec3& worldPoint);

// Monitor 0's camera numbers the sight knows.
inline constexpr int kSightFirstCamera = 0;
inline constexpr int kSightSecondCamera = 1;
inline constexpr int kSightBeamOnlyCamera = 16;

// The laser and pointer switches a camera uses: false for both when the
// camera shows no sight at all (the return value).
bool SightSwitchesForCamera(int camera, bool* laser, bool* pointer);
