// The ray query object: its own answer, independent of LastHit, and its
// accessors for the hit object's mesh, frame and face normal.
#include "math/collision/ray_query.h"

#include "math/collision/last_hit.h"
#include "math/collision/tests/collision_fixture.h"
#include "math/collision/world_segment_queries.h"
#include "resources/scene/mesh_object.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {


class RayQueryTest : public ::testing::Test {
 protected:
  CollisionLevel level;
  RayQuery query;
};

TEST_F(RayQueryTest, NearestHitWithObjectFacePointAndName) {
  level.Add("aa_near", {1, 1, 1}, {10, 0, 0}, 0x3);
  const int far = level.Add("aa_far", {1, 1, 1}, {20, 0, 0}, 0x3);
  level.Build();
  const Vec3 start{30, 0.5f, 0.25f}, end{0, 0.5f, 0.25f};
  ASSERT_EQ(RayQueryCast(&query, &start, &end), 1);
  EXPECT_EQ(query.hit, 1);
  EXPECT_EQ(query.hitObjectIndex, far);
  EXPECT_EQ(query.name, "aa_far");
  EXPECT_EQ(query.hitObjectFlags, 0x3);
  EXPECT_TRUE(query.hitFace == 10 || query.hitFace == 11) << query.hitFace;
  EXPECT_NEAR(query.distance, 9.0f, kEps);
  EXPECT_NEAR(query.worldPoint.x, 21.0f, kEps);
  EXPECT_NEAR(query.worldPoint.y, 0.5f, kEps);
  EXPECT_NEAR(query.localHitPoint.x, 1.0f, kEps);
  EXPECT_EQ(query.hitObject, level.Node(far));
  EXPECT_EQ(RayQueryGetHitMesh(&query), level.Node(far)->mesh);
  EXPECT_EQ(RayQueryGetHitFrame(&query), &level.Node(far)->frame);
}

TEST_F(RayQueryTest, KeepsItsOwnStateApartFromLastHit) {
  level.Add("aa_one", {1, 1, 1}, {10, 0, 0}, 0x3);
  level.Add("aa_two", {1, 1, 1}, {0, 10, 0}, 0x3);
  level.Build();
  const Vec3 start{0, 0.1f, 0.2f}, end{30, 0.1f, 0.2f};
  const Vec3 up{0.1f, 0, 0.2f}, upEnd{0.1f, 30, 0.2f};
  ASSERT_EQ(CollideSegment(&up, &upEnd), 1);
  const LastHitRecord before = LastHit;
  ASSERT_EQ(RayQueryCast(&query, &start, &end), 1);
  EXPECT_EQ(LastHit.objectIndex, before.objectIndex);
  EXPECT_EQ(LastHit.distance, before.distance);
  EXPECT_STREQ(LastHit.name, before.name);
  // A world query after the cast leaves the cast's answer.
  ASSERT_EQ(CollideSegment(&up, &upEnd), 1);
  EXPECT_EQ(query.hitObjectIndex, 0);
  EXPECT_EQ(query.name, "aa_one");
  EXPECT_NEAR(query.worldPoint.x, 9.0f, kEps);
  // A second query object does not disturb the first.
  RayQuery other;
  ASSERT_EQ(RayQueryCast(&other, &up, &upEnd), 1);
  EXPECT_EQ(other.hitObjectIndex, 1);
  EXPECT_EQ(query.hitObjectIndex, 0);
}

TEST_F(RayQueryTest, ZeroLengthSegmentKeepsThePreviousAnswer) {
  level.Add("aa_one", {1, 1, 1}, {10, 0, 0}, 0x3);
  level.Build();
  const Vec3 start{0, 0.1f, 0.2f}, end{30, 0.1f, 0.2f};
  ASSERT_EQ(RayQueryCast(&query, &start, &end), 1);
  EXPECT_EQ(RayQueryCast(&query, &start, &start), 0);
  EXPECT_EQ(query.hit, 1);
  EXPECT_NEAR(query.worldPoint.x, 9.0f, kEps);
  EXPECT_EQ(query.name, "aa_one");
  // A real miss clears the hit.
  const Vec3 away{0, 50, 0}, awayEnd{30, 50, 0};
  EXPECT_EQ(RayQueryCast(&query, &away, &awayEnd), 0);
  EXPECT_EQ(query.hit, 0);
}

TEST_F(RayQueryTest, NeedsBothFlagBitsAndTheFrontSide) {
  level.Add("aa_plain", {1, 1, 1}, {10, 0, 0}, 0x1);
  level.Build();
  const Vec3 start{0, 0.1f, 0.2f}, end{30, 0.1f, 0.2f};
  EXPECT_EQ(RayQueryCast(&query, &start, &end), 0);
  EXPECT_EQ(CollideSegment(&start, &end), 1);

  CollisionLevel box;
  box.Add("aa_box", {1, 1, 1}, {10, 0, 0}, 0x3);
  box.Build();
  const Vec3 inside{10, 0.1f, 0.2f};
  EXPECT_EQ(RayQueryCast(&query, &inside, &end), 0);
}

TEST_F(RayQueryTest, ScaledDownObjectIsHitAcrossTheWholeSegment) {
  // Its near face is 19 world units away on a 30-unit segment: 38 of the
  // object's own units, which must not be compared with the world length.
  level.Add("aa_small", {2, 2, 2}, {20, 0, 0}, 0x3, 0.5f);
  const int big = level.Add("aa_big", {1, 1, 1}, {24, 0, 0}, 0x3);
  level.Build();
  const Vec3 start{0, 0.1f, 0.1f}, end{30, 0.1f, 0.1f};
  ASSERT_EQ(RayQueryCast(&query, &start, &end), 1);
  EXPECT_EQ(query.hitObjectIndex, 0);
  EXPECT_NEAR(query.distance, 19.0f, kEps);
  EXPECT_NEAR(query.worldPoint.x, 19.0f, kEps);
  const Vec3 from{22.5f, 0.1f, 0.1f};
  ASSERT_EQ(RayQueryCast(&query, &from, &end), 1);
  EXPECT_EQ(query.hitObjectIndex, big);
}

TEST_F(RayQueryTest, HitNormalTurnsWithTheObject) {
  level.Add("aa_turned", {1, 1, 1}, {10, 0, 0}, 0x3, 1.0f, QuatFromAxisAngle(Vec3{0, 1, 0}, 1.5707964f));
  level.Build();
  const Vec3 start{0, 0.1f, 0.2f}, end{30, 0.1f, 0.2f};
  ASSERT_EQ(RayQueryCast(&query, &start, &end), 1);
  const CompiledMesh& mesh = *RayQueryGetHitMesh(&query);
  const Vec3 local = mesh.facePlanes[query.hitFace].normal;
  Vec3 n;
  ASSERT_EQ(RayQueryGetHitNormal(&query, &n), &n);
  // The face met faces the segment start (-x in the world); in the turned
  // box that is a face whose own normal is not -x.
  EXPECT_NEAR(n.x, -std::sqrt(Vec3LengthSq(local)), kEps);
  EXPECT_NEAR(n.y, 0.0f, kEps);
  EXPECT_NEAR(n.z, 0.0f, kEps);
  EXPECT_GT(std::fabs(local.z), 0.5f);
  // A hit index past the list gives a zero normal and no mesh.
  query.hitObjectIndex = 99;
  RayQueryGetHitNormal(&query, &n);
  EXPECT_EQ(n.x, 0.0f);
  EXPECT_EQ(RayQueryGetHitMesh(&query), nullptr);
}

}  // namespace
