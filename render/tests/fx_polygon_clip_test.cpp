// Effect polygons cut by a plane and split along their longest edge, the
// per-mesh stores (lists, re-placing only after a move, the pass filter)
// and the two draws (opaque in order, translucent by depth or sort key,
// the near cut that honours the depth bias).
#include "math/frame.h"
#include "math/quaternion.h"
#include "render/fx_polygon.h"
#include "render/fx_polygon_clip.h"
#include "render/fx_polygon_draw.h"
#include "render/fx_polygon_pool.h"
#include "render/fx_polygon_store.h"
#include "render/material_cache.h"
#include "render/mesh_renderer.h"
#include "render/tests/test_mesh_builder.h"
#include "resources/scene/compiled_mesh.h"

#include "math/tests/vec_expect.h"

#include <gtest/gtest.h>

namespace {

// Installs a pool of its own as the game's for the test.
class FxPolygonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedPool_ = FxPolygonPoolInstance;
    FxPolygonPoolInstance = &pool;
    view = GameView();
    ResetRenderLists();
    GlobalMeshRenderer.effectView = &view;
  }
  void TearDown() override {
    ResetRenderLists();
    GlobalMeshRenderer.effectView = nullptr;
    FxPolygonPoolInstance = savedPool_;
  }

  // A polygon of these world (and local) points, uv0.x = the corner number.
  FxPolygon* Make(std::initializer_list<Vec3> points) {
    FxPolygon* p = pool.GetPolygon(static_cast<int>(points.size()));
    int k = 0;
    for (const Vec3& point : points) {
      FxVertex* v = pool.GetVertex();
      v->localPosition = v->worldPosition = point;
      v->uv0 = Vec2{static_cast<float>(k), 0.0f};
      p->SetVertex(k++, v);
    }
    return p;
  }
  void Recycle(FxPolygon* p) { pool.Recycle(p, nullptr); }

  FxPolygonPool pool;
  ViewProjection view;

 private:
  FxPolygonPool* savedPool_ = nullptr;
};

TEST_F(FxPolygonTest, ClippingByAPlaneKeepsTheSideInFront) {
  // The plane x >= 0.
  const Plane keepPositiveX{{1.0f, 0.0f, 0.0f}, 0.0f};
  struct Case {
    const char* what;
    Vec3 a, b, c;
    int expected;  // -1: the same polygon, 0: none, else the count
  } cases[] = {
      {"all inside", {1, 0, 0}, {2, 0, 0}, {1, 1, 0}, -1},
      {"all outside", {-1, 0, 0}, {-2, 0, 0}, {-1, 1, 0}, 0},
      {"one outside", {-1, 0, 0}, {2, 0, 0}, {2, 2, 0}, 4},
      {"two outside", {-1, 0, 0}, {2, 0, 0}, {-1, 2, 0}, 3},
      {"one on the plane, others inside", {0, 0, 0}, {2, 0, 0}, {2, 2, 0}, -1},
  };
  for (const Case& c : cases) {
    FxPolygon* p = Make({c.a, c.b, c.c});
    p->depthBias = -2.0f;
    p->flags = kFxPolygonUseSortKey;
    FxPolygon* r = ClipFxPolygonByPlane(p, keepPositiveX);
    if (c.expected == -1) {
      EXPECT_EQ(r, p) << c.what;
    } else if (c.expected == 0) {
      EXPECT_EQ(r, nullptr) << c.what;
    } else {
      ASSERT_NE(r, nullptr) << c.what;
      ASSERT_NE(r, p) << c.what;
      EXPECT_EQ(r->vertexCount, c.expected) << c.what;
      EXPECT_EQ(r->depthBias, -2.0f) << c.what;
      EXPECT_EQ(r->flags, kFxPolygonUseSortKey) << c.what;
      for (FxVertex* v : r->vertices) EXPECT_GE(v->worldPosition.x, 0.0f) << c.what;
      Recycle(r);
    }
    Recycle(p);
  }
  // Every vertex went back: nothing leaked a reference.
  EXPECT_EQ(pool.FreeVertexCount(), pool.verticesAllocated);
}

TEST_F(FxPolygonTest, AVertexOnThePlaneStaysAndAddsAnotherAtTheSamePlace) {
  FxPolygon* p = Make({{0, 0, 0}, {-1, 1, 0}, {2, 1, 0}});
  FxPolygon* r = ClipFxPolygonByPlane(p, Plane{{1.0f, 0.0f, 0.0f}, 0.0f});
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(r->vertexCount, 4);
  EXPECT_EQ(r->vertices[0], p->vertices[0]);  // shared, not copied
  EXPECT_EQ(p->vertices[0]->referenceCount, 2);
  ExpectVecNear(r->vertices[1]->worldPosition, Vec3{0, 0, 0});  // t = 0 from the on-plane vertex
  ExpectVecNear(r->vertices[2]->worldPosition, Vec3{0, 1, 0});
  EXPECT_FLOAT_EQ(r->vertices[2]->uv0.x, 1.0f + 1.0f / 3.0f);  // interpolated like the position
  EXPECT_EQ(r->vertices[3], p->vertices[2]);
  Recycle(r);
  Recycle(p);
}

TEST_F(FxPolygonTest, SplittingCutsTheLongestEdgeIntoTwoTrianglesOfFreshVertices) {
  FxPolygon* t = Make({{0, 0, 0}, {2, 0, 0}, {0, 1, 0}});
  t->colour = Vec4{0.5f, 0.5f, 0.5f, 1.0f};
  FxPolygon* a = nullptr;
  FxPolygon* b = nullptr;
  SplitFxTriangle(t, 0.5f, &a, &b);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // The edge from (2, 0, 0) to (0, 1, 0) is the longest: A = (V0, V1, M), B = (V0, M, V2).
  ExpectVecNear(a->vertices[2]->localPosition, Vec3{1.0f, 0.5f, 0.0f});
  ExpectVecNear(b->vertices[1]->localPosition, Vec3{1.0f, 0.5f, 0.0f});
  ExpectVecNear(b->vertices[2]->localPosition, Vec3{0.0f, 1.0f, 0.0f});
  EXPECT_EQ(a->colour.x, 0.5f);
  for (FxPolygon* piece : {a, b})
    for (FxVertex* v : piece->vertices) {
      EXPECT_EQ(v->referenceCount, 1);
      for (FxVertex* original : t->vertices) EXPECT_NE(v, original);
    }
  EXPECT_NE(a->vertices[2], b->vertices[1]);
  for (FxVertex* v : t->vertices) EXPECT_EQ(v->referenceCount, 1);  // T untouched
  Recycle(a);
  Recycle(b);
  Recycle(t);
}

TEST_F(FxPolygonTest, StoresReplaceOnlyAfterAMoveAndDrawByPassCode) {
  CompiledMesh wall;
  wall.name = "R3wall";
  Frame owner(WorldFrame(), Vec3{0, 0, 10}, Quaternion{0, 0, 0, 1}, 1.0f);
  {
    FxPolygonStore store(&wall, &owner);
    EXPECT_EQ(wall.fxPolygons, &store);
    // A mark laid in world coordinates follows the object.
    FxPolygon* mark = Make({{-1, -1, 10}, {1, -1, 10}, {0, 1, 10}});
    store.AddPolygon(7, mark);
    ExpectVecNear(mark->vertices[0]->localPosition, Vec3{-1, -1, 0});
    // One frame's light, given in the object's space.
    store.AddSecondaryPolygon(7, Make({{-1, -1, 10}, {1, -1, 10}, {0, 1, 10}}));

    store.Update("R3");
    EXPECT_EQ(GlobalMeshRenderer.opaquePolygons.size(), 2u);  // secondary first, then primary
    EXPECT_FLOAT_EQ(GlobalMeshRenderer.deferredVertices[0].rhw, 1.0f / 20.0f);
    // Not moved: world positions stay as they are (a hand-made change shows).
    mark->vertices[0]->worldPosition.x = 99.0f;
    store.Update("XX");
    EXPECT_EQ(mark->vertices[0]->worldPosition.x, 99.0f);
    EXPECT_EQ(GlobalMeshRenderer.opaquePolygons.size(), 4u);
    // Another zone's pass draws nothing.
    store.Update("R4");
    EXPECT_EQ(GlobalMeshRenderer.opaquePolygons.size(), 4u);
    // Moved: re-placed.
    FrameSetPosition(&owner, WorldFrame(), Vec3{5, 0, 10});
    store.Update("XX");
    ExpectVecNear(mark->vertices[0]->worldPosition, Vec3{4, -1, 10});

    store.ReleaseSecondary();
    EXPECT_EQ(store.secondary, nullptr);
    ASSERT_NE(store.spare, nullptr);
    store.RemovePolygon(7, mark);
    EXPECT_EQ(store.primary, nullptr);
    // Both nodes are spare now and serve the next lists.
    FxPolygonList* reused = store.GetList(1);
    EXPECT_EQ(reused->first, nullptr);
    EXPECT_EQ(reused->key, 1);
    store.AppendPolygon(1, Make({{0, 0, 5}, {1, 0, 5}, {0, 1, 5}}));
  }  // the store gives everything back
  EXPECT_EQ(wall.fxPolygons, nullptr);
  EXPECT_EQ(pool.FreeVertexCount(), pool.verticesAllocated);
}

TEST_F(FxPolygonTest, PooledPolygonsSortByDepthOrByTheirKey) {
  FxPolygon* p = Make({{-1, -1, 4}, {1, -1, 4}, {1, 1, 8}, {-1, 1, 8}});
  p->colour = Vec4{1.0f, 0.5f, 1.0f, 1.0f};
  EXPECT_EQ(DrawPooledFxPolygon(p, false), 2);  // a fan of two triangles
  ASSERT_EQ(GlobalMeshRenderer.translucentPolygons.size(), 2u);
  EXPECT_FLOAT_EQ(GlobalMeshRenderer.translucentPolygons[0].depthKey, (0.25f + 0.25f + 0.125f) / 3.0f);
  EXPECT_EQ(GlobalMeshRenderer.deferredVertices[0].diffuse, 0xFFFF7FFFu);
  p->flags = kFxPolygonUseSortKey;
  p->sortKey = 0.75f;
  DrawPooledFxPolygon(p, false);
  EXPECT_EQ(GlobalMeshRenderer.translucentPolygons[2].depthKey, 0.75f);
  EXPECT_EQ(GlobalMeshRenderer.translucentPolygons[3].depthKey, 0.75f);
  p->flags = kFxPolygonHidden;
  EXPECT_EQ(DrawPooledFxPolygon(p, false), 0);
  Recycle(p);
}

TEST_F(FxPolygonTest, ACrossingPolygonIsCutBeyondTheNearPlaneByItsBias) {
  // Near is 1; with bias -2 the cut lies at z = 1 + 2 + 20 = 23.
  FxPolygon* p = Make({{-1, 0, 0}, {1, 0, 0}, {0, 1, 100}});
  FxPolygon* behind = Make({{-1, 0, -5}, {1, 0, -5}, {0, 1, 0}});
  p->depthBias = -2.0f;
  const int before = pool.verticesAllocated;
  EXPECT_EQ(DrawPooledFxPolygon(p, false), 1);
  ASSERT_EQ(GlobalMeshRenderer.translucentPolygons.size(), 1u);
  const DeferredPolygon& cut = GlobalMeshRenderer.translucentPolygons[0];
  EXPECT_EQ(cut.vertexCount, 3);
  EXPECT_FLOAT_EQ(GlobalMeshRenderer.deferredVertices[0].rhw, 1.0f / (23.0f - 2.0f));
  EXPECT_FLOAT_EQ(GlobalMeshRenderer.deferredVertices[1].rhw, 1.0f / (100.0f - 2.0f));
  // The stored draw of the same polygon cuts it too; wholly before the near
  // plane it draws nothing at all.
  EXPECT_EQ(DrawStoredFxPolygon(p, false), 1);
  EXPECT_EQ(DrawStoredFxPolygon(behind, false), 0);
  EXPECT_EQ(DrawPooledFxPolygon(behind, false), 0);
  // The cut pieces went back to the pool: a second draw allocates nothing.
  const int allocated = pool.verticesAllocated;
  DrawPooledFxPolygon(p, false);
  EXPECT_EQ(pool.verticesAllocated, allocated);
  EXPECT_GT(allocated, before);
  Recycle(p);
  Recycle(behind);
}

}  // namespace

namespace {

TEST_F(FxPolygonTest, PlacementThroughFramesAndTheVertexArithmetic) {
  FxPolygon* p = Make({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}});
  Frame turned(WorldFrame(), Vec3{10, 0, 0}, QuatFromAxisAngle(UnitZ, kPi / 2), 2.0f);
  // World = the frame applied to local: scaled by 2, turned a quarter about
  // z (x becomes y), moved by (10, 0, 0).
  p->TransformToFrame(&turned);
  ExpectVecNear(p->vertices[1]->worldPosition, Vec3{10, 4, 0});
  ExpectVecNear(p->vertices[1]->localPosition, Vec3{2, 0, 0});
  // Back from the world into the frame: the local positions of the points.
  p->CommitWorldPositions();
  p->MoveBetweenFrames(&turned, WorldFrame());
  ExpectVecNear(p->vertices[1]->localPosition, Vec3{2, 0, 0});
  ExpectVecNear(p->vertices[2]->localPosition, Vec3{0, 2, 0});
  p->TransformInPlace(&turned);
  ExpectVecNear(p->vertices[2]->localPosition, Vec3{6, 0, 0});
  p->Translate(Vec3{6, 0, 0});
  ExpectVecNear(p->vertices[2]->localPosition, Vec3{0, 0, 0});
  // Centre and radii: world (10, 0), (10, 4), (6, 0).
  ExpectVecNear(p->Center(), Vec3{26.0f / 3.0f, 4.0f / 3.0f, 0});
  EXPECT_NEAR(p->RadiusAbout(Vec3{10, 0, 0}), 4.0f, 1e-5f);
  EXPECT_GT(p->LocalRadius(), 0.0f);

  FxVertex a, b;
  a.worldPosition = Vec3{1, 2, 3};
  a.uv1 = Vec2{0.5f, 0.25f};
  a.outcode = 7;
  b.worldPosition = Vec3{3, 2, 1};
  b.colour = Vec4{0.5f, 0.5f, 0.5f, 0.5f};
  const FxVertex sum = FxVertex::Sum(a, b);
  ExpectVecNear(sum.worldPosition, Vec3{4, 4, 4});
  EXPECT_EQ(sum.colour.x, 1.5f);
  EXPECT_EQ(sum.outcode, 0);  // not an interpolated value
  const FxVertex half = FxVertex::Difference(b, a).Scaled(0.5f);
  ExpectVecNear(half.worldPosition, Vec3{1, 0, -1});
  EXPECT_EQ(half.uv1.x, -0.25f);
  Recycle(p);
}

}  // namespace
