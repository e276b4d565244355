// Segments against characters: the nearest hittable triangle, the body part
// it belongs to, the excluded slot, armour walls, and a character in front
// of or behind the first wall.
#include "math/collision/perso_segment_queries.h"

#include "characters/perso.h"
#include "characters/perso_services.h"
#include "math/collision/last_hit.h"
#include "math/collision/tests/collision_fixture.h"
#include "resources/scene/compiled_mesh.h"
#include "resources/scene/mesh_object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace {

// Loads one slot of the global PersoTable with a two-bone skeleton and a skin, then fires 20-unit
// segments along z through it. The single-character query, the all-characters query and the one
// that also tests the world write their answer to the global LastHit, so expectations must be
// checked before the next query overwrites it. Because the slot outlives a test, the fixture
// empties it again afterwards.
constexpr int kSlot = 3;

// A character whose skin is two squares: one on the hips bone at z 0 (faces
// 0, 1), one on the head bone at z 5 (faces 2, 3, wall 20).
class PersoSegmentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"hips", "head"}) {
      skeleton.nodes.push_back(
          std::make_unique<MeshNode>(&skeleton.frame, Vec3{0, 0, 0}, Quaternion{0, 0, 0, 1}, 1.0f));
      skeleton.nodes.back()->name = name;
    }
    for (int i = 0; i < 2; ++i)
      skin.nodes.push_back(std::make_unique<MeshNode>(&skin.frame, Vec3{0, 0, 0}, Quaternion{0, 0, 0, 1}, 1.0f));
    // The node holds a plain pointer to the fixture's own mesh, so the nodes have to go before the
    // fixture does.
    skin.nodes[1]->mesh = &mesh;
    mesh.vertices = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}, {-1, -1, 5}, {1, -1, 5}, {1, 1, 5}, {-1, 1, 5}};
    mesh.vertexCount = 8;
    mesh.indices = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    mesh.faceCount = 4;
    // Vertices are stored in bone order: the first 4 move with hips, the next 4 with head, and
    // together they must make up the 8 of vertexCount.
    mesh.boneVertexCounts = {4, 4};
    mesh.vertexBones = {0, 0, 0, 0, 1, 1, 1, 1};
    mesh.faceWalls = {0, 0, 20, 20};
    Perso& p = PersoTable[kSlot];
    p.life = 100;
    std::strcpy(p.instanceName, "guard_01");
    SetFaceStates({1, 1, 1, 1});
  }
  void TearDown() override {
    // PersoTable outlives the fixture, so a node left here would keep pointing at a destroyed
    // mesh.
    skeleton.nodes.clear();
    skin.nodes.clear();
    ResetPersoRecord(kSlot);
  }
  static void SetFaceStates(std::initializer_list<uint8_t> states) {
    // One byte per face, where 0 makes that triangle unhittable. Only as many entries as the list
    // holds are written, so pass four to cover the whole skin.
    std::copy(states.begin(), states.end(), PersoTable[kSlot].faceStates);
  }

  MeshObject& skeleton = PersoTable[kSlot].model;
  MeshObject& skin = PersoTable[kSlot].secondModel;
  CompiledMesh mesh;
  // x 0.25, y 0.5 lies off the diagonal x = y that splits each square, so the segment crosses one
  // triangle per square and not their shared edge.
  const Vec3 front{0.25f, 0.5f, 10}, back{0.25f, 0.5f, -10};
};

TEST_F(PersoSegmentTest, NearestTriangleNamesTheCharacterAndThePart) {
  ASSERT_EQ(CollideSegmentPerso(kSlot, &front, &back), 1);
  EXPECT_EQ(LastHit.kind, kLastHitPerso);
  EXPECT_STREQ(LastHit.name, "guard_01");
  EXPECT_EQ(LastHit.objectIndex, kSlot);
  EXPECT_TRUE(LastHit.faceIndex == 2 || LastHit.faceIndex == 3) << LastHit.faceIndex;
  EXPECT_NEAR(LastHit.worldPoint.z, 5.0f, kEps);
  // Measured from the segment's start: z 10 down to the head at z 5.
  EXPECT_NEAR(LastHit.distance, 5.0f, kEps);
  EXPECT_EQ(LastHit.partName, "head");
  EXPECT_EQ(LastHit.partIndex, 1);
  EXPECT_EQ(LastHit.partFrame, &skeleton.nodes[1]->frame);
  // From the other side both faces are met from the back; still hit.
  ASSERT_EQ(CollideSegmentPerso(kSlot, &back, &front), 1);
  // From z -10 the hips are 10 away and the head 15, so the nearest part changes with the
  // direction.
  EXPECT_EQ(LastHit.partName, "hips");
  EXPECT_NEAR(LastHit.worldPoint.z, 0.0f, kEps);
}

TEST_F(PersoSegmentTest, FollowsTheBonesAndSkipsUnhittableTriangles) {
  // The head square now covers x 9 to 11, out of the way of the segment at x 0.25.
  FrameSetPosition(&skeleton.nodes[1]->frame, WorldFrame(), Vec3{10, 0, 0});  // the head moved away
  ASSERT_EQ(CollideSegmentPerso(kSlot, &front, &back), 1);
  EXPECT_EQ(LastHit.partName, "hips");
  const Vec3 at{10.25f, 0.5f, 10}, atEnd{10.25f, 0.5f, -10};
  ASSERT_EQ(CollideSegmentPerso(kSlot, &at, &atEnd), 1);
  EXPECT_EQ(LastHit.partName, "head");
  EXPECT_NEAR(LastHit.worldPoint.x, 10.25f, kEps);

  // The head goes back in the path first, so that only the face states can explain a hit on the
  // hips.
  FrameSetPosition(&skeleton.nodes[1]->frame, WorldFrame(), Vec3{0, 0, 0});
  SetFaceStates({1, 1, 0, 0});  // the head taken off
  ASSERT_EQ(CollideSegmentPerso(kSlot, &front, &back), 1);
  EXPECT_EQ(LastHit.partName, "hips");
  // With no hittable face left, the miss must also clear the record of the hit just before.
  SetFaceStates({0, 0, 0, 0});
  EXPECT_EQ(CollideSegmentPerso(kSlot, &front, &back), 0);
  EXPECT_EQ(LastHit.kind, kLastHitNone);
}

TEST_F(PersoSegmentTest, AllCharactersButTheExcludedOneAndArmourWalls) {
  // The first argument is the slot to leave out, and this is the only one the fixture fills.
  EXPECT_EQ(CollideSegmentPersos(kSlot, &front, &back, 0), 0);
  ASSERT_EQ(CollideSegmentPersos(0, &front, &back, 0), 1);
  EXPECT_EQ(LastHit.partName, "head");
  // With the last argument at 1 the faces of wall 20 are passed over, so the segment goes through
  // the head to the hips behind it.
  ASSERT_EQ(CollideSegmentPersos(0, &front, &back, 1), 1);
  EXPECT_EQ(LastHit.partName, "hips");
  PersoTable[kSlot].flags |= kPersoFlagRemoved;
  EXPECT_EQ(CollideSegmentPersos(0, &front, &back, 0), 0);
  EXPECT_EQ(CollideSegmentPerso(kSlot, &front, &back), 0);
}

TEST_F(PersoSegmentTest, OnlyCharactersInFrontOfTheFirstWallCount) {
  {
    CollisionLevel level;
    // The slab spans z -6 to -4, so its near face is 14 from the start while the head is only 5
    // away.
    level.Add("aa_wall_behind", {5, 5, 1}, {0, 0, -5}, 0x3);
    level.Build();
    ASSERT_EQ(CollideSegmentWorldAndPersos(0, &front, &back, 0, 0), 1);
    EXPECT_EQ(LastHit.kind, kLastHitPerso);
    EXPECT_EQ(LastHit.objectIndex, kSlot);
  }
  CollisionLevel level;
  // This slab spans z 7 to 9: its near face is 1 from the start, ahead of the head at 5.
  const int wall = level.Add("aa_wall_front", {5, 5, 1}, {0, 0, 8}, 0x3);
  level.Build();
  // The slab is met from its front side, so both settings must give the same answer.
  for (int twoSided : {0, 1}) {
    ASSERT_EQ(CollideSegmentWorldAndPersos(0, &front, &back, 0, twoSided), 1);
    EXPECT_EQ(LastHit.kind, kLastHitObject);
    EXPECT_EQ(LastHit.objectIndex, wall);
    EXPECT_STREQ(LastHit.name, "aa_wall_front");
    EXPECT_NEAR(LastHit.worldPoint.z, 9.0f, kEps);
    EXPECT_NEAR(LastHit.distance, 1.0f, kEps);
  }
  // Nothing at all: the world's miss stands.
  const Vec3 away{50, 50, 10}, awayEnd{50, 50, -10};
  EXPECT_EQ(CollideSegmentWorldAndPersos(0, &away, &awayEnd, 1, 0), 0);
  EXPECT_EQ(LastHit.kind, kLastHitNone);
}

}  // namespace
