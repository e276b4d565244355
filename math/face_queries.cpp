// Segment and sphere tests against one face of a compiled mesh, using its
// precomputed face and edge planes.
#include "math/geometry_queries.h"

namespace {

// Tests a segment or a sphere against one triangle, using its face plane and three edge planes
// whose negative side lies outside the triangle. Both tests first write a miss and overwrite it
// only on success, so flags stay 0 on each early return. A segment has to cross the face plane
// within the edges; a sphere's centre has to lie near the plane, and then contact is with the face
// or with one edge.
constexpr float kEdgeTolerance = 1.1920929e-7f;

float PlaneDistance(const Plane& plane, const Vec3& p) { return Vec3Dot(plane.normal, p) - plane.d; }

// Faces with missing planes or indices past the vertices are never hit.
bool FaceUsable(const MeshFaces& mesh, uint32_t face) {
  // The order matters: FaceIsValid reads the index list without a range check, so the face number
  // is tested first.
  return face < mesh.FaceCount() && face < mesh.facePlanes.size() &&
         face * 3 + 2 < mesh.edgePlanes.size() && mesh.FaceIsValid(face);
}

}  // namespace

uint32_t MeshFaces::FaceCount() const { return static_cast<uint32_t>(indices.size() / 3); }

bool MeshFaces::FaceIsValid(uint32_t face) const {
  for (int corner = 0; corner < 3; ++corner) {
    if (indices[face * 3 + corner] >= vertices.size()) return false;
  }
  return true;
}

void SegmentFaceTest(SegmentHit* hit, const Vec3& start, const Vec3& end, const MeshFaces& mesh,
                     uint32_t face, uint32_t sideMask) {
  SetSegmentHit(hit, start, 0);
  if (!FaceUsable(mesh, face)) return;
  const Plane& plane = mesh.facePlanes[face];
  const float dA = PlaneDistance(plane, start);
  const uint32_t side = (dA > 0.0f ? kHitFront : kHitBack) & sideMask & 3u;
  if (side == 0) return;
  const float dB = PlaneDistance(plane, end);
  // The test is strict, so a segment that starts or ends on the plane is a miss.
  if (!(dA * dB < 0.0f)) return;
  Vec3 p;
  Vec3Sub(&p, end, start);
  // With dA = 9 and dB = -21 the factor is -21 / -30 = 0.7, so a segment from x = 0 to 30 meets
  // the plane at 30 - 21 = 9.
  Vec3Scale(&p, p, dB / (dB - dA));
  Vec3Sub(&p, end, p);
  for (int edge = 0; edge < 3; ++edge) {
    if (PlaneDistance(mesh.edgePlanes[face * 3 + edge], p) < -kEdgeTolerance) return;
  }
  SetSegmentHit(hit, p, side | kHitFace);
}

void SphereFaceContact(SegmentHit* hit, const Vec3& centre, float radius, const MeshFaces& mesh,
                       uint32_t face, uint32_t flags, float tolerance) {
  SetSegmentHit(hit, centre, 0);
  if (!FaceUsable(mesh, face)) return;
  const Plane& plane = mesh.facePlanes[face];
  const float s = PlaneDistance(plane, centre);
  const float hi = (flags & 1u) ? radius : 0.0f;
  const float lo = (flags & 2u) ? -radius : 0.0f;
  // Flag values 1 and 2 open the band in front and behind: radius 2 with both accepts s between -2
  // and 2, ends excluded.
  if (!(lo < s && s < hi)) return;
  const uint32_t side = s < 0.0f ? kHitBack : kHitFront;
  const float radiusSq = radius * radius;
  for (int edge = 0; edge < 3; ++edge) {
    const float e = PlaneDistance(mesh.edgePlanes[face * 3 + edge], centre);
    if (!(e < -tolerance)) continue;
    // The centre lies outside this edge: only the edge itself can touch.
    if (!(flags & 4u)) return;
    if (!(e * e + s * s < radiusSq)) return;
    Vec3 q, d;
    ClosestPointOnSegment(&q, centre, mesh.Corner(face, edge), mesh.Corner(face, (edge + 1) % 3));
    Vec3Sub(&d, q, centre);
    if (Vec3LengthSq(d) < radiusSq) SetSegmentHit(hit, q, side | kHitEdge);
    return;
  }
  if (!(flags & 8u)) return;
  Vec3 projected;
  ProjectPointOnPlane(&projected, centre, plane.normal, plane.d);
  SetSegmentHit(hit, projected, side | kHitFace);
}
