// Putting a character somewhere and keeping characters apart: placing it
// (and finding the zone under its feet), pushing it out of the others it
// overlaps, and the scripts' two tests on where a character stands.
#pragma once

#include "math/vec.h"

// Moves the character to a world position without any collision.
void SetPersoPosition(int row, const Vec3& position);
// SetPersoPosition, then ProbePersoFloorZone.
void PlacePerso(int row, const Vec3& position);
// The zone code of the object under the character (from 500 above it to
// 2000 below); nothing under it keeps the old code.
void ProbePersoFloorZone(int row);
// Pushes the character out of every present character it overlaps (10 or
// more apart and closer than the two radii, heights within 180); lying
// characters neither push nor move.
void CheckPersoPersoCol(int row);
// Script tests: the hero in the zone of that position of the level's zone
// list (-1: in any zone); a character on the ground of that room-list
// entry (two letters, any case). Positions outside the lists give 0.
int IsPersoInZone(int row, int zoneIndex);
int IsPersoInRoom(int row, int roomIndex);
