// How long each of the ten steps of the last level load took (wall clock),
// for the level check tool and the load benchmark.
#pragma once

struct LevelLoadTimings {
  double seconds[10] = {};
};
extern LevelLoadTimings LastLevelLoadTimings;

// Short names of the ten steps, for printing.
inline constexpr const char* kLevelLoadPhaseNames[10] = {
    "unload", "archive", "levels.gen", "scene file", "lights",
    "render scene", "render refs", "collision scene", "names and flags", "zones"};
