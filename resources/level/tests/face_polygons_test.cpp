// Mesh faces cut into pooled effect polygons (corner placement, texture
// coordinates, planes, the group material and its flags, faces that give
// none) and the transform-only passes through the game's renderer.
#include "resources/level/face_polygons.h"
#include "render/fx_polygon_pool.h"
#include "render/material_cache.h"
#include "resources/level/transform_no_draw.h"

#include "image/texture/texture.h"
#include "math/frame.h"
#include "math/quaternion.h"
#include "render/render_services.h"
#include "resources/scene/light.h"
#include "resources/scene/mesh_object.h"
#include "resources/scene/model_mesh.h"

#include "render/tests/lit_triangle_fixture.h"
#include "render/tests/material_cache_probe.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <numbers>
#include <vector>

namespace {

constexpr float kQuarter = std::numbers::pi_v<float> / 2;

// Three faces over five vertices: faces 0 and 1 in group 0, face 2 in
// group 1.
class FacePolygonsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedPool = FxPolygonPoolInstance;
    savedCache = MaterialCacheInstance;
    FxPolygonPoolInstance = &pool;
    MaterialCacheInstance = &cache;

    mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, kVertexEndMarker};
    mesh.vertexCount = 5;
    mesh.indices = {0, 1, 2, 1, 4, 2, 0, 2, 3, kMeshEndIndex};
    mesh.faceCount = 3;
    mesh.facePlanes = {{{0, 0, 1}, 0.0f}, {{0, 0, 1}, 0.5f}, {{1, 0, 0}, 0.0f}, kPlaneEndMarker};
    for (int c = 0; c < 9; ++c) mesh.cornerUVs.emplace_back(0.1f * float(c), 1.0f - 0.1f * float(c));
    mesh.materialFaceCounts = {2, 1};
    stone.flags = 0x10;
    stone.texture = &stoneTexture;
    stone.diffuse = Vec4{0.2f, 0.4f, 0.6f, 0.8f};
    moss.texture = &mossTexture;
    mesh.materials = {&stone, &moss};

    // At (10, 20, 30), scaled by 2, a quarter turn about z: x -> y, y -> -x.
    FrameSetPosition(&frame, WorldFrame(), Vec3{10, 20, 30});
    FrameSetScale(&frame, WorldFrame(), 2.0f);
    FrameSetOrientation(&frame, WorldFrame(), QuatFromAxisAngle(Vec3{0, 0, 1}, kQuarter));
  }
  void TearDown() override {
    pool.FreeAll();
    cache.Clear();
    FxPolygonPoolInstance = savedPool;
    MaterialCacheInstance = savedCache;
  }
  void ExpectNear(const Vec3& a, const Vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
  }

  FxPolygonPool pool;
  MaterialCache cache;
  FxPolygonPool* savedPool = nullptr;
  MaterialCache* savedCache = nullptr;
  Texture stoneTexture;
  Texture mossTexture;
  Material stone;
  Material moss;
  ModelMesh mesh;
  Frame frame;
};

TEST_F(FacePolygonsTest, CutPlacesCornersThroughTheFrame) {
  FxPolygon* p = CutFaceToPolygon(mesh, &frame, 1);  // vertices 1, 4, 2
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->vertexCount, 3);
  EXPECT_EQ(p->plane.d, 0.5f);
  EXPECT_EQ(p->plane.normal.z, 1.0f);
  const Vec3 world[3] = {{10, 22, 30}, {8, 22, 30}, {8, 20, 30}};
  const int vertex[3] = {1, 4, 2};
  for (int k = 0; k < 3; ++k) {
    const FxVertex* v = p->vertices[size_t(k)];
    ExpectNear(v->localPosition, mesh.vertices[size_t(vertex[k])]);
    ExpectNear(v->worldPosition, world[k]);
    EXPECT_FLOAT_EQ(v->uv0.x, 0.1f * float(3 + k));
    EXPECT_FLOAT_EQ(v->uv0.y, 1.0f - 0.1f * float(3 + k));
    EXPECT_EQ(v->referenceCount, 1);
  }
  EXPECT_EQ(p->material, nullptr);
  EXPECT_EQ(p->colour.x, 1.0f);
  EXPECT_EQ(pool.polygonsAllocated, 1);
  EXPECT_EQ(pool.verticesAllocated, 3);
  pool.Recycle(p, &cache);
}

TEST_F(FacePolygonsTest, TexturedCutFlagRules) {
  struct Case {
    uint32_t materialFlags;
    int32_t given;
    uint32_t expected;  // flags of the cut's cached material
  };
  const Case cases[] = {
      {0x0, kCutUseMaterialFlags, 0xA000},     // no blend: 0x8000 added
      {0x10, kCutUseMaterialFlags, 0xA010},
      {0x1, kCutUseMaterialFlags, 0x2001},     // has a blend bit: unchanged
      {0x4, kCutUseMaterialFlags, 0x2004},
      {0x8000, kCutUseMaterialFlags, 0xA000},
      {0x80000, kCutUseMaterialFlags, 0x82000},
      {0x88016, 0x4, 0x2014},                  // given: 0x88006 never taken over
      {0x12, 0x100, 0x2110},
      {0x80010, 0x0, 0x2010},
  };
  for (const Case& c : cases) {
    stone.flags = c.materialFlags;
    FxPolygon* p = CutFaceToTexturedPolygon(mesh, &frame, 0, c.given);
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->material, nullptr);
    EXPECT_EQ(p->material->flags, c.expected) << std::hex << c.materialFlags << " " << c.given;
    EXPECT_EQ(p->material->texture, &stoneTexture);
    EXPECT_EQ(p->colour.y, 0.4f);
    EXPECT_EQ(p->colour.w, 0.8f);
    EXPECT_EQ(CacheReferences(cache, p->material), 2);  // the cache's own and the polygon's
    EXPECT_EQ(stone.flags, c.materialFlags);        // the model's material is left alone
    pool.Recycle(p, &cache);
  }
}

TEST_F(FacePolygonsTest, GroupOfTheFaceByRunningSum) {
  // Face 1 is the last of group 0 (strictly below the sum 2); face 2 is in group 1.
  FxPolygon* last = CutFaceToTexturedPolygon(mesh, &frame, 1, kCutUseMaterialFlags);
  FxPolygon* next = CutFaceToTexturedPolygon(mesh, &frame, 2, kCutUseMaterialFlags);
  ASSERT_NE(last, nullptr);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(last->material->texture, &stoneTexture);
  EXPECT_EQ(next->material->texture, &mossTexture);
  pool.Recycle(last, &cache);
  pool.Recycle(next, &cache);
}

TEST_F(FacePolygonsTest, FacesThatGiveNone) {
  ModelMesh bare = mesh;
  bare.materials = {&stone, nullptr};  // group 1 without material
  ModelMesh shortGroups = mesh;
  shortGroups.materialFaceCounts = {2};  // face 2 in no group
  ModelMesh badIndex = mesh;
  badIndex.indices[4] = 9;  // face 1 names a vertex the mesh lacks
  const std::vector<Vec3> positions(5, Vec3{1, 2, 3});

  EXPECT_EQ(CutFaceToTexturedPolygon(bare, &frame, 2, kCutUseMaterialFlags), nullptr);
  EXPECT_EQ(CutFaceToTexturedPolygon(shortGroups, &frame, 2, kCutUseMaterialFlags), nullptr);
  EXPECT_EQ(CutFaceToTexturedPolygonFromVertices(bare, positions, 2, kCutUseMaterialFlags), nullptr);
  for (int face : {-1, 3, 1000}) {
    EXPECT_EQ(CutFaceToPolygon(mesh, &frame, face), nullptr);
    EXPECT_EQ(CutFaceToTexturedPolygon(mesh, &frame, face, 0), nullptr);
    EXPECT_EQ(CutFaceToTexturedPolygonFromVertices(mesh, positions, face, 0), nullptr);
  }
  EXPECT_EQ(CutFaceToPolygon(badIndex, &frame, 1), nullptr);
  // Too few positions for the face's vertex 4.
  EXPECT_EQ(CutFaceToTexturedPolygonFromVertices(mesh, std::span(positions).first(4), 1, 0), nullptr);
  EXPECT_EQ(pool.polygonsAllocated, 0);
  EXPECT_EQ(pool.verticesAllocated, 0);
  EXPECT_TRUE(CacheEmpty(cache));
}

TEST_F(FacePolygonsTest, CutFromGivenPositionsComputesThePlane) {
  std::vector<Vec3> positions = {{1, 1, 1}, {3, 1, 1}, {1, 1, 4}, {0, 0, 0}, {0, 0, 0}};
  FxPolygon* p = CutFaceToTexturedPolygonFromVertices(mesh, positions, 0, kCutUseMaterialFlags);
  ASSERT_NE(p, nullptr);
  // (2, 0, 0) x (0, 0, 3) = (0, -6, 0).
  ExpectNear(p->plane.normal, Vec3{0, -1, 0});
  EXPECT_FLOAT_EQ(p->plane.d, -1.0f);
  for (int k = 0; k < 3; ++k) {
    ExpectNear(p->vertices[size_t(k)]->localPosition, positions[size_t(k)]);
    ExpectNear(p->vertices[size_t(k)]->worldPosition, positions[size_t(k)]);
    EXPECT_FLOAT_EQ(p->vertices[size_t(k)]->uv0.x, 0.1f * float(k));
  }
  EXPECT_EQ(p->material->flags, 0xA010u);
  pool.Recycle(p, &cache);
}

TEST_F(FacePolygonsTest, DegenerateFaceLeavesThePoolAsItFoundIt) {
  // Prime the pool so it holds free records of its own.
  FxPolygon* primer = pool.GetPolygon(3);
  for (int k = 0; k < 3; ++k) primer->SetVertex(k, pool.GetVertex());
  pool.Recycle(primer, &cache);
  const int freeVertices = pool.FreeVertexCount();
  const int freeTriangles = pool.FreePolygonCount(3);

  // Corners 1 and 2 of face 2 (vertices 2 and 3) coincide.
  std::vector<Vec3> positions = {{0, 0, 0}, {1, 0, 0}, {5, 5, 5}, {5, 5, 5}, {1, 1, 0}};
  EXPECT_EQ(CutFaceToTexturedPolygonFromVertices(mesh, positions, 2, kCutUseMaterialFlags), nullptr);
  EXPECT_EQ(pool.FreeVertexCount(), freeVertices);
  EXPECT_EQ(pool.FreePolygonCount(3), freeTriangles);
  EXPECT_EQ(pool.polygonsAllocated, 1);
  EXPECT_EQ(pool.verticesAllocated, 3);
  EXPECT_TRUE(CacheEmpty(cache));
}

TEST_F(FacePolygonsTest, TransformOnlyPassesLeaveLitViewSpaceVertices) {
  ViewProjection view = LitTestView();
  Frame placed;
  FrameSetPosition(&placed, WorldFrame(), Vec3{0, 0, 5});
  // Face 0 turned towards the camera, its three corners lit with one normal.
  CompiledMesh lit = LitTriangleMesh({3});
  Light sun;
  sun.kindFlags = 0x2;
  sun.colours[1] = Vec4{1.0f, 0.5f, 0.0f, 1.0f};
  // One white material over the three lit vertices.
  Material white;
  white.diffuse = Vec4{1.0f, 1.0f, 1.0f, 1.0f};
  GlobalMeshRenderer.ClearDrawLights();
  GlobalMeshRenderer.drawMaterials = {&white};
  GlobalMeshRenderer.vertexColors = nullptr;
  GlobalMeshRenderer.AddDrawLight(&sun);

  TransformMeshNoDraw(view, &placed, lit, 0x300000);
  // The processor's SSE form takes the view scale's reciprocal to about 12
  // bits: view positions within a few parts in 10000.
  constexpr float kViewTolerance = 2e-3f;
  EXPECT_NEAR(GlobalMeshRenderer.viewPositions[1].x, 1.0f, kViewTolerance);
  EXPECT_NEAR(GlobalMeshRenderer.viewPositions[1].z, 5.0f, kViewTolerance);
  // Camera space: the face normal came from the transformed positions.
  EXPECT_LT(GlobalMeshRenderer.faceNormals[0].z, 0.0f);
  EXPECT_EQ(GlobalMeshRenderer.litColors[0], 0xFFFF7F00u);

  // A rigid skin of two nodes, lit through its first node.
  lit.boneVertexCounts = {1, 2};
  MeshObject object;
  const Quaternion identity{0, 0, 0, 1};
  object.nodes.push_back(std::make_unique<MeshNode>(&object.frame, Vec3{0, 0, 5}, identity, 1.0f));
  object.nodes.push_back(std::make_unique<MeshNode>(&object.frame, Vec3{2, 0, 5}, identity, 1.0f));
  std::fill_n(GlobalMeshRenderer.litColors, 3, 0u);
  TransformObjectNoDraw(view, object, lit, 0x300000);
  EXPECT_NEAR(GlobalMeshRenderer.viewPositions[0].x, 0.0f, kViewTolerance);
  EXPECT_NEAR(GlobalMeshRenderer.viewPositions[1].x, 3.0f, kViewTolerance);
  EXPECT_NEAR(GlobalMeshRenderer.viewPositions[2].x, 2.0f, kViewTolerance);
  EXPECT_EQ(GlobalMeshRenderer.litColors[0], 0xFFFF7F00u);
  GlobalMeshRenderer.ClearDrawLights();
  GlobalMeshRenderer.drawMaterials.clear();
}

}  // namespace
