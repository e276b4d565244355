// Sphere and segment tests against axis-aligned and oriented boxes. They
// reject by outcodes or bounding spheres before the separating axes.
#include <cmath>

#include "math/geometry_queries.h"

namespace {

float Component(const Vec3& v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }

// Two outcode bits per axis: below the min, above the max.
uint32_t AxisOutcode(float v, float lo, float hi, uint32_t below) {
  // The below bit and the one above it form a pair. For y, below is 4, so a value under the min
  // gives 4, one over the max gives 8, and one on a bound gives 0.
  return (v < lo ? below : 0u) | (v > hi ? below << 1 : 0u);
}

}  // namespace

void CollideSphereOrientedBox(SegmentHit* hit, const Vec3& centre, float radius,
                              const OrientedBox& box, uint32_t flags) {
  SetSegmentHit(hit, centre, 0);
  // Cheap rejection first; hit already holds the no-hit result, so every early return leaves it
  // valid.
  if (!SpheresOverlap(centre, radius, box.centre, box.radius)) return;
  Vec3 d;
  Vec3Sub(&d, centre, box.centre);
  int outside = -1;
  float sign[3] = {1.0f, 1.0f, 1.0f};
  for (int i = 0; i < 3; ++i) {
    const float f = Vec3Dot(box.axes[i], d);
    sign[i] = f < 0.0f ? -1.0f : 1.0f;
    const float half = Component(box.halfSizes, i);
    // f is the centre's distance from the box centre along this axis. If it exceeds the half size
    // by more than the radius, the sphere cannot reach the box.
    if (half < std::fabs(f) - radius) return;  // beyond that pair of faces
    // The first axis on which the centre lies outside picks the face, on the side given by sign.
    // Later axes are left to the loop below.
    if (std::fabs(f) > half) {
      outside = i;
      break;
    }
  }
  if (outside < 0) {
    SetSegmentHit(hit, centre, kHitInside);
    return;
  }
  const int i = outside;
  Vec3 faceCentre, offset;
  Vec3Scale(&offset, box.axes[i], sign[i] * Component(box.halfSizes, i));
  Vec3Add(&faceCentre, box.centre, offset);

  for (int j = 0; j < 3; ++j) {
    if (j == i) continue;
    // Axes before i have already passed as inside, so in practice only a later axis can be found
    // outside here.
    const float g = Vec3Dot(box.axes[j], d);
    const float halfJ = Component(box.halfSizes, j);
    if (!(std::fabs(g) > halfJ)) continue;
    // Outside on j too: only the edge between faces i and j can touch.
    if (!(flags & 4u)) return;
    if (!(std::fabs(g) < radius + halfJ)) return;
    // The indices 0, 1 and 2 add up to 3, so this is the remaining axis, along which the edge
    // runs: i 0 and j 2 give k 1.
    const int k = 3 - i - j;
    Vec3 middle, along, endA, endB, q, cq;
    Vec3Scale(&offset, box.axes[j], (g < 0.0f ? -1.0f : 1.0f) * halfJ);
    Vec3Add(&middle, faceCentre, offset);
    Vec3Scale(&along, box.axes[k], Component(box.halfSizes, k));
    Vec3Add(&endA, middle, along);
    Vec3Sub(&endB, middle, along);
    ClosestPointOnSegment(&q, centre, endA, endB);
    Vec3Sub(&cq, centre, q);
    // The comparison is strict: a sphere that just touches the edge is no hit. If the centre is
    // outside on k as well, the nearest point is an end of the edge, which covers the corners.
    if (Vec3LengthSq(cq) < radius * radius) SetSegmentHit(hit, q, kHitEdge | kHitFront);
    return;
  }
  if (!(flags & 8u)) return;
  // The sphere touches face i: project the centre onto its plane.
  Vec3 fromFace, step, point;
  Vec3Sub(&fromFace, centre, faceCentre);
  // Dropping the part along the axis puts the point on the face plane. This needs the axis to have
  // unit length.
  Vec3Scale(&step, box.axes[i], Vec3Dot(fromFace, box.axes[i]));
  Vec3Sub(&point, centre, step);
  SetSegmentHit(hit, point, kHitFace | kHitFront);
}

int SegmentBoxTest(const Vec3& start, const Vec3& end, const BBox& box) {
  uint32_t codeA = 0, codeB = 0;
  for (int axis = 0; axis < 3; ++axis) {
    const float lo = Component(box.min, axis), hi = Component(box.max, axis);
    const uint32_t below = 1u << (axis * 2);
    codeA |= AxisOutcode(Component(start, axis), lo, hi, below);
    codeB |= AxisOutcode(Component(end, axis), lo, hi, below);
    // A shared bit means both ends lie beyond the same face plane, so the segment misses. This
    // also settles the three box axes, which are not tested again below.
    if (codeA & codeB) return 0;
  }
  if (codeA == 0 && codeB == 0) return 1;

  Vec3 L, E, T2, sumAB, sumBox;
  Vec3Sub(&L, end, start);
  Vec3Sub(&E, box.max, box.min);
  Vec3Add(&sumAB, start, end);
  Vec3Add(&sumBox, box.min, box.max);
  // T2 is twice the offset between the two midpoints. E and L are full lengths rather than halves,
  // so both sides of each test are doubled and nothing needs halving.
  Vec3Sub(&T2, sumAB, sumBox);
  const float eps = 0.0f;
  if (std::fabs(T2.z * L.y - T2.y * L.z) > std::fabs(E.y * L.z) + std::fabs(E.z * L.y) + eps) return 0;
  if (std::fabs(T2.x * L.z - T2.z * L.x) > std::fabs(E.z * L.x) + std::fabs(E.x * L.z) + eps) return 0;
  // The cross product of z and the segment. For the box 0..1 and a segment from (0, 3, 0) to (3,
  // 0, 0), L is (3, -3, 0) and T2 is (2, 2, -1): 12 > 6, a miss that the outcodes do not catch.
  if (std::fabs(T2.y * L.x - T2.x * L.y) > std::fabs(E.y * L.x) + std::fabs(E.x * L.y) + eps) return 0;
  if (std::fabs(Vec3Dot(T2, L)) >
      std::fabs(E.x * L.x) + std::fabs(E.y * L.y) + std::fabs(E.z * L.z) + Vec3Dot(L, L)) {
    return 0;
  }
  return 1;
}

int SegmentOrientedBoxTest(const Vec3& start, const Vec3& end, const OrientedBox& box) {
  Vec3 L, T2, sumAB, twiceCentre, E[3];
  Vec3Sub(&L, end, start);
  Vec3Add(&sumAB, start, end);
  Vec3Scale(&twiceCentre, box.centre, 2.0f);
  Vec3Sub(&T2, sumAB, twiceCentre);
  for (int k = 0; k < 3; ++k) Vec3Scale(&E[k], box.axes[k], 2.0f * Component(box.halfSizes, k));
  for (int k = 0; k < 3; ++k) {
    // Both sides carry the length of E[k] as a factor. With half size 1 and a segment square to
    // the axis at distance 3, 4 < 12 rejects; at distance 1, 4 < 4 does not, so touching counts as
    // a hit.
    if (Vec3LengthSq(E[k]) + std::fabs(Vec3Dot(E[k], L)) < std::fabs(Vec3Dot(E[k], T2))) return 0;
  }
  for (int k = 0; k < 3; ++k) {
    Vec3 a;
    // When the segment is parallel to this axis the product is zero, both sides become 0 and the
    // strict test rejects nothing.
    Vec3Cross(&a, E[k], L);
    // The terms for E[k] and L are zero in exact arithmetic, as both are perpendicular to a; they
    // can only add a little slack for rounding.
    const float reach = std::fabs(Vec3Dot(E[0], a)) + std::fabs(Vec3Dot(E[1], a)) +
                        std::fabs(Vec3Dot(E[2], a)) + std::fabs(Vec3Dot(L, a));
    if (reach < std::fabs(Vec3Dot(T2, a))) return 0;
  }
  return 1;
}
