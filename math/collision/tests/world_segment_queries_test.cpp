// The world segment queries on small in-memory levels: which object, face,
// point and distance they report, which objects and faces each admits, and
// what they leave in LastHit.
#include "math/collision/world_segment_queries.h"

#include "math/collision/last_hit.h"
#include "math/collision/tests/collision_fixture.h"
#include "resources/scene/mesh_object.h"
#include "weapons/def_lists.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {


// Runs segment queries against small levels of boxes whose hit points can be worked out by hand,
// then checks the return value and the global LastHit. Objects are added to a CollisionLevel first
// and take part once it is built. LastHit carries over from one call to the next, so some tests
// plant a value or query twice to show which fields a call resets and which it leaves alone. The
// fixture lends its wall list to the queries through the global WallDefList.
class WorldSegmentTest : public ::testing::Test {
 protected:
  void SetUp() override { WallDefList = &walls; }
  void TearDown() override { WallDefList = nullptr; }
  // The word class is needed because the global pointer of the same name hides the type.
  class WallDefList walls;
  CollisionLevel level;
};

TEST_F(WorldSegmentTest, NearestObjectFacePointAndNameWhicheverWayTheSegmentRuns) {
  const int a = level.Add("aa_sol_01", {1, 1, 1}, {10, 0, 0}, 0x3);
  const int b = level.Add("bb_sol_02", {1, 1, 1}, {20, 0, 0}, 0x3);
  level.Build();
  // The line runs at y 0.5 and z 0.25, off the diagonals of the square side, so it crosses inside
  // one of its two triangles and not on their shared edge.
  const Vec3 start{0, 0.5f, 0.25f}, end{30, 0.5f, 0.25f};
  ASSERT_EQ(CollideSegment(&start, &end), 1);
  EXPECT_EQ(LastHit.kind, kLastHitObject);
  EXPECT_EQ(LastHit.objectIndex, a);
  EXPECT_STREQ(LastHit.name, "aa_sol_01");
  EXPECT_EQ(LastHit.objectFlags, 0x3);
  EXPECT_NEAR(LastHit.distance, 9.0f, kEps);
  EXPECT_NEAR(LastHit.worldPoint.x, 9.0f, kEps);
  EXPECT_NEAR(LastHit.worldPoint.y, 0.5f, kEps);
  EXPECT_NEAR(LastHit.worldPoint.z, 0.25f, kEps);
  // The face met is one of the box's two faces on its -x side (faces 8, 9).
  EXPECT_TRUE(LastHit.faceIndex == 8 || LastHit.faceIndex == 9) << LastHit.faceIndex;

  // Run backwards from x = 30, the segment meets b first, on its +x side at 20 + 1 = 21.
  ASSERT_EQ(CollideSegment(&end, &start), 1);
  EXPECT_EQ(LastHit.objectIndex, b);
  EXPECT_NEAR(LastHit.worldPoint.x, 21.0f, kEps);
  EXPECT_TRUE(LastHit.faceIndex == 10 || LastHit.faceIndex == 11) << LastHit.faceIndex;
}

TEST_F(WorldSegmentTest, ScaledDownObjectsCompareByWorldDistance) {
  // a: local half 2 at scale 0.5, its near face 9 world units away (18 of
  // its own units); b: unscaled, 12 away. The nearer one is a.
  const int a = level.Add("aa_small", {2, 2, 2}, {10, 0, 0}, 0x3, 0.5f);
  level.Add("bb_big", {1, 1, 1}, {13, 0, 0}, 0x3);
  level.Build();
  const Vec3 start{0, 0.1f, 0.1f}, end{30, 0.1f, 0.1f};
  // Comparing unconverted local lengths would pick b, since 12 is less than 18, so each query has
  // to convert to world units first.
  for (auto query : {CollideSegment, CollideSegmentTwoSided, CollideSegmentBullet}) {
    ASSERT_EQ(query(&start, &end), 1);
    EXPECT_EQ(LastHit.objectIndex, a);
    EXPECT_NEAR(LastHit.distance, 9.0f, kEps);
    EXPECT_NEAR(LastHit.worldPoint.x, 9.0f, kEps);
  }
}

TEST_F(WorldSegmentTest, TurnedAndMovedObjectGivesItsWorldPoint) {
  // Turned a quarter about y, the long z side lies along x.
  level.Add("aa_turned", {1, 1, 3}, {10, 0, 0}, 0x1, 1.0f,
            QuatFromAxisAngle(Vec3{0, 1, 0}, 1.5707964f));
  level.Build();
  // The half-length 3 now lies along x, which puts the near side at 10 - 3 = 7; without the turn
  // it would be at 9.
  const Vec3 start{0, 0.5f, 0.5f}, end{30, 0.5f, 0.5f};
  ASSERT_EQ(CollideSegment(&start, &end), 1);
  EXPECT_NEAR(LastHit.worldPoint.x, 7.0f, kEps);
  EXPECT_NEAR(LastHit.worldPoint.y, 0.5f, kEps);
  EXPECT_NEAR(LastHit.worldPoint.z, 0.5f, kEps);
  EXPECT_NEAR(LastHit.distance, 7.0f, kEps);
}

TEST_F(WorldSegmentTest, FrontSideOnlyUnlessTwoSided) {
  level.Add("aa_box", {1, 1, 1}, {0, 0, 0}, 0x1);
  level.Build();
  const Vec3 inside{0, 0.2f, 0.3f}, out{10, 0.2f, 0.3f};
  // The segment starts inside the box and reaches the side at x = 1 from behind, so the front-only
  // queries go through it. The miss still resets LastHit.
  EXPECT_EQ(CollideSegment(&inside, &out), 0);
  EXPECT_EQ(LastHit.kind, kLastHitNone);
  EXPECT_EQ(LastHit.distance, kLastHitFar);
  EXPECT_EQ(IsSegmentBlocked(&inside, &out), 0);
  ASSERT_EQ(CollideSegmentTwoSided(&inside, &out), 1);
  EXPECT_NEAR(LastHit.worldPoint.x, 1.0f, kEps);
  EXPECT_EQ(IsSegmentBlockedTwoSided(&inside, &out), 1);
}

TEST_F(WorldSegmentTest, EachQueryAdmitsItsObjects) {
  struct Case {
    uint32_t flags;
    int plain, filtered, bullet, flag10, blocked, first;
  };
  // Bit 0 is needed throughout, so 0x2 and 0x10 alone give nothing. The filtered and bullet
  // queries also want bit 1 or one of 0xC000, as in 0x3, 0x4001 and 0x8001; the flag10 query also
  // wants bit 4, as in 0x11.
  const Case cases[] = {
      {0x0, 0, 0, 0, 0, 0, 0},    {0x1, 1, 0, 0, 0, 1, 1},    {0x2, 0, 0, 0, 0, 0, 0},
      {0x3, 1, 1, 1, 0, 1, 1},    {0x11, 1, 0, 0, 1, 1, 1},   {0x4001, 1, 1, 1, 0, 1, 1},
      {0x8001, 1, 1, 1, 0, 1, 1}, {0x10, 0, 0, 0, 0, 0, 0},
  };
  const Vec3 start{-10, 0.1f, 0.2f}, end{10, 0.1f, 0.2f};
  for (const Case& c : cases) {
    CollisionLevel one;
    one.Add("aa_obj", {1, 1, 1}, {0, 0, 0}, c.flags);
    one.Build();
    EXPECT_EQ(CollideSegment(&start, &end), c.plain) << std::hex << c.flags;
    EXPECT_EQ(CollideSegmentFiltered(&start, &end), c.filtered) << std::hex << c.flags;
    EXPECT_EQ(CollideSegmentBullet(&start, &end), c.bullet) << std::hex << c.flags;
    EXPECT_EQ(CollideSegmentFlag10(&start, &end), c.flag10) << std::hex << c.flags;
    EXPECT_EQ(IsSegmentBlocked(&start, &end), c.blocked) << std::hex << c.flags;
    EXPECT_EQ(CollideSegmentFirst(&start, &end), c.first) << std::hex << c.flags;
  }
}

TEST_F(WorldSegmentTest, ObjectsWithoutMeshAndEmptyLevelsGiveNoHit) {
  const Vec3 start{-10, 0, 0}, end{10, 0, 0};
  // A stale kind is planted so that the next call has to clear it even though there is no tree to
  // walk.
  LastHit.kind = kLastHitObject;
  EXPECT_EQ(CollideSegment(&start, &end), 0);  // no tree at all
  EXPECT_EQ(LastHit.kind, kLastHitNone);
  level.Add("aa_empty", {0, 0, 0}, {0, 0, 0}, 0x3);
  level.Build();
  EXPECT_EQ(CollideSegment(&start, &end), 0);
  EXPECT_EQ(IsSegmentBlocked(&start, &end), 0);
}

TEST_F(WorldSegmentTest, SeeThroughWallsForTheFilteredQuery) {
  walls.AddFront({"GLASS", -1, 1, 0, 5});  // seen and shot through
  walls.AddFront({"GRID", -1, 1, 1, 49});  // see-through but stops the filtered view
  level.Add("aa_glass", {1, 1, 1}, {10, 0, 0}, 0x3, 1.0f, {0, 0, 0, 1}, 5);
  const int wall = level.Add("aa_wall", {1, 1, 1}, {20, 0, 0}, 0x3);
  level.Build();
  const Vec3 start{0, 0.1f, 0.2f}, end{30, 0.1f, 0.2f};
  // The filtered query rejects the glass faces and goes on to the wall box. The plain and bullet
  // queries take the nearer glass, which is object 0 because it was added first.
  ASSERT_EQ(CollideSegmentFiltered(&start, &end), 1);
  EXPECT_EQ(LastHit.objectIndex, wall);
  ASSERT_EQ(CollideSegment(&start, &end), 1);
  EXPECT_EQ(LastHit.objectIndex, 0);
  ASSERT_EQ(CollideSegmentBullet(&start, &end), 1);
  EXPECT_EQ(LastHit.objectIndex, 0);
  EXPECT_EQ(LastHit.passesThrough, 1);
  // A miss keeps passesThrough; an unknown wall stops bullets.
  const Vec3 away{0, 50, 0}, awayEnd{30, 50, 0};
  EXPECT_EQ(CollideSegmentBullet(&away, &awayEnd), 0);
  EXPECT_EQ(LastHit.passesThrough, 1);
  const Vec3 back{30, 0.1f, 0.2f};
  ASSERT_EQ(CollideSegmentBullet(&back, &start), 1);
  EXPECT_EQ(LastHit.objectIndex, wall);
  EXPECT_EQ(LastHit.passesThrough, 0);

  // Wall 49 is exempt from the see-through rule, so the near side at 10 - 1 = 9 is reported.
  CollisionLevel stopping;
  stopping.Add("aa_grid", {1, 1, 1}, {10, 0, 0}, 0x3, 1.0f, {0, 0, 0, 1}, 49);
  stopping.Build();
  ASSERT_EQ(CollideSegmentFiltered(&start, &end), 1);
  EXPECT_NEAR(LastHit.worldPoint.x, 9.0f, kEps);
}

TEST_F(WorldSegmentTest, BlockedByMaterialWalksPastSeeThroughFaces) {
  walls.AddFront({"GLASS", -1, 1, 0, 5});
  level.Add("aa_glass", {1, 1, 1}, {10, 0, 0}, 0x1, 1.0f, {0, 0, 0, 1}, 5);
  level.Build();
  const Vec3 start{0, 0.1f, 0.2f}, end{30, 0.1f, 0.2f};
  // An impossible index shows that the query writes faceIndex even when it returns 0. The box's
  // far side is met from behind and skipped, so the index stays 8 or 9.
  LastHit.faceIndex = -1;
  EXPECT_EQ(IsSegmentBlockedByMaterial(&start, &end), 0);
  EXPECT_TRUE(LastHit.faceIndex == 8 || LastHit.faceIndex == 9) << LastHit.faceIndex;
  EXPECT_EQ(LastHit.distance, kLastHitFar);

  CollisionLevel opaque;
  opaque.Add("aa_glass", {1, 1, 1}, {10, 0, 0}, 0x1, 1.0f, {0, 0, 0, 1}, 5);
  opaque.Add("aa_wall", {1, 1, 1}, {20, 0, 0}, 0x1);
  opaque.Build();
  EXPECT_EQ(IsSegmentBlockedByMaterial(&start, &end), 1);
}

TEST_F(WorldSegmentTest, FirstHitWritesItsAnswerAndAMissKeepsTheDistance) {
  level.Add("aa_box", {1, 1, 1}, {10, 0, 0}, 0x1);
  level.Build();
  const Vec3 start{0, 0.1f, 0.2f}, end{30, 0.1f, 0.2f};
  ASSERT_EQ(CollideSegmentFirst(&start, &end), 1);
  EXPECT_EQ(LastHit.kind, kLastHitObject);
  EXPECT_NEAR(LastHit.distance, 9.0f, kEps);
  EXPECT_NEAR(LastHit.worldPoint.x, 9.0f, kEps);
  const Vec3 away{0, 50, 0}, awayEnd{30, 50, 0};
  // The miss clears kind but leaves the 9 of the earlier hit in distance, so distance alone does
  // not tell a hit from a miss.
  EXPECT_EQ(CollideSegmentFirst(&away, &awayEnd), 0);
  EXPECT_EQ(LastHit.kind, kLastHitNone);
  EXPECT_NEAR(LastHit.distance, 9.0f, kEps);
}

TEST_F(WorldSegmentTest, LongNamesAreCutTo31Characters) {
  const std::string longName(40, 'Q');
  level.Add(longName, {1, 1, 1}, {10, 0, 0}, 0x1);
  level.Build();
  const Vec3 start{0, 0.1f, 0.2f}, end{30, 0.1f, 0.2f};
  ASSERT_EQ(CollideSegment(&start, &end), 1);
  EXPECT_EQ(std::string(LastHit.name), longName.substr(0, 31));
}

}  // namespace
