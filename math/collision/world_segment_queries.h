// Where does a segment first meet the level? The segment queries against
// the level objects of the loaded level. Segments are in WorldFrame
// coordinates; each query returns 1 on a hit and leaves its answer in
// LastHit (see last_hit.h). Hits are compared by world distance.
#pragma once

#include "math/vec.h"

// Nearest front-side hit on objects with flag bit 0.
int CollideSegment(const Vec3* start, const Vec3* end);
// Objects with bit 0 and (bit 1 or 0xC000); see-through walls are passed
// over, except wall 49.
int CollideSegmentFiltered(const Vec3* start, const Vec3* end);
// As Filtered's object test, every front face; sets LastHit.passesThrough.
int CollideSegmentBullet(const Vec3* start, const Vec3* end);
// Objects with bits 0 and 4.
int CollideSegmentFlag10(const Vec3* start, const Vec3* end);
// Both sides of the faces.
int CollideSegmentTwoSided(const Vec3* start, const Vec3* end);
// 1 at the first face crossed; LastHit untouched.
int IsSegmentBlocked(const Vec3* start, const Vec3* end);
int IsSegmentBlockedTwoSided(const Vec3* start, const Vec3* end);
// 1 at the first opaque face crossed; see-through faces do not stop it.
// Resets only LastHit.distance; faceIndex follows each face crossed.
int IsSegmentBlockedByMaterial(const Vec3* start, const Vec3* end);
// The first face crossed, with the full answer; a miss keeps distance.
int CollideSegmentFirst(const Vec3* start, const Vec3* end);
// Nearest front-side hit among the faces of CollisionCandidates (the faces
// gathered by the last sphere sweep step).
int CollideSegmentCandidates(const Vec3* start, const Vec3* end);
