// The trajectory players: each moves one thing (a camera, a character or a
// level object) along a trajectory of the TrajectTable in game time,
// interpolating position, orientation and a focal value between
// consecutive points with the timing of the file, then settles and stops.
// A level object carries the characters standing on it. Also the patrol
// routes: a trajectory a character walks point by point under its own AI.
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
// Level object flag: a trajectory player moves the object.
constexpr uint32_t kObjectMovedByTraject = 0x400;

// Starts a player: `plays` runs (0 endless) of trajectory row `trajectory`
// for the camera, character row or level object `target`, relative to
// `reference`'s world placement when mode has bit 4 (identity when none);
// another player on the same thing stops first. -1 when nothing starts: a
// character that is not alive, an unknown camera or object, a row without
// a trajectory of at least one point, or every player busy. A row without
// a trajectory goes to the DebugStream once until the level's next load.
int StartTraject(int trajectory, int mode, int plays, int kind, int target, Frame* reference, float speed);
// StartTraject in world mode from the identity (the scripts' starter).
int StartPersoOnTraject(int trajectory, int plays, int kind, int target, float speed);
// StartTraject in relative mode; the slow-motion camera starts its camera
// this way relative to the watched character.
int StartCameraOnTraject(int trajectory, int plays, int kind, int target, Frame* reference, float speed);
// A stopped camera is left at the end position of its last segment; a
// character still present goes back to its default AI mode.
void StopTraject(int slot);
void StopTrajectsOf(int kind, int target);
// The character players of that row.
void StopPersoTrajects(int row);
// The first inactive slot, -1 when all 100 run.
int FindFreeTrajectPlayer();
// One step of one player by LapTime x its speed; its active word is 0 once
// it has finished. GereAllTraject steps all but the slow-motion camera's.
void GereTraject(int slot);
void GereAllTraject();

// A character taken by a player: no patrol, moved freely, AI mode 2.
void HandPersoToTrajectPlayer(int row);
// The character's body at the player's placement (turned half a turn),
// smoothed at rate 6 when `smooth`.
void PlaceTrajectCharacter(int slot, bool smooth);
// The object's two records at the player's placement, its box refitted and
// the characters standing on it carried along.
void PlaceTrajectObject(int slot, bool smooth);

// Patrol routes.
// Assigns the route (point 0 next, the body turned back to identity) and,
// unless the character lies, attaches it.
void SetPersoTraject(int row, int trajectory);
void ClearPersoTraject(int row);
// Places the character at a point of the trajectory (clamped to its points).
void PlacePersoOnTrajectPoint(int row, int trajectory, int point);
// Heads for the nearest visible point of the route (the nearest of all when
// none is visible): mode 8 on the route, mode 20 while a path leads there.
void AttachPersoToTraject(int row);
// The next point becomes the goal; 1 (and the route forgotten) after the
// last point.
int AdvancePatrolPoint(int row);
int NearestVisiblePatrolPoint(int row, int trajectory);
int FindNearestTrajectPoint(int row, int trajectory);
