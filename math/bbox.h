// Axis-aligned boxes, oriented boxes and the query hit record shared by the
// geometry queries and the box trees.
#pragma once

#include <cstdint>

#include "math/vec.h"

struct BBox {
  Vec3 min;
  Vec3 max;
};

// An oriented box: centre, bounding radius (the length of the half sizes),
// three unit axes and the half sizes along them.
struct OrientedBox {
  Vec3 centre;
  float radius;
  Vec3 axes[3];
  Vec3 halfSizes;
};

// Flags of a SegmentHit.
enum : uint32_t {
  kHitFront = 1,    // the query starts on the side the face normal points to
  kHitBack = 2,
  kHitEdge = 4,     // the point lies on an edge
  kHitFace = 8,     // the point lies inside a face (or on a box face's plane)
  kHitInside = 32,  // the sphere's centre lies inside the box
};

// flags 0: no hit, and point is the query's start (or the sphere's centre).
struct SegmentHit {
  Vec3 point;
  uint32_t flags;
};

constexpr float kFloatMax = 3.4028235e38f;

// All six values 0.
BBox* BBoxClear(BBox* box);
// The minimum of the mins and the maximum of the maxes.
BBox* BBoxUnion(BBox* result, const BBox& a, const BBox& b);
void SetSegmentHit(SegmentHit* hit, const Vec3& point, uint32_t flags);
