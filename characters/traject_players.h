// The trajectory players: each moves one thing along a trajectory of the
// TrajectTable in game time, interpolating position, orientation and a
// focal value between consecutive points with the timing of the file, then
// settles and stops. Cameras are played (the slow-motion camera and the
// scripts' camera paths); characters and level objects come with the AI.
#pragma once

#include "characters/perso.h"

class Frame;

constexpr int kTrajectKindCamera = 1;
constexpr int kTrajectKindCharacter = 2;
constexpr int kTrajectKindObject = 3;
// Mode bit: positions (and a camera's orientations) are relative to the
// reference placement, taken from the trajectory's first point.
constexpr int32_t kTrajectModeRelative = 4;
constexpr int32_t kTrajectModeWorld = 2;

// Starts a player: `plays` runs (0 endless) of trajectory row `trajectory`
// for camera `target`, relative to `reference`'s world placement when mode
// has bit 4; another player on the same thing stops first. -1 when nothing
// starts: a kind not played yet, an unknown camera, a row without a
// trajectory of at least one point, or every player busy.
int StartTraject(int trajectory, int mode, int plays, int kind, int target, Frame* reference, float speed);
// StartTraject in relative mode; the slow-motion camera starts its camera
// this way relative to the watched character.
int StartCameraOnTraject(int trajectory, int plays, int kind, int target, Frame* reference, float speed);
// A stopped camera is left at the end position of its last segment.
void StopTraject(int slot);
void StopTrajectsOf(int kind, int target);
// The first inactive slot, -1 when all 100 run.
int FindFreeTrajectPlayer();
// One step of one player by LapTime x its speed; its active word is 0 once
// it has finished. GereAllTraject steps all but the slow-motion camera's.
void GereTraject(int slot);
