// Sphere sweeps on small levels: touching a wall on the way, a character
// stopped by a wall at its radius, the candidates left for the probes, and
// the helpers' zero cases.
#include "math/collision/sphere_sweeps.h"

#include "math/collision/last_hit.h"
#include "math/collision/segment_query_state.h"
#include "math/collision/tests/collision_fixture.h"
#include "math/collision/world_segment_queries.h"
#include "math/frame.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kSweepEps = 1e-3f;

Vec3 WorldPos(Frame* f) {
  Vec3 p;
  GetWorldPosition(&p, f);
  return p;
}

class SphereSweepTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wall = level.Add("aa_wall", {1, 50, 50}, {10, 0, 0}, 0x3);
    level.Build();
  }
  CollisionLevel level;
  int wall = 0;
};

TEST_F(SphereSweepTest, SweepSphereTellsWhetherThePathTouchesAndMovesNothing) {
  Frame mover(WorldFrame(), Vec3{20, 0, 0}, Quaternion{0, 0, 0, 1}, 1.0f);
  const Vec3 from{0, 0, 0};
  EXPECT_EQ(SweepSphere(&mover, &from, 2.0f), 1);
  EXPECT_NEAR(WorldPos(&mover).x, 20.0f, kSweepEps);
  const Vec3 near{4, 0, 0};
  FrameSetPosition(&mover, WorldFrame(), Vec3{5, 0, 0});
  EXPECT_EQ(SweepSphere(&mover, &near, 2.0f), 0);
  // A path shorter than 0.75 x radius is tested at the frame's position only.
  FrameSetPosition(&mover, WorldFrame(), Vec3{7, 0, 0});
  const Vec3 behind{6.5f, 0, 0};
  EXPECT_EQ(SweepSphere(&mover, &behind, 2.5f), 1);
  FrameSetPosition(&mover, WorldFrame(), Vec3{6.5f, 0, 0});
  const Vec3 intoWall{7.2f, 0, 0};
  EXPECT_EQ(SweepSphere(&mover, &intoWall, 2.0f), 0);
  // Radii below 0.1 count as 0.1.
  FrameSetPosition(&mover, WorldFrame(), Vec3{8.93f, 0, 0});
  const Vec3 here{8.93f, 0, 0};
  EXPECT_EQ(SweepSphere(&mover, &here, 0.05f), 1);
}

TEST_F(SphereSweepTest, ACharacterStopsAtTheWallAndTheProbesSeeItsFaces) {
  Frame body(WorldFrame(), Vec3{20, 0, 0}, Quaternion{0, 0, 0, 1}, 1.0f);
  Frame root(&body, Vec3{0, 0, 0}, Quaternion{0, 0, 0, 1}, 1.0f);
  Frame axes(WorldFrame(), Vec3{3, 3, 3}, Quaternion{0, 0, 0, 1}, 1.0f);
  Vec3 from{0, 0, 0};
  SweepPersoSphere(&body, &root, &from, 2.0f, &axes, 10.0f, 10.0f, 0.0f);
  EXPECT_NEAR(from.x, 7.0f, 0.05f);  // the near face (x 9) less the radius
  EXPECT_NEAR(from.y, 0.0f, kSweepEps);
  EXPECT_NEAR(WorldPos(&root).x, from.x, kSweepEps);
  EXPECT_NEAR(WorldPos(&axes).x, 0.0f, kSweepEps);
  ASSERT_FALSE(CollisionCandidates.empty());
  for (const CollisionCandidate& c : CollisionCandidates) EXPECT_EQ(c.objectIndex, wall);
  const Vec3 probe{from.x, 0, 0}, probeEnd{from.x + 10, 0, 0};
  ASSERT_EQ(CollideSegmentCandidates(&probe, &probeEnd), 1);
  EXPECT_EQ(LastHit.objectIndex, wall);
  EXPECT_NEAR(LastHit.worldPoint.x, 9.0f, kSweepEps);
  CollisionCandidates.clear();
  EXPECT_EQ(CollideSegmentCandidates(&probe, &probeEnd), 0);
}

TEST_F(SphereSweepTest, FlatPushesKeepTheHeightThreeDimensionalOnesDoNot) {
  // A wall under the sphere: a push out of its top face is along y.
  CollisionLevel floor;
  floor.Add("aa_floor", {50, 1, 50}, {0, 10, 0}, 0x3);
  floor.Build();
  for (bool threeD : {false, true}) {
    Frame body(WorldFrame(), Vec3{0, 8, 0}, Quaternion{0, 0, 0, 1}, 1.0f);
    Frame root(&body, Vec3{0, 0, 0}, Quaternion{0, 0, 0, 1}, 1.0f);
    Frame axes;
    Vec3 from{0, 7.5f, 0};
    (threeD ? SweepPersoSphere3D : SweepPersoSphere)(&body, &root, &from, 2.0f, &axes, 5.0f, 5.0f, 0.0f);
    EXPECT_NEAR(from.y, threeD ? 7.0f : 8.0f, kSweepEps) << threeD;
  }
}

TEST(SweepHelpers, ZeroCases) {
  float out = 0.0f;
  EXPECT_EQ(*RelativeScale(&out, 2.0f, 3.0f), 1.5f);
  EXPECT_EQ(*RelativeScale(&out, 2.0f, 0.0f), 1.0f);
  EXPECT_EQ(*RelativeScale(&out, 0.0f, 0.0f), 1.0f);  // not a number
  const Vec3 zero{0, 0, 0}, v{3, 0, 4};
  Vec3 n{9, 9, 9};
  Vec3Normalized(&zero, &n);
  EXPECT_EQ(n.x, 0.0f);
  EXPECT_EQ(n.y, 0.0f);
  EXPECT_EQ(n.z, 0.0f);
  Vec3Normalized(&v, &n);
  EXPECT_FLOAT_EQ(n.x, 0.6f);
  EXPECT_FLOAT_EQ(n.z, 0.8f);
}

}  // namespace
