// The deferred polygon lists: the flush's order and binds (back to front,
// stable, a bind only when the pair changes, runs longer than the batch),
// translucent faces cut at one plane, and the list reset.
#include "render/tests/mesh_draw_fixture.h"

#include "render/material.h"
#include "render/vertex_batch.h"
#include "tools/testing/golden_files.h"

#include <algorithm>
#include <cmath>

namespace {

class DeferredLists : public MeshDrawTest {
 protected:
  // A header of one triangle at screen x = `x` with that key and pair.
  void Queue(std::vector<DeferredPolygon>& list, float x, float key, const Material* m, const Material* o = nullptr) {
    DeferredPolygon p;
    p.vertexCount = 3;
    p.depthKey = key;
    p.material = m;
    p.objectMaterial = o;
    p.firstVertex = static_cast<int32_t>(renderer.deferredVertices.size());
    list.push_back(p);
    for (float dy : {0.0f, 10.0f, 20.0f}) {
      DeferredVertex v;
      v.x = x;
      v.y = 100.0f + dy;
      v.z = 0.5f;
      v.rhw = 1.0f;
      renderer.deferredVertices.push_back(v);
    }
  }
};

TEST_F(DeferredLists, TranslucentPolygonsAreDrawnBackToFrontKeepingTheOrderOfEqualDepths) {
  Material glass = Colour(1, 1, 1, 0.5f);
  Queue(renderer.translucentPolygons, 1, 0.5f, &glass);
  Queue(renderer.translucentPolygons, 2, 0.2f, &glass);
  Queue(renderer.translucentPolygons, 3, 0.5f, &glass);
  renderer.FlushDeferredPolygons();
  ASSERT_EQ(Draws().size(), 1u);  // one pair: one triangle list
  const auto& v = Draws()[0].vertices;
  ASSERT_EQ(v.size(), 9u);
  EXPECT_EQ(v[0].x, 2.0f);
  EXPECT_EQ(v[3].x, 1.0f);
  EXPECT_EQ(v[6].x, 3.0f);
  EXPECT_EQ(renderer.translucentPolygons.size(), 3u);  // the flush empties nothing
}

TEST_F(DeferredLists, TheSortIsStableOverManyRuns) {
  // Keys drawn from few values, so that equal keys span the sort's runs.
  Material glass = Colour(1, 1, 1, 0.5f);
  uint32_t seed = 12345;
  for (int i = 0; i < 1000; ++i) {
    seed = seed * 214013u + 2531011u;
    const float key = static_cast<float>((seed >> 16) % 7) * 0.125f;
    Queue(renderer.translucentPolygons, static_cast<float>(i), key, &glass);
  }
  std::vector<const DeferredPolygon*> expected;
  for (const DeferredPolygon& p : renderer.translucentPolygons) expected.push_back(&p);
  std::stable_sort(expected.begin(), expected.end(),
                   [](const DeferredPolygon* a, const DeferredPolygon* b) { return a->depthKey < b->depthKey; });
  renderer.FlushDeferredPolygons();
  ASSERT_EQ(renderer.sortList.size(), expected.size());
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), renderer.sortList.begin()));
}

TEST_F(DeferredLists, PairsAABAAreBoundOnlyWhenTheyChange) {
  Material a = Colour(1, 0, 0, 0.5f), b = Colour(0, 0, 1, 0.5f);
  a.flags = kMaterialAlphaBlend;
  b.flags = kMaterialAdditive;
  Queue(renderer.opaquePolygons, 10, 0, &a);
  Queue(renderer.opaquePolygons, 20, 0, &a);
  Queue(renderer.opaquePolygons, 30, 0, &b);
  Queue(renderer.opaquePolygons, 40, 0, &a);
  renderer.FlushDeferredPolygons();
  Section("opaque list with the pairs A, A, B, A");
  // A first header without materials is drawn with the states in place.
  Queue(renderer.opaquePolygons, 50, 0, nullptr);
  renderer.opaquePolygons.erase(renderer.opaquePolygons.begin(), renderer.opaquePolygons.end() - 1);
  renderer.FlushDeferredPolygons();
  Section("opaque list of one header without materials");
  ASSERT_EQ(Draws().size(), 4u);
  EXPECT_EQ(Draws()[0].vertices.size(), 6u);  // the two A headers at the start share one list
  const std::string problem = CheckGoldenLog("render/tests/logs/deferred_pairs.log", log);
  EXPECT_TRUE(problem.empty()) << problem;
}

TEST_F(DeferredLists, ARunLongerThanTheBatchIsDrawnWhole) {
  // 22000 triangles of one pair: 66000 vertices, more than one device call
  // takes. Every triangle is drawn, none split.
  Material glass = Colour(1, 1, 1, 0.5f);
  for (int i = 0; i < 22000; ++i) Queue(renderer.translucentPolygons, static_cast<float>(i), 0.5f, &glass);
  renderer.FlushDeferredPolygons();
  size_t vertices = 0;
  for (const auto& d : Draws()) {
    EXPECT_EQ(d.vertices.size() % 3, 0u);
    EXPECT_LE(d.vertices.size(), VertexBatch::kCapacity);
    for (size_t k = 0; k < d.vertices.size(); k += 3) EXPECT_EQ(d.vertices[k].x, d.vertices[k + 2].x);
    vertices += d.vertices.size();
  }
  EXPECT_EQ(Draws().size(), 2u);
  EXPECT_EQ(vertices, 66000u);
}

// A face whose corners lie at these depths, drawn translucent; the one
// polygon it queues.
class ClippedTranslucentFaces : public MeshDrawTest {
 protected:
  const DeferredPolygon& QueueFace(float z0, float z1, float z2) {
    ResetRenderLists(renderer);
    TriangleRowBuilder b;
    b.Face(z0, z1, z2);
    mesh = b.Build({1});
    renderer.overrideMaterial = &glass;
    renderer.DrawMesh(view, &frame, mesh, 0x300000, 0);
    EXPECT_EQ(renderer.translucentPolygons.size(), 1u);
    return renderer.translucentPolygons.front();
  }
  const DeferredVertex& Vertex(const DeferredPolygon& p, int k) const {
    return renderer.deferredVertices[static_cast<size_t>(p.firstVertex + k)];
  }

  CompiledMesh mesh;
  Material glass = Colour(1, 1, 1, 0.5f);
};

TEST_F(ClippedTranslucentFaces, ACornerNearerThanTheNearPlane) {
  // Corner 0 at depth 0.5: (near point on edge 2-0, near point on 0-1,
  // corner 1, corner 2). rhw 1, 1, 0.25, 0.25: key 0.625.
  const DeferredPolygon& p = QueueFace(0.5f, 4, 4);
  ASSERT_EQ(p.vertexCount, 4);
  EXPECT_EQ(p.depthKey, 0.625f);
  EXPECT_EQ(p.clipBits & kOutcodeNear, uint32_t{kOutcodeNear});
  EXPECT_EQ(Vertex(p, 0).rhw, 1.0f);
  EXPECT_EQ(Vertex(p, 1).rhw, 1.0f);
  EXPECT_EQ(Vertex(p, 2).x, renderer.screenPositions[mesh.indices[1]].x);
  EXPECT_EQ(Vertex(p, 3).x, renderer.screenPositions[mesh.indices[2]].x);
  // The near point toward corner 2 lies right of the one toward corner 1.
  EXPECT_GT(Vertex(p, 0).x, Vertex(p, 1).x);
  EXPECT_NEAR(Vertex(p, 0).z, 0.0f, 1e-6f);
}

TEST_F(ClippedTranslucentFaces, BothPlanesCrossedIsClippedAtTheNearOneOnly) {
  view.SetFar(50.0f);
  const DeferredPolygon& p = QueueFace(0.5f, 60, 4);
  ASSERT_EQ(p.vertexCount, 4);
  EXPECT_EQ(p.clipBits & (kOutcodeNear | kOutcodeFar), uint32_t{kOutcodeNear | kOutcodeFar});
  // Corner 1, beyond the far plane, keeps its own projection (depth above 1).
  EXPECT_EQ(Vertex(p, 2).rhw, renderer.screenPositions[mesh.indices[1]].w);
  EXPECT_GT(Vertex(p, 2).z, 1.0f);
}

TEST_F(ClippedTranslucentFaces, CrossingOnlyTheFarPlane) {
  // Corners 1 and 2 beyond: (far point on 2-0, corner 0, far point on 0-1).
  view.SetFar(50.0f);
  const DeferredPolygon& p = QueueFace(10, 60, 60);
  ASSERT_EQ(p.vertexCount, 3);
  EXPECT_EQ(Vertex(p, 1).x, renderer.screenPositions[mesh.indices[0]].x);
  EXPECT_FLOAT_EQ(Vertex(p, 0).rhw, 1.0f / 50.0f);
  EXPECT_FLOAT_EQ(Vertex(p, 2).rhw, 1.0f / 50.0f);
  EXPECT_NEAR(Vertex(p, 0).z, 1.0f, 1e-6f);
  EXPECT_FLOAT_EQ(p.depthKey, (1.0f / 50 + 1.0f / 10 + 1.0f / 50) / 3);
}

TEST_F(ClippedTranslucentFaces, EachMemberCarriesItsValuesFromTheInsideCorner) {
  // Corner 0 outside: the near point on edge 0-1 lies at t from corner 1
  // (inside) toward corner 0; its colour and pairs are interpolated so.
  const uint32_t colours[3] = {0xFF0000FFu, 0xFFFF0000u, 0xFF00FF00u};
  const Vec2 first[3] = {{0, 0}, {1, 0}, {0, 1}};
  const Vec2 second[3] = {{4, 4}, {8, 4}, {4, 8}};
  for (uint32_t fields = 0; fields <= kFieldAll; ++fields) {
    if ((fields & kFieldTex2) && !(fields & kFieldTex1)) continue;  // no such member
    SCOPED_TRACE(fields);
    ResetRenderLists(renderer);
    TriangleRowBuilder b;
    b.Face(0.5f, 4, 4);
    mesh = b.Build({1}, true);
    renderer.overrideMaterial = &glass;
    if (fields & kFieldDiffuse) renderer.vertexColors = colours;
    if (fields & kFieldSpecular) renderer.fogMode = kFogNone;
    renderer.texCoordMode[0] = fields & kFieldTex1 ? kTexCoordsFromSource : kTexCoordsAbsent;
    renderer.texCoordSource[0] = first;
    renderer.texCoordMode[1] = fields & kFieldTex2 ? kTexCoordsFromSource : kTexCoordsAbsent;
    renderer.texCoordSource[1] = second;
    renderer.DrawMesh(view, &frame, mesh, 0x300000, 0);
    ASSERT_EQ(renderer.translucentPolygons.size(), 1u);
    const DeferredPolygon& p = renderer.translucentPolygons[0];
    EXPECT_EQ(p.fieldMask, fields);
    const Vec4& inside = renderer.viewPositions[mesh.indices[1]];
    const Vec4& outside = renderer.viewPositions[mesh.indices[0]];
    const float t = (view.nearDistance - inside.z) / (outside.z - inside.z);
    const DeferredVertex& v = Vertex(p, 1);  // near point on edge 0-1
    const DeferredVertex& c1 = Vertex(p, 2);  // corner 1 itself
    if (fields & kFieldDiffuse) {
      // Red from corner 1 toward blue at corner 0 (within a level: the
      // bytes come in through the float 1/255).
      const int red = static_cast<int>((1.0f - t) * 255.0f), blue = static_cast<int>(t * 255.0f);
      EXPECT_EQ(v.diffuse >> 24, 0xFFu);
      EXPECT_NEAR(static_cast<int>(v.diffuse >> 16 & 0xFF), red, 1);
      EXPECT_EQ(v.diffuse >> 8 & 0xFF, 0u);
      EXPECT_NEAR(static_cast<int>(v.diffuse & 0xFF), blue, 1);
      EXPECT_EQ(c1.diffuse, colours[1]);
    } else {
      EXPECT_EQ(v.diffuse, 0xFFFFFFFFu);
    }
    EXPECT_EQ(v.specular, fields & kFieldSpecular ? 0xFFFFFFFFu : 0u);
    EXPECT_EQ(v.tu1, fields & kFieldTex1 ? 1.0f + (0.0f - 1.0f) * t : 0.0f);
    EXPECT_EQ(v.tu2, fields & kFieldTex2 ? 8.0f + (4.0f - 8.0f) * t : 0.0f);
    EXPECT_EQ(c1.tu2, fields & kFieldTex2 ? 8.0f : 0.0f);
  }
}

TEST_F(DeferredLists, ResetRenderListsEmptiesTheListsAndTheCopies) {
  Material m = Colour(1, 1, 1);
  Queue(renderer.translucentPolygons, 1, 0.5f, &m);
  Queue(renderer.opaquePolygons, 1, 0.5f, &m);
  renderer.materialCopies.push_back(m);
  renderer.effectObjectMaterial = &m;
  const size_t reserved = renderer.deferredVertices.capacity();
  ResetRenderLists(renderer);
  EXPECT_TRUE(renderer.deferredVertices.empty());
  EXPECT_TRUE(renderer.translucentPolygons.empty());
  EXPECT_TRUE(renderer.opaquePolygons.empty());
  EXPECT_TRUE(renderer.materialCopies.empty());
  EXPECT_EQ(renderer.effectObjectMaterial, nullptr);
  EXPECT_EQ(renderer.deferredVertices.capacity(), reserved);  // emptied, not freed
}

}  // namespace
