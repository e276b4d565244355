// The face walks as the fake device sees them, against committed logs
// (tests/logs/): translucent groups queue their faces and draw nothing, a
// group without faces still binds, flushes and unbinds, per-face second
// materials rebind on every change (and an empty group takes the second
// material the previous group ended with); then the per-vertex values each
// of the twelve walks carries, drawn at once and queued, and the depth key
// of a queued triangle.
#include "render/tests/mesh_draw_fixture.h"

#include "render/material.h"
#include "render/vertex_batch.h"
#include "tools/testing/golden_files.h"

#include <algorithm>
#include <bit>

namespace {

using MeshWalks = MeshDrawTest;

constexpr uint32_t kPlainDraw = 0x300000;

TEST_F(MeshWalks, TranslucentGroupsQueueEveryVisibleFaceAndDrawNothing) {
  // Group 0: a face inside, a face across the near plane, a face turned
  // away. Group 1: a face across the far plane and a face inside.
  view.SetFar(50.0f);
  TriangleRowBuilder b;
  b.Face(2, 4, 4).Face(0.5f, 10, 10).Face(4, 4, 4).Face(40, 60, 40).Face(4, 4, 4);
  CompiledMesh mesh = b.Build({3, 2});
  std::swap(mesh.indices[7], mesh.indices[8]);  // face 2 turned away
  mesh.facePlanes[2].normal = Vec3{-mesh.facePlanes[2].normal.x, -mesh.facePlanes[2].normal.y,
                                   -mesh.facePlanes[2].normal.z};
  mesh.facePlanes[2].d = -mesh.facePlanes[2].d;
  Material glass = Colour(0.2f, 0.4f, 0.6f, 0.5f), smoke = Colour(0.5f, 0.5f, 0.5f, 0.25f);
  Name(&glass, "glass");
  Name(&smoke, "smoke");
  Material* slots[2] = {&glass, &smoke};
  renderer.slotMaterials = slots;
  renderer.DrawMesh(view, &frame, mesh, kPlainDraw, 0);
  Section("a mesh of two translucent groups, drawn");
  PolygonLines(renderer.translucentPolygons);

  EXPECT_EQ(DrawPrimitiveCount(), 0);
  ASSERT_EQ(renderer.translucentPolygons.size(), 4u);
  EXPECT_EQ(renderer.translucentPolygons[1].vertexCount, 4);  // near-clipped: one corner out
  EXPECT_EQ(renderer.translucentPolygons[2].vertexCount, 4);  // far-clipped
  const std::string problem = CheckGoldenLog("render/tests/logs/translucent_groups.log", log);
  EXPECT_TRUE(problem.empty()) << problem;
}

TEST_F(MeshWalks, GroupsAndSecondMaterials) {
  TriangleRowBuilder b;
  b.Face(4, 4, 4).Face(4, 4, 4).Face(4, 4, 4).Face(4, 4, 4);
  Material red = Colour(1, 0, 0), green = Colour(0, 1, 0), blue = Colour(0, 0, 1);
  Material* rgb[3] = {&red, &green, &blue};

  // A group without faces binds, flushes (no draw) and unbinds.
  CompiledMesh groups = b.Build({1, 0, 3});
  renderer.slotMaterials = rgb;
  renderer.DrawMesh(view, &frame, groups, kPlainDraw, 0);
  Section("groups of 1, 0 and 3 faces, opaque");
  EXPECT_EQ(DrawPrimitiveCount(), 2);

  // Second materials that modulate stage 1 with textures of two sizes, so
  // that the log shows which one each bind took.
  Material s4 = Colour(1, 1, 1), s8 = Colour(1, 1, 1);
  s4.flags = s8.flags = kMaterialStage1Modulate;
  s4.texture = AddTexture(4, kFormatR5G6B5);
  s8.texture = AddTexture(8, kFormatR5G6B5);
  platform::fake::ClearDisplayCalls();
  Material* alternating[4] = {&s4, &s8, &s4, &s8};
  CompiledMesh one = b.Build({4});
  renderer.slotMaterials = rgb;
  renderer.faceSecondMaterials = alternating;
  renderer.DrawMesh(view, &frame, one, kPlainDraw, 0);
  Section("one group, second materials 4, 8, 4, 8 face by face");

  // Runs of equal second materials share a bind; the empty middle group
  // binds with the 8x8 one the first group ended with; the first group of
  // the last draw, empty, binds with none.
  Material* runs[4] = {&s4, &s8, &s8, &s4};
  renderer.slotMaterials = rgb;
  renderer.faceSecondMaterials = runs;
  renderer.DrawMesh(view, &frame, b.Build({2, 0, 2}), kPlainDraw, 0);
  Section("groups of 2, 0 and 2 faces, second materials 4, 8, 8, 4");
  renderer.slotMaterials = rgb;
  renderer.faceSecondMaterials = runs;
  renderer.DrawMesh(view, &frame, b.Build({0, 4}), kPlainDraw, 0);
  Section("groups of 0 and 4 faces, second materials 4, 8, 8, 4");

  const std::string problem = CheckGoldenLog("render/tests/logs/groups_and_second_materials.log", log);
  EXPECT_TRUE(problem.empty()) << problem;
}

TEST_F(MeshWalks, RejectedAndSideClippedFaces) {
  TriangleRowBuilder b;
  b.Face(4, 4, 4).Face(4, 4, 4);
  const CompiledMesh mesh = b.Build({2});
  Material red = Colour(1, 0, 0);
  Material* slots[1] = {&red};
  renderer.TransformMesh(view, &frame, mesh, kDrawTransform);
  renderer.slotMaterials = slots;
  renderer.BuildMaterialTable(mesh, 0);
  // Rejected together with a near bit: neither drawn nor clipped. Sides
  // only: a plain triangle (the device clips it to the viewport).
  renderer.activeFaceCodes[0] = kFaceRejected | kOutcodeNear;
  renderer.activeFaceCodes[1] = kOutcodeSides;
  renderer.DrawFaces(view, mesh);
  ASSERT_EQ(Draws().size(), 1u);
  EXPECT_EQ(Draws()[0].vertices.size(), 3u);
  EXPECT_EQ(Draws()[0].vertices[0].x, renderer.screenPositions[mesh.indices[3]].x);
  renderer.slotMaterials = nullptr;
}

TEST_F(MeshWalks, QueuedTriangleDepthKeys) {
  // rhw 0.5, 0.25, 0.25 sum to exactly 1; times the float 1/3. Then rhw
  // 0.1, 0.2 and about 0.3.
  TriangleRowBuilder b;
  b.Face(2, 4, 4).Face(10, 5, 1 / 0.3f);
  Material glass = Colour(1, 1, 1, 0.5f);
  Material* slots[1] = {&glass};
  renderer.slotMaterials = slots;
  const CompiledMesh mesh = b.Build({2});
  renderer.DrawMesh(view, &frame, mesh, kPlainDraw, 0);
  ASSERT_EQ(renderer.translucentPolygons.size(), 2u);
  EXPECT_EQ(renderer.translucentPolygons[0].depthKey, 0.33333334f);
  EXPECT_EQ(renderer.translucentPolygons[0].depthKey, std::bit_cast<float>(0x3EAAAAABu));
  EXPECT_NEAR(renderer.translucentPolygons[1].depthKey, 0.2f, 1e-6f);
  float sum = renderer.screenPositions[mesh.indices[3]].w;
  sum = renderer.screenPositions[mesh.indices[4]].w + sum;
  sum = renderer.screenPositions[mesh.indices[5]].w + sum;
  EXPECT_EQ(renderer.translucentPolygons[1].depthKey, sum * 0.33333334f);
}

// What a draw carries per vertex, by the per-draw inputs that provide it.
struct CarriedRow {
  bool tex1, tex2, diffuse, specular;
  uint32_t fields;  // of the walk chosen
};

TEST_F(MeshWalks, EachWalkWritesExactlyTheValuesItCarries) {
  const CarriedRow rows[] = {
      {false, false, false, false, 0},
      {false, false, true, false, kFieldDiffuse},
      {false, false, false, true, kFieldSpecular},
      {false, false, true, true, kFieldDiffuse | kFieldSpecular},
      {true, false, false, false, kFieldTex1},
      {true, false, true, false, kFieldTex1 | kFieldDiffuse},
      {true, false, false, true, kFieldTex1 | kFieldSpecular},
      {true, false, true, true, kFieldTex1 | kFieldDiffuse | kFieldSpecular},
      {true, true, false, false, kFieldTex1 | kFieldTex2},
      {true, true, true, false, kFieldTex1 | kFieldTex2 | kFieldDiffuse},
      {true, true, false, true, kFieldTex1 | kFieldTex2 | kFieldSpecular},
      {true, true, true, true, kFieldAll},
      // A second set without a first selects the plain walk, colours and all.
      {false, true, true, true, 0},
  };
  TriangleRowBuilder b;
  b.Face(4, 4, 4);
  const CompiledMesh mesh = b.Build({1}, true);
  const uint32_t colours[3] = {0xFF102030u, 0xFF405060u, 0xFF708090u};
  const Vec2 first[3] = {{0.25f, 0.5f}, {1, 0}, {0, 1}};
  const Vec2 second[3] = {{7, 8}, {9, 10}, {11, 12}};
  Material opaque = Colour(1, 1, 1), glass = Colour(1, 1, 1, 0.5f);
  states.SetVertexColorModulate(true);  // the vertices keep their colours
  for (const CarriedRow& row : rows) {
    for (Material* m : {&opaque, &glass}) {
      SCOPED_TRACE(::testing::Message() << "fields 0x" << std::hex << row.fields << (m == &glass ? " queued" : ""));
      const size_t draw = Draws().size();
      ResetRenderLists(renderer);
      renderer.overrideMaterial = m;
      renderer.texCoordMode[0] = row.tex1 ? kTexCoordsFromSource : kTexCoordsAbsent;
      renderer.texCoordSource[0] = first;
      renderer.texCoordMode[1] = row.tex2 ? kTexCoordsFromSource : kTexCoordsAbsent;
      renderer.texCoordSource[1] = second;
      if (row.diffuse) renderer.vertexColors = colours;
      if (row.specular) renderer.fogMode = kFogNone;  // specular 0xFFFFFFFF: no fog
      renderer.DrawMesh(view, &frame, mesh, kPlainDraw, 0);

      // Corner c's values, or what the vertex has when they are not carried.
      const bool queued = m == &glass;
      const uint32_t f = row.fields;
      for (int c = 0; c < 3; ++c) {
        uint32_t diffuse, specular;
        float tu1, tv1, tu2, tv2;
        if (queued) {
          ASSERT_EQ(renderer.translucentPolygons.size(), 1u);
          EXPECT_EQ(renderer.translucentPolygons[0].fieldMask, f);
          const DeferredVertex& v = renderer.deferredVertices[static_cast<size_t>(c)];
          diffuse = v.diffuse, specular = v.specular, tu1 = v.tu1, tv1 = v.tv1, tu2 = v.tu2, tv2 = v.tv2;
        } else {
          ASSERT_EQ(Draws().size(), draw + 1);
          const platform::TLVertex& v = Draws()[draw].vertices[static_cast<size_t>(c)];
          diffuse = v.diffuse, specular = v.specular, tu1 = v.u0, tv1 = v.v0, tu2 = v.u1, tv2 = v.v1;
        }
        EXPECT_EQ(diffuse, f & kFieldDiffuse ? colours[c] : kDefaultDiffuse) << c;
        // A queued vertex not carrying specular keeps the deferred default 0.
        EXPECT_EQ(specular, f & kFieldSpecular ? 0xFFFFFFFFu : (queued ? 0u : kDefaultSpecular)) << c;
        EXPECT_EQ(tu1, f & kFieldTex1 ? first[c].x : 0.0f) << c;
        EXPECT_EQ(tv1, f & kFieldTex1 ? first[c].y : 0.0f) << c;
        EXPECT_EQ(tu2, f & kFieldTex2 ? second[c].x : 0.0f) << c;
        EXPECT_EQ(tv2, f & kFieldTex2 ? second[c].y : 0.0f) << c;
      }
    }
  }
  states.SetVertexColorModulate(false);
}

}  // namespace
