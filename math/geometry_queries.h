// Exact tests behind the world collision, the box-tree walks and the action
// rays: segments and spheres against mesh faces, boxes and planes, and
// closest points. Pure functions; results go into the caller's records.
#pragma once

#include <cstdint>

#include "math/bbox.h"
#include "math/mesh_faces.h"
#include "math/vec.h"

// Where the segment start..end crosses face; sideMask bit 1 accepts crossings
// from the front, bit 2 from the back. Hit flags: side | kHitFace.
void SegmentFaceTest(SegmentHit* hit, const Vec3& start, const Vec3& end, const MeshFaces& mesh,
                     uint32_t face, uint32_t sideMask);

// Contact of a sphere with face. flags bit 1 / bit 2: accept centres on the
// front / back side within the radius; bit 4: edge contacts; bit 8: contacts
// inside the face. tolerance: how far outside an edge still counts as inside.
void SphereFaceContact(SegmentHit* hit, const Vec3& centre, float radius, const MeshFaces& mesh,
                       uint32_t face, uint32_t flags, float tolerance);

// Contact of a sphere with an oriented box (flags bit 4 edges, bit 8 faces).
// Hit flags: 32 centre inside, 9 on a face, 5 on an edge.
void CollideSphereOrientedBox(SegmentHit* hit, const Vec3& centre, float radius,
                              const OrientedBox& box, uint32_t flags);

// 1 when (ra + rb)^2 - |b - a|^2 > 0.
int SpheresOverlap(const Vec3& centreA, float radiusA, const Vec3& centreB, float radiusB);
// 1 when the segment touches the box (touching counts).
int SegmentBoxTest(const Vec3& start, const Vec3& end, const BBox& box);
int SegmentOrientedBoxTest(const Vec3& start, const Vec3& end, const OrientedBox& box);

// The point of segment ab nearest to point (a for a zero-length segment).
Vec3* ClosestPointOnSegment(Vec3* result, const Vec3& point, const Vec3& a, const Vec3& b);
// point - ((n.point - d) / |n|^2) n; a zero normal gives the point itself.
Vec3* ProjectPointOnPlane(Vec3* result, const Vec3& point, const Vec3& normal, float d);
// The crossing of the line ab with the plane through p0 (flags 1), or a with
// flags 0 when the line is parallel to it.
void IntersectLinePlane(SegmentHit* hit, const Vec3& a, const Vec3& b, const Vec3& normal,
                        const Vec3& p0);
// As IntersectLinePlane when a and b lie strictly on opposite sides, else a
// with flags 0.
void IntersectSegmentPlane(SegmentHit* hit, const Vec3& a, const Vec3& b, const Vec3& normal,
                           const Vec3& p0);
