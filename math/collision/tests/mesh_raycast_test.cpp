// Segments against skinned meshes: the triangle test's edges and the per-bone
// placement of the skin's vertices.
#include "math/collision/mesh_raycast.h"

#include "resources/scene/compiled_mesh.h"
#include "resources/scene/mesh_object.h"

#include <gtest/gtest.h>

namespace {

const Vec3 kA{0, 0, 0}, kB{1, 0, 0}, kC{0, 1, 0};  // front faces +z

TEST(RaycastTriangle, CasesOverTheSegmentAndTheTriangle) {
  struct Case {
    const char* what;
    Vec3 start, end;
    uint32_t mask;
    uint32_t flags;
    Vec3 point;
  };
  const Case cases[] = {
      {"front crossing", {0.25f, 0.25f, 1}, {0.25f, 0.25f, -1}, 1, kHitFront | kHitFace, {0.25f, 0.25f, 0}},
      {"back crossing, front mask", {0.25f, 0.25f, -1}, {0.25f, 0.25f, 1}, 1, 0, {}},
      {"back crossing, both", {0.25f, 0.25f, -1}, {0.25f, 0.25f, 1}, 3, kHitBack | kHitFace, {0.25f, 0.25f, 0}},
      {"ends on the face", {0.25f, 0.25f, 1}, {0.25f, 0.25f, 0}, 3, kHitFront | kHitFace, {0.25f, 0.25f, 0}},
      {"stops short", {0.25f, 0.25f, 1}, {0.25f, 0.25f, 0.5f}, 3, 0, {}},
      {"parallel", {0.25f, 0.25f, 0}, {0.75f, 0.1f, 0}, 3, 0, {}},
      {"outside u+v", {0.8f, 0.8f, 1}, {0.8f, 0.8f, -1}, 3, 0, {}},
      {"outside u", {-0.1f, 0.5f, 1}, {-0.1f, 0.5f, -1}, 3, 0, {}},
  };
  for (const Case& c : cases) {
    SegmentHit hit;
    RaycastTriangle(&hit, c.start, c.end, kA, kB, kC, c.mask);
    EXPECT_EQ(hit.flags, c.flags) << c.what;
    const Vec3 expected = c.flags ? c.point : c.start;
    EXPECT_NEAR(hit.point.x, expected.x, 1e-6f) << c.what;
    EXPECT_NEAR(hit.point.y, expected.y, 1e-6f) << c.what;
    EXPECT_NEAR(hit.point.z, expected.z, 1e-6f) << c.what;
  }
}

// A skeleton of three nodes; the skin has a triangle on node 0 and one on
// node 2, node 1 owns no vertex.
class SkinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 3; ++i)
      skeleton.nodes.push_back(
          std::make_unique<MeshNode>(&skeleton.frame, Vec3{0, 0, 0}, Quaternion{0, 0, 0, 1}, 1.0f));
    skin.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 5}, {1, 0, 5}, {0, 1, 5}};
    skin.vertexCount = 6;
    skin.indices = {0, 1, 2, 3, 4, 5};
    skin.faceCount = 2;
    skin.boneVertexCounts = {3, 0, 3};
  }
  MeshObject skeleton;
  CompiledMesh skin;
  MeshRayHits work;
};

TEST_F(SkinTest, HitsTheTrianglesWhereTheirBonesPutThem) {
  FrameSetPosition(&skeleton.nodes[2]->frame, WorldFrame(), Vec3{10, 0, 0});
  // Down through the second triangle's new place: both triangles lie across
  // the segment only after the move.
  RaycastMesh(work, skeleton, skin, {10.25f, 0.25f, 9}, {10.25f, 0.25f, -9}, 3, nullptr);
  ASSERT_EQ(work.hits.size(), 1u);
  EXPECT_EQ(work.hits[0].face, 1);
  EXPECT_NEAR(work.hits[0].point.x, 10.25f, 1e-5f);
  EXPECT_NEAR(work.hits[0].point.z, 5.0f, 1e-5f);
  // Where it was before the move there is nothing but the first triangle.
  RaycastMesh(work, skeleton, skin, {0.25f, 0.25f, 9}, {0.25f, 0.25f, -9}, 3, nullptr);
  ASSERT_EQ(work.hits.size(), 1u);
  EXPECT_EQ(work.hits[0].face, 0);
  ASSERT_EQ(work.worldVertices.size(), 6u);
  EXPECT_FLOAT_EQ(work.worldVertices[4].x, 11.0f);
}

TEST_F(SkinTest, EnteringAndLeavingWithSideMasksAndCallback) {
  // From +z both triangles are met from the front; from -z from the back.
  RaycastMesh(work, skeleton, skin, {0.25f, 0.25f, 9}, {0.25f, 0.25f, -9}, 3, nullptr);
  ASSERT_EQ(work.hits.size(), 2u);
  EXPECT_EQ(work.hits[0].face, 0);
  EXPECT_EQ(work.hits[1].face, 1);
  RaycastMesh(work, skeleton, skin, {0.25f, 0.25f, -9}, {0.25f, 0.25f, 9}, 1, nullptr);
  EXPECT_TRUE(work.hits.empty());
  std::vector<uint16_t> seen;
  RaycastMesh(work, skeleton, skin, {0.25f, 0.25f, 9}, {0.25f, 0.25f, -9}, 1,
              [&](Vec3 p, uint16_t face) {
                seen.push_back(face);
                EXPECT_NEAR(p.y, 0.25f, 1e-6f);
              });
  EXPECT_EQ(seen, (std::vector<uint16_t>{0, 1}));
  EXPECT_TRUE(work.hits.empty());
}

TEST_F(SkinTest, MissingTheBoxLeavesNoHitsButFreshVertices) {
  RaycastMesh(work, skeleton, skin, {0.25f, 0.25f, 9}, {0.25f, 0.25f, -9}, 3, nullptr);
  ASSERT_FALSE(work.hits.empty());
  FrameSetPosition(&skeleton.nodes[0]->frame, WorldFrame(), Vec3{0, 3, 0});
  int calls = 0;
  RaycastMesh(work, skeleton, skin, {50, 50, 9}, {50, 50, -9}, 3, [&](Vec3, uint16_t) { ++calls; });
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(work.hits.empty());
  ASSERT_EQ(work.worldVertices.size(), 6u);
  EXPECT_FLOAT_EQ(work.worldVertices[0].y, 3.0f);
}

TEST_F(SkinTest, DamagedCountsAndIndicesAreSkipped) {
  skin.boneVertexCounts = {3, 0, 60};  // more than the mesh has
  skin.indices = {0, 1, 2, 3, 4, 9};   // the second triangle names no vertex
  RaycastMesh(work, skeleton, skin, {0.25f, 0.25f, 9}, {0.25f, 0.25f, -9}, 3, nullptr);
  EXPECT_EQ(work.worldVertices.size(), 6u);
  ASSERT_EQ(work.hits.size(), 1u);
  EXPECT_EQ(work.hits[0].face, 0);
}

}  // namespace
