// The two ways a TexturedQuad is drawn: queued in the world as one
// translucent polygon (its colours, pairs and depth bias; dropped whole when
// a vertex lies nearer than the near plane; placed by the effect
// transform), and on the screen at once; and the texture-pair operations.
#include "render/tests/mesh_draw_fixture.h"

#include "math/frame.h"
#include "math/matrix3.h"
#include "render/material.h"
#include "render/textured_quad.h"
#include "render/vertex_batch.h"
#include "shell/screen_size.h"
#include "tools/testing/golden_files.h"

#include <algorithm>
#include <bit>

namespace {

// The world effect quad through GlobalMeshRenderer.
class EffectQuads : public ::testing::Test {
 protected:
  void SetUp() override {
    view = GameView();
    ResetRenderLists();
    r.effectView = &view;
    const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int k = 0; k < 4; ++k) {
      quad.vertices[k].worldPosition = corners[k];
      quad.vertices[k].uv0 = uv[k];
      quad.vertices[k].uv1 = Vec2{uv[k].y, uv[k].x};
    }
  }
  void TearDown() override {
    ResetRenderLists();
    r.effectView = nullptr;
  }

  MeshRenderer& r = GlobalMeshRenderer;
  ViewProjection view;
  TexturedQuad quad;
  Vec3 corners[4] = {{-1, -1, 4}, {1, -1, 4}, {1, 1, 8}, {-1, 1, 8}};
};

TEST_F(EffectQuads, AQuadBecomesOneTranslucentPolygonOfFourVertices) {
  Material flare;
  quad.material = &flare;
  quad.colour = Vec4{1.0f, 0.5f, 1.0f, 1.0f};
  quad.vertices[2].colour = Vec4{0.5f, 1.0f, 1.0f, 0.5f};
  quad.DrawFxPolygon(1.0f);  // depth and rhw at z + 1
  ASSERT_EQ(r.translucentPolygons.size(), 1u);
  const DeferredPolygon& p = r.translucentPolygons[0];
  EXPECT_EQ(p.vertexCount, 4);
  EXPECT_EQ(p.fieldMask, uint32_t{kFieldAll});
  EXPECT_EQ(p.material, &flare);
  EXPECT_EQ(p.bindArgument, 0u);
  EXPECT_FLOAT_EQ(p.depthKey, (1 / 5.0f + 1 / 5.0f + 1 / 9.0f + 1 / 9.0f) / 4);
  const DeferredVertex& v2 = r.deferredVertices[2];
  EXPECT_EQ(v2.diffuse, 0x7F7F7FFFu);  // quad colour x vertex colour
  EXPECT_EQ(v2.specular, 0u);
  EXPECT_EQ(v2.tu1, 1.0f);
  EXPECT_EQ(v2.tu2, 1.0f);
  EXPECT_EQ(r.deferredVertices[1].tv2, 1.0f);
  // The bias moves depth and rhw, not the screen position.
  EXPECT_FLOAT_EQ(v2.x, view.scaleX * 1 / 8.0f + view.centreX);
  EXPECT_FLOAT_EQ(v2.rhw, 1 / 9.0f);
  EXPECT_FLOAT_EQ(v2.z, view.depthScale - view.depthOffset / 9.0f);
}

TEST_F(EffectQuads, AVertexNearerThanTheNearPlaneDropsTheWholeQuad) {
  quad.vertices[1].worldPosition = Vec3{1, -1, 0.5f};
  quad.DrawFxPolygon(0.0f);
  EXPECT_TRUE(r.translucentPolygons.empty());
  EXPECT_EQ(r.deferredVertices.size(), 1u);  // vertex 0, never drawn
  // Without a view nothing can be placed.
  r.effectView = nullptr;
  quad.vertices[1].worldPosition = corners[1];
  quad.DrawFxPolygon(0.0f);
  EXPECT_TRUE(r.translucentPolygons.empty());
}

TEST_F(EffectQuads, TheEffectTransformPlacesTheQuad) {
  FrameSetPosition(&view.viewFrame, WorldFrame(), Vec3{0, 0, -4});
  GetRelativeTransform(&r.effectTransform, &view.viewFrame, WorldFrame(), kTransformFull);
  quad.DrawFxPolygon(0.0f);
  ASSERT_EQ(r.translucentPolygons.size(), 1u);
  EXPECT_FLOAT_EQ(r.deferredVertices[0].rhw, 1 / 8.0f);
  r.effectTransform.translation = Vec3{0, 0, 0};
  Matrix3Identity(&r.effectTransform.matrix);
  r.effectTransform.scale = 1.0f;
}

using ScreenQuads = MeshDrawTest;

TEST_F(ScreenQuads, AScreenQuadSpansTheScreen) {
  const int oldWidth = ScreenWidth, oldHeight = ScreenHeight;
  ScreenWidth = 640;
  ScreenHeight = 480;
  MaterialStateManager saved = GlobalMaterialStates;
  GlobalMaterialStates = states;
  TexturedQuad quad;
  Material hud = Colour(1, 1, 1);
  hud.texture = AddTexture(8, kFormatA1R5G5B5);
  quad.material = &hud;
  quad.colour = Vec4{1.0f, 1.0f, 1.0f, 0.5f};
  const Vec2 at[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int k = 0; k < 4; ++k) {
    quad.vertices[k].projected = Vec4{at[k].x, at[k].y, 0, 0};
    quad.vertices[k].uv0 = at[k];
  }
  // A triangle already in the batch is drawn by the quad's flush.
  GlobalVertexBatch.BeginPolygon(0);
  for (int k = 0; k < 3; ++k) GlobalVertexBatch.AddVertex(Vec4{1, 2, 0.5f, 1});
  platform::fake::ClearDisplayCalls();
  quad.DrawScreenQuad();
  Section("a screen quad over a queued triangle");
  GlobalMaterialStates = saved;
  ScreenWidth = oldWidth;
  ScreenHeight = oldHeight;

  ASSERT_EQ(Draws().size(), 1u);
  const auto& v = Draws()[0].vertices;
  ASSERT_EQ(v.size(), 9u);
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  for (size_t k = 3; k < v.size(); ++k) {
    minX = std::min(minX, v[k].x), maxX = std::max(maxX, v[k].x);
    minY = std::min(minY, v[k].y), maxY = std::max(maxY, v[k].y);
    EXPECT_EQ(std::bit_cast<uint32_t>(v[k].z), 0x37280000u);
    EXPECT_EQ(std::bit_cast<uint32_t>(v[k].rhw), 0x3F7FFF58u);
  }
  EXPECT_EQ(minX, 0.0f);
  EXPECT_EQ(maxX, 639.0f);
  EXPECT_EQ(minY, 0.0f);
  EXPECT_EQ(maxY, 479.0f);
  const std::string problem = CheckGoldenLog("render/tests/logs/screen_quad.log", log);
  EXPECT_TRUE(problem.empty()) << problem;
}

TEST(Vec2Operations, AddSubtractScaleIntoOut) {
  const Vec2 a{1.5f, -2.0f}, b{0.5f, 4.0f};
  Vec2 out;
  EXPECT_EQ(a.Add(&out, b), &out);
  EXPECT_EQ(out.x, 2.0f);
  EXPECT_EQ(out.y, 2.0f);
  a.Sub(&out, b);
  EXPECT_EQ(out.x, 1.0f);
  EXPECT_EQ(out.y, -6.0f);
  a.Scale(&out, 2.0f);
  EXPECT_EQ(out.x, 3.0f);
  EXPECT_EQ(out.y, -4.0f);
  Vec2 c = a;
  c.Sub(&c, b)->Scale(&c, 0.5f);  // in place
  EXPECT_EQ(c.x, 0.5f);
  EXPECT_EQ(c.y, -3.0f);
}

}  // namespace
