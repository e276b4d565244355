// Closest points, plane projections and plane crossings, plus the small
// helpers of the hit and box records.
#include <cmath>

#include "math/geometry_queries.h"

// The cleared box is the single point at the origin, not an empty box, so a union with it
// stretches the other box to the origin.
BBox* BBoxClear(BBox* box) {
  Vec3Zero(&box->min);
  Vec3Zero(&box->max);
  return box;
}

BBox* BBoxUnion(BBox* result, const BBox& a, const BBox& b) {
  // Both corners are finished in locals first, so result may be the same box as a or b.
  Vec3 lo, hi;
  Vec3Min(&lo, a.min, b.min);
  Vec3Set(&hi, a.max.x > b.max.x ? a.max.x : b.max.x, a.max.y > b.max.y ? a.max.y : b.max.y,
          a.max.z > b.max.z ? a.max.z : b.max.z);
  result->min = lo;
  result->max = hi;
  return result;
}

void SetSegmentHit(SegmentHit* hit, const Vec3& point, uint32_t flags) {
  hit->point = point;
  hit->flags = flags;
}

int SpheresOverlap(const Vec3& centreA, float radiusA, const Vec3& centreB, float radiusB) {
  Vec3 d;
  Vec3Sub(&d, centreB, centreA);
  const float reach = radiusA + radiusB;
  // Strict comparison: spheres that just touch do not overlap.
  return (reach * reach - Vec3LengthSq(d) > 0.0f) ? 1 : 0;
}

Vec3* ClosestPointOnSegment(Vec3* result, const Vec3& point, const Vec3& a, const Vec3& b) {
  Vec3 ab;
  Vec3Sub(&ab, b, a);
  const float length = std::sqrt(Vec3LengthSq(ab));
  if (length == 0.0f) {
    *result = a;
    return result;
  }
  Vec3 u, ap;
  Vec3Div(&u, ab, length);
  Vec3Sub(&ap, point, a);
  // u has unit length, so t is a distance from a and is clamped to 0..length.
  float t = Vec3Dot(u, ap);
  if (t < 0.0f) t = 0.0f;
  if (t > length) t = length;
  Vec3Scale(&u, u, t);
  return Vec3Add(result, a, u);
}

Vec3* ProjectPointOnPlane(Vec3* result, const Vec3& point, const Vec3& normal, float d) {
  const float nn = Vec3LengthSq(normal);
  if (nn == 0.0f) {
    *result = point;
    return result;
  }
  Vec3 step;
  // Dividing by the squared length allows a normal of any nonzero length: normal (0, 2, 0), d = 4,
  // point (0, 5, 0) gives 6 / 4 = 1.5, a step of (0, 3, 0) and the result (0, 2, 0).
  Vec3Scale(&step, normal, (Vec3Dot(normal, point) - d) / nn);
  return Vec3Sub(result, point, step);
}

void IntersectLinePlane(SegmentHit* hit, const Vec3& a, const Vec3& b, const Vec3& normal,
                        const Vec3& p0) {
  Vec3 ba, ap0;
  Vec3Sub(&ba, a, b);
  const float w = Vec3Dot(ba, normal);
  if (w == 0.0f) {
    SetSegmentHit(hit, a, 0);
    return;
  }
  Vec3Sub(&ap0, a, p0);
  Vec3 p;
  // The ratio is not limited to 0..1, so a crossing beyond either end is still flagged 1.
  Vec3Scale(&p, ba, Vec3Dot(normal, ap0) / w);
  Vec3Sub(&p, a, p);
  SetSegmentHit(hit, p, 1);
}

void IntersectSegmentPlane(SegmentHit* hit, const Vec3& a, const Vec3& b, const Vec3& normal,
                           const Vec3& p0) {
  Vec3 ap0, bp0;
  Vec3Sub(&ap0, a, p0);
  Vec3Sub(&bp0, b, p0);
  // An end lying on the plane makes the product zero and counts as a miss, reported as point a
  // with flags 0.
  if (Vec3Dot(normal, bp0) * Vec3Dot(normal, ap0) < 0.0f) {
    IntersectLinePlane(hit, a, b, normal, p0);
  } else {
    SetSegmentHit(hit, a, 0);
  }
}
