// The display's gamma ramp: built from the three Gamma settings, and the
// ramp found when the display first opened, given back at exit. A display
// without gamma support keeps its own ramp: the ramp is then only built.
#pragma once

#include "platform/display_driver.h"

// The ramp handed to the display, and the one found on it at the first open.
extern platform::GammaRamp GammaRamp;
extern platform::GammaRamp SavedGammaRamp;
// Whether SavedGammaRamp holds the display's ramp.
extern bool GammaRampSaved;

// The gamma values the video options offer; settings outside them are
// brought inside (not a number: 1.0).
constexpr float kGammaLowest = 0.1f;
constexpr float kGammaHighest = 4.0f;

// Reads the display's ramp into SavedGammaRamp the first time only: later
// opens find the game's own ramp on the display, not the desktop's.
void SaveDisplayGammaRamp();
// Builds GammaRamp: red from the first value, blue from the second and green
// from the third (the order the settings are stored in), and sets it on the
// display when the display supports a ramp.
void SetGamma(float first, float second, float third);
// Gives the saved ramp back to the display (exit), while the game window
// holds the display and the display supports a ramp.
void RestoreGammaRamp();
