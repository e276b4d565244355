// Segment queries against the characters' skinned meshes, and the combined
// query that looks for the first wall and then for a character in front of
// it. Answers go to LastHit (kind 2 for a character) as for the level.
#pragma once

#include "math/collision/mesh_raycast.h"
#include "math/vec.h"

// The work record of the character tests.
extern MeshRayHits PersoRayHits;

// Nearest hittable triangle of the character in `slot`, both sides.
int CollideSegmentPerso(int slot, const Vec3* start, const Vec3* end);
// Nearest over every present character but `excludedSlot`; with
// skipArmourWalls, triangles of walls 15, 20, 27, 33 and 38 are ignored.
int CollideSegmentPersos(int excludedSlot, const Vec3* start, const Vec3* end, int skipArmourWalls);
// The world (two-sided, filtered or plain), then the characters in front of
// the world hit; a character hit wins, else the world answer stands.
int CollideSegmentWorldAndPersos(int excludedSlot, const Vec3* start, const Vec3* end, int filtered,
                                 int twoSided);
