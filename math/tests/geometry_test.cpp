// Segment, sphere and box queries against faces, boxes and planes; bounding
// boxes of point sets, skinned meshes and carried boxes.
#include <gtest/gtest.h>

#include <numbers>

#include "math/bounds.h"
#include "math/geometry_queries.h"
#include "math/tests/mesh_fixture.h"
#include "math/tests/vec_expect.h"

namespace {

// One triangle in the plane z = 0, facing +z, legs of 4 along x and y.
const TestMesh& Triangle() {
  // Built on the first call and then shared by the tests that call Triangle(). The corners run
  // counter-clockwise seen from +z, so (4,0,0) x (0,4,0) = (0,0,16) puts the normal on +z and
  // makes +z the front side.
  static const TestMesh mesh({{0, 0, 0}, {4, 0, 0}, {0, 4, 0}}, {0, 1, 2});
  return mesh;
}

// The mask selects the accepted sides, 1 for front and 2 for back. A hit reports the side it met
// plus 8, so 9 is a front hit and 10 a back hit. A miss gives flags 0 and leaves the point at the
// segment's start, which is why the missing rows repeat their start as the expected point. Edges
// count as inside: (2,2) lies exactly on x + y = 4 and hits, while x = -0.001 already misses.
TEST(Geometry, SegmentFaceTest) {
  struct Case {
    Vec3 start, end;
    uint32_t mask, flags;
    Vec3 point;
  } cases[] = {
      {{1, 1, 5}, {1, 1, -5}, 3, 9, {1, 1, 0}},
      {{1, 1, -5}, {1, 1, 5}, 1, 0, {1, 1, -5}},  // from the back, front only
      {{1, 1, -5}, {1, 1, 5}, 3, 10, {1, 1, 0}},
      {{1, 1, 0}, {1, 1, -5}, 3, 0, {1, 1, 0}},   // starts on the plane
      {{1, 1, 5}, {1, 1, 1}, 3, 0, {1, 1, 5}},    // never reaches it
      {{3, 3, 5}, {3, 3, -5}, 3, 0, {3, 3, 5}},   // outside the long edge
      {{0, 1, 5}, {0, 1, -5}, 3, 9, {0, 1, 0}},   // exactly on an edge
      {{2, 2, 5}, {2, 2, -5}, 3, 9, {2, 2, 0}},   // on the slanted edge
      {{-0.001f, 1, 5}, {-0.001f, 1, -5}, 3, 0, {-0.001f, 1, 5}},
  };
  for (const Case& c : cases) {
    SegmentHit hit;
    SegmentFaceTest(&hit, c.start, c.end, Triangle().View(), 0, c.mask);
    EXPECT_EQ(hit.flags, c.flags) << c.start.x << "," << c.start.y << "," << c.start.z;
    ExpectVecNear(hit.point, c.point);
  }
  // The mesh has a single face, so index 1 is past the end and must give an empty hit for a
  // segment that would strike face 0.
  SegmentHit hit;
  SegmentFaceTest(&hit, Vec3{1, 1, 5}, Vec3{1, 1, -5}, Triangle().View(), 1, 3);  // no such face
  EXPECT_EQ(hit.flags, 0u);
}

// The low two bits of flags accept front and back, 8 asks for face contacts and 4 for edge
// contacts. The result combines the side with the kind of contact, so 5 is an edge met from the
// front. For centre (-0.5,1,0.5) the nearest edge point is (0,1,0), at sqrt(0.25 + 0.25) = 0.707,
// within radius 1. For x = -0.9 the distance is sqrt(0.81 + 0.25) = 1.03 and the contact is lost.
TEST(Geometry, SphereFaceContact) {
  struct Case {
    Vec3 centre;
    float radius;
    uint32_t flags, hitFlags;
    Vec3 point;
  } cases[] = {
      {{1, 1, 0.5f}, 1, 3 | 8, 9, {1, 1, 0}},
      {{1, 1, -0.5f}, 1, 3 | 8, 10, {1, 1, 0}},
      {{1, 1, -0.5f}, 1, 1 | 8, 0, {1, 1, -0.5f}},  // back side not accepted
      {{1, 1, 0}, 1, 1 | 8, 0, {1, 1, 0}},          // on the plane, front only
      {{1, 1, 0}, 1, 3 | 8, 9, {1, 1, 0}},
      {{1, 1, 2}, 1, 3 | 8, 0, {1, 1, 2}},          // beyond the radius
      {{1, 1, 0.5f}, 1, 3 | 4, 0, {1, 1, 0.5f}},    // inside, but no face contacts asked
      {{-0.5f, 1, 0.5f}, 1, 3 | 4, 5, {0, 1, 0}},   // over an edge
      {{-0.5f, 1, 0.5f}, 1, 3 | 8, 0, {-0.5f, 1, 0.5f}},
      {{-0.9f, 1, 0.5f}, 1, 3 | 4, 0, {-0.9f, 1, 0.5f}},  // too far from the edge
  };
  for (const Case& c : cases) {
    SegmentHit hit;
    SphereFaceContact(&hit, c.centre, c.radius, Triangle().View(), 0, c.flags, 0.0f);
    EXPECT_EQ(hit.flags, c.hitFlags) << c.centre.x << "," << c.centre.y << "," << c.centre.z;
    ExpectVecNear(hit.point, c.point);
  }
}

// A centre inside the box reports 32 and keeps the centre as the point. Outside, being beyond one
// half size is a face contact (9) and beyond two is an edge contact (5), each reported only if its
// bit, 8 or 4, is asked for.
TEST(Geometry, CollideSphereOrientedBox) {
  // The second field is the bounding radius and must match the half sizes: sqrt(1 + 4 + 9) =
  // sqrt(14). The sphere at x = 3 lies within that radius yet misses the box, so it needs more
  // than a bounding-sphere check. The sphere at (1.7,2.7,0) is 0.7 out on both axes, less than its
  // radius of 0.9, but sqrt(0.49 + 0.49) = 0.99 from the edge.
  const OrientedBox box{{0, 0, 0}, std::sqrt(14.0f), {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {1, 2, 3}};
  struct Case {
    Vec3 centre;
    float radius;
    uint32_t flags, hitFlags;
    Vec3 point;
  } cases[] = {
      {{0.5f, 0.5f, 0.5f}, 0.1f, 12, 32, {0.5f, 0.5f, 0.5f}},
      {{1.5f, 0, 0}, 1, 8, 9, {1, 0, 0}},
      {{-1.5f, 0, 0}, 1, 8, 9, {-1, 0, 0}},
      {{1.5f, 0, 0}, 1, 4, 0, {1.5f, 0, 0}},
      {{1.5f, 2.5f, 0}, 1, 4, 5, {1, 2, 0}},
      {{1.5f, 2.5f, 0}, 1, 8, 0, {1.5f, 2.5f, 0}},
      {{1.7f, 2.7f, 0}, 0.9f, 4, 0, {1.7f, 2.7f, 0}},  // near the edge, not touching
      {{3, 0, 0}, 1, 12, 0, {3, 0, 0}},
      {{100, 0, 0}, 1, 12, 0, {100, 0, 0}},
  };
  for (const Case& c : cases) {
    SegmentHit hit;
    CollideSphereOrientedBox(&hit, c.centre, c.radius, box, c.flags);
    EXPECT_EQ(hit.flags, c.hitFlags) << c.centre.x << "," << c.centre.y << "," << c.centre.z;
    ExpectVecNear(hit.point, c.point);
  }
}

// Touching counts as contact. The segment from (2,0) to (0,2) follows x + y = 2 and meets the box
// only at x = y = 1. With 2.1 its extent still overlaps the box on each axis, so comparing the
// axis ranges alone would wrongly report a contact.
TEST(Geometry, SegmentBoxTest) {
  const BBox box{{0, 0, 0}, {1, 1, 1}};
  struct Case {
    Vec3 start, end;
    int contact;
  } cases[] = {
      {{0.2f, 0.2f, 0.2f}, {0.8f, 0.8f, 0.8f}, 1},  // both inside
      {{2, 0.5f, 0.5f}, {3, 0.5f, 0.5f}, 0},        // beyond the same face
      {{-1, 0.5f, 0.5f}, {2, 0.5f, 0.5f}, 1},       // straight through
      {{2, 0, 0.5f}, {0, 2, 0.5f}, 1},              // grazes the edge x = y = 1
      {{2.1f, 0, 0.5f}, {0, 2.1f, 0.5f}, 0},        // passes just outside it
      {{-1, 2, 0.5f}, {2, -1, 0.5f}, 1},
      {{1.5f, -1, 2}, {1.5f, 2, -1}, 0},
      {{0.5f, 0.5f, 1}, {0.5f, 0.5f, 5}, 1},        // starts on a face
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SegmentBoxTest(c.start, c.end, box), c.contact) << c.start.x << "," << c.start.y;
    // Swapping the ends must not change the answer.
    EXPECT_EQ(SegmentBoxTest(c.end, c.start, box), c.contact);
  }
}

TEST(Geometry, SegmentOrientedBoxTestUsesTheBoxAxes) {
  const float s = std::sqrt(0.5f);
  // The columns of a 45 degree turn about z serve as axes. The sum of the first two is (0, 2s, 0),
  // which puts a corner at y = 1.414, whereas the straight box ends at y = 1. The line y = 1.3
  // therefore separates a test that uses the axes from one that ignores them.
  const OrientedBox turned{{0, 0, 0}, std::sqrt(3.0f), {{s, s, 0}, {-s, s, 0}, {0, 0, 1}}, {1, 1, 1}};
  const OrientedBox straight{{0, 0, 0}, std::sqrt(3.0f), {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {1, 1, 1}};
  struct Case {
    Vec3 start, end;
    int turnedContact, straightContact;
  } cases[] = {
      {{-5, 1.3f, 0}, {5, 1.3f, 0}, 1, 0},  // the turned corner reaches y = 1.414
      {{-5, 1.5f, 0}, {5, 1.5f, 0}, 0, 0},
      {{-5, 0.9f, 0}, {5, 0.9f, 0}, 1, 1},
      {{0.1f, 0.1f, 0.1f}, {0.2f, 0.2f, 0.2f}, 1, 1},
      {{3, 3, 0}, {4, 4, 0}, 0, 0},
      {{1.1f, -3, 1.5f}, {1.1f, 3, 1.5f}, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SegmentOrientedBoxTest(c.start, c.end, turned), c.turnedContact) << c.start.y;
    EXPECT_EQ(SegmentOrientedBoxTest(c.start, c.end, straight), c.straightContact) << c.start.y;
  }
}

TEST(Geometry, ClosestPointsAndPlanes) {
  Vec3 r;
  // Both ends coincide, so the squared length that would divide the projection is zero. The shared
  // end must come back exactly, hence the zero tolerance.
  ExpectVecNear(*ClosestPointOnSegment(&r, Vec3{5, 5, 5}, Vec3{1, 2, 3}, Vec3{1, 2, 3}), Vec3{1, 2, 3}, 0);
  // The unclamped parameter is -3/4 here and 9/4 on the next line, so the results stop at the two
  // ends.
  ExpectVecNear(*ClosestPointOnSegment(&r, Vec3{-3, 1, 0}, Vec3{0, 0, 0}, Vec3{4, 0, 0}), Vec3{0, 0, 0});
  ExpectVecNear(*ClosestPointOnSegment(&r, Vec3{9, 1, 0}, Vec3{0, 0, 0}, Vec3{4, 0, 0}), Vec3{4, 0, 0});
  ExpectVecNear(*ClosestPointOnSegment(&r, Vec3{1.5f, 7, 0}, Vec3{0, 0, 0}, Vec3{4, 0, 0}), Vec3{1.5f, 0, 0});

  // The normal need not have unit length: (10 - 2) / 4 = 2 normals are subtracted, giving y = 5 -
  // 2 * 2 = 1. A zero normal, on the next line, returns the point unchanged.
  ExpectVecNear(*ProjectPointOnPlane(&r, Vec3{1, 5, 1}, Vec3{0, 2, 0}, 2.0f), Vec3{1, 1, 1});
  ExpectVecNear(*ProjectPointOnPlane(&r, Vec3{1, 5, 1}, Vec3{0, 0, 0}, 2.0f), Vec3{1, 5, 1}, 0);

  SegmentHit hit;
  const Vec3 up{0, 1, 0}, onPlane{7, 2, -3};
  // The two points only define a line, so the crossing at parameter 2, beyond the second point,
  // still counts. The segment version below rejects the same pair.
  IntersectLinePlane(&hit, Vec3{0, 0, 0}, Vec3{0, 1, 0}, up, onPlane);  // the line reaches y = 2
  EXPECT_EQ(hit.flags, 1u);
  ExpectVecNear(hit.point, Vec3{0, 2, 0});
  IntersectLinePlane(&hit, Vec3{0, 0, 0}, Vec3{1, 0, 0}, up, onPlane);  // parallel
  EXPECT_EQ(hit.flags, 0u);
  // The hit is reused from call to call, so a miss has to reset flags and point and not leave the
  // previous result in place.
  IntersectSegmentPlane(&hit, Vec3{0, 0, 0}, Vec3{0, 1, 0}, up, onPlane);  // both below
  EXPECT_EQ(hit.flags, 0u);
  ExpectVecNear(hit.point, Vec3{0, 0, 0}, 0);
  IntersectSegmentPlane(&hit, Vec3{1, 0, 0}, Vec3{1, 4, 0}, up, onPlane);
  EXPECT_EQ(hit.flags, 1u);
  ExpectVecNear(hit.point, Vec3{1, 2, 0});
  EXPECT_EQ(SpheresOverlap(Vec3{0, 0, 0}, 1, Vec3{2, 0, 0}, 1), 0);  // touching is not overlapping
  EXPECT_EQ(SpheresOverlap(Vec3{0, 0, 0}, 1, Vec3{1.9f, 0, 0}, 1), 1);
}

TEST(Geometry, PointSetBounds) {
  BBox box;
  ComputePointsBBox(&box, {});
  // An empty set gives an inverted box, with min at the largest float and max at its negative.
  // Code that uses the result must expect min above max here.
  EXPECT_EQ(box.min.x, 3.4028235e38f);
  EXPECT_EQ(box.max.z, -3.4028235e38f);
  const Vec3 points[] = {{1, -2, 3}, {-4, 5, 0}, {2, 2, 2}};
  ComputePointsBBox(&box, points);
  ExpectVecNear(box.min, Vec3{-4, -2, 0}, 0);
  ExpectVecNear(box.max, Vec3{2, 5, 3}, 0);
}

TEST(Geometry, TransformBBoxBoundsTheCarriedCorners) {
  // A quarter turn about z with scale 2 carries (x, y, z) to (10 - 2y, 2x, 2z). The range 0..2 in
  // y becomes 6..10 in x, and 0..1 in x becomes 0..2 in y, so the minimum and maximum corners
  // can't just be carried across on their own.
  Frame source(WorldFrame(), Vec3{10, 0, 0}, QuatFromAxisAngle(Vec3{0, 0, 1}, kPi / 2), 2.0f);
  BBox carried;
  TransformBBox(&carried, WorldFrame(), &source, BBox{{0, 0, 0}, {1, 2, 3}});
  ExpectVecNear(carried.min, Vec3{6, 0, 0});
  ExpectVecNear(carried.max, Vec3{10, 2, 6});
}

TEST(Geometry, AnimMeshBoxWalksTheVerticesBoneByBone) {
  Frame boneA;
  Frame boneB(WorldFrame(), Vec3{10, 0, 0}, Quaternion{0, 0, 0, 1}, 2.0f);
  Frame boneC(WorldFrame(), Vec3{-50, 0, 0}, Quaternion{0, 0, 0, 1}, 1.0f);
  // Counts are matched to bones by position, and vertices are consumed in order. With {2, 0, 1},
  // boneA takes the first two and boneB carries (0,0,1) to (10,0,2). The box spans (-1,0,0) to
  // (10,1,2), so its centre is (4.5,0.5,1). Were boneC's origin included, the minimum x would drop
  // to -50.
  Frame* bones[] = {&boneA, &boneC, &boneB};
  const Vec3 vertices[] = {{-1, 0, 0}, {1, 1, 0}, {0, 0, 1}};
  struct Case {
    std::vector<uint16_t> counts;
    Vec3 centre, half;
  } cases[] = {
      {{2, 0, 1}, {4.5f, 0.5f, 1}, {5.5f, 0.5f, 1}},  // boneC holds no vertex
      {{2, 0, 9}, {4.5f, 0.5f, 1}, {5.5f, 0.5f, 1}},  // counts past the vertices stop
      {{1, 0}, {-1, 0, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    OrientedBox box;
    ComputeAnimMeshBox(&box, WorldFrame(), bones, c.counts, vertices);
    ExpectVecNear(box.centre, c.centre);
    ExpectVecNear(box.halfSizes, c.half);
    // The radius is the half diagonal, so the sphere about the centre encloses the box.
    EXPECT_NEAR(box.radius, std::sqrt(Vec3LengthSq(c.half)), 1e-5f);
    ExpectVecNear(box.axes[1], Vec3{0, 1, 0}, 0);
  }
}

}  // namespace
