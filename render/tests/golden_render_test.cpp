// The geometry pipeline drawn through the real OpenGL device headless and
// read back: batch polygons with material colour and alpha substitution, a
// textured face clipped at the near plane, vertex fog from depth, and a
// triangle across a viewport side that the device clips. Each picture is
// compared with its committed TGA (tests/goldens/) within two levels a
// channel, next to pixel checks worked out by hand; the pictures that go
// through the transform are drawn in every processor form.
#include "render/colour_convert.h"
#include "render/kernels/kernel_set.h"
#include "render/device_fog.h"
#include "render/mesh_renderer.h"
#include "render/vertex_batch.h"
#include "render/tests/test_mesh_builder.h"
#include "shell/directx/directx_lists.h"
#include "shell/directx/tests/device_test_fixture.h"
#include "tools/testing/golden_files.h"
#include "tools/testing/processor_features_scope.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform;
using namespace devicetest;

namespace {

constexpr uint32_t kWidth = 160, kHeight = 120;
constexpr uint32_t kBackground = 0xFF202020u;
// Pixels of a picture drawn in the SSE form that may differ from the
// reference picture (see ExpectGolden).
constexpr int kSseEdgePixels = 16;

class GoldenRender : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    ASSERT_TRUE(rig.Open(kWidth, kHeight, 32, true, &why)) << why;
    dev = &rig.device();
    Zentrik::D3DDeviceObject = dev;
    Untextured();
    rig.ClearAll(kBackground);
    GlobalVertexBatch.Reset();
    GlobalVertexBatch.substituteColor = GlobalVertexBatch.substituteAlpha = 0;
    renderer.batch = &GlobalVertexBatch;
    // The game's 76-degree view over this target.
    view.SetFov(kDefaultFieldOfView, kWidth, kHeight, 4, 3);
    ScreenRect clip;
    view.SetClipRect(*ScreenRectSet(&clip, 0, 0, kWidth - 1, kHeight - 1));
    view.SetCentre(kWidth / 2.0f, kHeight / 2.0f);
    view.SetNear(1.0f);
    view.SetFar(100.0f);
  }
  void TearDown() override {
    GlobalVertexBatch.Reset();
    Zentrik::D3DDeviceObject = nullptr;
  }
  // Every form draws the same picture from a cleared target.
  void StartPicture() {
    Untextured();
    rig.ClearAll(kBackground);
    GlobalVertexBatch.Reset();
  }
  void Untextured() {
    dev->SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG2);
    dev->SetTextureStageState(0, TSS_COLORARG2, TA_DIFFUSE);
    dev->SetTextureStageState(0, TSS_ALPHAOP, TOP_SELECTARG2);
    dev->SetTextureStageState(0, TSS_ALPHAARG2, TA_DIFFUSE);
  }
  // Reads the target back; compares it with the committed picture. The SSE
  // form projects with the processor's reciprocal approximations, whose last
  // bits differ between makers: a few edge pixels may fall either way.
  void ExpectGolden(const char* name, KernelSet form = KernelSet::kReference) {
    rig.ReadBack();
    GoldenPicture picture;
    picture.width = kWidth;
    picture.height = kHeight;
    for (uint32_t y = 0; y < kHeight; ++y)
      for (uint32_t x = 0; x < kWidth; ++x) {
        const Rgba c = rig.Pixel(x, y);
        picture.rgb.push_back(static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 |
                              static_cast<uint32_t>(c.b));
      }
    const int allowed = form == KernelSet::kSse ? kSseEdgePixels : 0;
    const std::string problem =
        CheckGoldenPicture(std::string("render/tests/goldens/") + name + ".tga", picture, 2, allowed);
    EXPECT_TRUE(problem.empty()) << problem;
  }
  Rgba At(uint32_t x, uint32_t y) { return rig.Pixel(x, y); }

  // Writes face f of the transformed mesh straight from the projected
  // vertices (a face between the planes), with per-vertex specular colours
  // when given.
  void DrawFace(const CompiledMesh& mesh, int f, const uint32_t* specular = nullptr) {
    VertexBatch& batch = GlobalVertexBatch;
    batch.BeginPolygon(renderer.activeFaceCodes[f]);
    for (int c = 0; c < 3; ++c) {
      if (specular) {
        Vec4 s;
        ColorToFloat4(&specular[f * 3 + c], &s);
        batch.SetSpecular(s);
      }
      batch.AddVertex(renderer.screenPositions[mesh.indices[f * 3 + c]]);
    }
  }

  DeviceRig rig;
  Device3D* dev = nullptr;
  ViewProjection view;
  Frame frame;
  MeshRenderer renderer{2048, 2048, 0};
};

TEST_F(GoldenRender, BatchPolygonsWithSubstitution) {
  VertexBatch& batch = GlobalVertexBatch;
  // A triangle in red, green and blue corners.
  const Vec4 corners[3] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
  const Vec3 triangle[3] = {{10, 10, 0.5f}, {60, 10, 0.5f}, {10, 60, 0.5f}};
  batch.BeginPolygon(0);
  for (int k = 0; k < 3; ++k) {
    batch.SetDiffuse(corners[k]);
    batch.AddScreenVertex(triangle[k]);
  }
  // A quad in the material colour whatever its vertices say.
  batch.materialColor = 0xFF3060C0u;
  batch.substituteColor = 1;
  const Vec3 quad[4] = {{90, 10, 0.5f}, {150, 10, 0.5f}, {150, 50, 0.5f}, {90, 50, 0.5f}};
  batch.BeginPolygon(0);
  for (const Vec3& p : quad) {
    batch.SetDiffuse(corners[0]);
    batch.AddScreenVertex(p);
  }
  batch.Flush();
  // A pentagon in yellow at the material's alpha 0x80, blended.
  batch.substituteColor = 0;
  batch.substituteAlpha = 1;
  batch.materialAlpha = 0x80000000u;
  dev->SetRenderState(RS_ALPHABLENDENABLE, 1);
  dev->SetRenderState(RS_SRCBLEND, BLEND_SRCALPHA);
  dev->SetRenderState(RS_DESTBLEND, BLEND_INVSRCALPHA);
  const Vec3 pentagon[5] = {{80, 65, 0.5f}, {115, 85, 0.5f}, {100, 115, 0.5f}, {60, 115, 0.5f}, {45, 85, 0.5f}};
  batch.BeginPolygon(0);
  for (const Vec3& p : pentagon) {
    batch.SetDiffuse(Vec4{1, 1, 0, 1});
    batch.AddScreenVertex(p);
  }
  EXPECT_EQ(batch.UsedSlots(), 9u);
  batch.Flush();
  dev->SetRenderState(RS_ALPHABLENDENABLE, 0);

  rig.ReadBack();
  EXPECT_TRUE(Near(At(120, 30), {0x30, 0x60, 0xC0, 0}));                      // the material colour
  // Gouraud: at (26, 26) the corners weigh 0.36, 0.32, 0.32; at (11, 11) 0.96, 0.02, 0.02.
  EXPECT_TRUE(Near(At(26, 26), {92, 82, 82, 0}));
  EXPECT_TRUE(Near(At(11, 11), {245, 5, 5, 0}));
  const int blend = (255 * 128 + 0x20 * 127) / 255;                           // 128 / 255 of yellow
  EXPECT_TRUE(Near(At(80, 95), {blend, blend, (0x20 * 127) / 255, 0}));
  EXPECT_TRUE(Near(At(5, 100), {0x20, 0x20, 0x20, 0}));
  ExpectGolden("batch_polygons");
}

TEST_F(GoldenRender, TexturedFaceClippedAtTheNearPlane) {
  for (KernelSet set : kAllKernelSets) {
    SCOPED_TRACE(KernelSetName(set));
    ScopedProcessorFeatures form(FeatureWordFor(set));
    StartPicture();
    // Left half of the texture red, right half blue, sampled point by point.
    auto texture =
        rig.MakeTexture(2, 1, 1, [](uint32_t, uint32_t x, uint32_t) { return x ? 0xFF0000FFu : 0xFFFF0000u; });
    ASSERT_TRUE(texture);
    dev->SetTexture(0, texture.get());
    dev->SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG1);
    dev->SetTextureStageState(0, TSS_COLORARG1, TA_TEXTURE);
    dev->SetTextureStageState(0, TSS_MAGFILTER, TFG_POINT);
    dev->SetTextureStageState(0, TSS_MINFILTER, TFG_POINT);
    dev->SetTextureStageState(0, TSS_ADDRESSU, TADDRESS_CLAMP);
    dev->SetTextureStageState(0, TSS_ADDRESSV, TADDRESS_CLAMP);

    // A floor half a unit below the eye running from behind it to depth 20.
    TestMeshBuilder b;
    const uint16_t v0 = b.Vertex(-4, 0.5f, 0.25f), v1 = b.Vertex(4, 0.5f, 0.25f), v2 = b.Vertex(0, 0.5f, 20);
    b.Face(v0, v1, v2);
    const CompiledMesh mesh = b.Build();
    const Vec2 pairs[3] = {{0, 0}, {1, 0}, {0.5f, 1}};
    renderer.TransformMesh(view, &frame, mesh, kDrawTransform | kDrawCameraSpace);
    ASSERT_EQ(renderer.activeFaceCodes[0] & kOutcodeNear, uint32_t{kOutcodeNear});
    renderer.faceIndexCursor = mesh.indices.data();
    renderer.faceCodeCursor = renderer.activeFaceCodes;
    renderer.texCoords[0] = pairs;
    renderer.ClipFaceTex1(view);
    EXPECT_EQ(GlobalVertexBatch.UsedSlots(), 3u);  // the near points and the far corner
    GlobalVertexBatch.Flush();
    dev->SetTexture(0, nullptr);

    rig.ReadBack();
    // The near edge lies at y' = 60 + s x 0.5 / 1; below it nothing is drawn.
    const float nearEdge = 60.0f + view.scaleY * 0.5f;
    EXPECT_TRUE(Near(At(70, static_cast<uint32_t>(nearEdge) - 3), {255, 0, 0, 0}));
    EXPECT_TRUE(Near(At(90, static_cast<uint32_t>(nearEdge) - 3), {0, 0, 255, 0}));
    EXPECT_TRUE(Near(At(80, static_cast<uint32_t>(nearEdge) + 2), {0x20, 0x20, 0x20, 0}));
    ExpectGolden("near_clipped_textured", set);
  }
}

TEST_F(GoldenRender, VertexFogFromDepth) {
  for (KernelSet set : kAllKernelSets) {
    SCOPED_TRACE(KernelSetName(set));
    ScopedProcessorFeatures form(FeatureWordFor(set));
    StartPicture();
    // A white floor one unit below the eye in rows at depths 2 to 60, fogged
    // from depth 4 (rhw 0.25, no fog) to depth 40 (rhw 0.025, all fog) into
    // blue-grey. The factor is worked out per vertex and interpolated between.
    const float depths[6] = {2, 4, 8, 16, 32, 60};
    TestMeshBuilder b;
    uint16_t left[6], right[6];
    for (int i = 0; i < 6; ++i) {
      left[i] = b.Vertex(-6, 1, depths[i]);
      right[i] = b.Vertex(6, 1, depths[i]);
    }
    for (int i = 0; i < 5; ++i) {
      b.Face(left[i], right[i], left[i + 1]);
      b.Face(right[i], right[i + 1], left[i + 1]);
    }
    const CompiledMesh mesh = b.Build();
    renderer.TransformMesh(view, &frame, mesh, kDrawTransform);
    // All kept, between the planes (they reach past the sides).
    for (uint32_t f = 0; f < mesh.faceCount; ++f)
      ASSERT_EQ(renderer.activeFaceCodes[f] & (kFaceRejected | kOutcodeNear | kOutcodeFar), 0) << f;
    renderer.fogNearRhw = 1.0f / 4.0f;
    renderer.fogFarRhw = 1.0f / 40.0f;
    renderer.fogScale = 255.0f / (renderer.fogNearRhw - renderer.fogFarRhw);
    renderer.fogMode = kFogFromDepth;
    ASSERT_EQ(renderer.ApplyFogMode(view, &frame, mesh, 0), uint32_t{kDrawSpecularColors});
    // Lit vertex j is corner j: face 2 has corners at depths 4, 4 and 8.
    const uint32_t expected[6] = {255, 255, 114, 43, 8, 0};  // 255 - trunc((0.25 - 1/z) x 1133.3)
    EXPECT_EQ(renderer.specularColors[0], expected[0] << 24);
    EXPECT_EQ(renderer.specularColors[6], expected[1] << 24);
    EXPECT_EQ(renderer.specularColors[8], expected[2] << 24);
    SetFog(true, 0xFF6080A0u, 0.995f, 1.0f);
    for (uint32_t f = 0; f < mesh.faceCount; ++f) DrawFace(mesh, static_cast<int>(f), renderer.specularColors);
    GlobalVertexBatch.Flush();
    SetFog(false, 0, 0, 0);
    renderer.ResetDrawState();

    rig.ReadBack();
    // Row y lies at depth s / (y - 60); the factor runs linearly in depth
    // between the rows of vertices.
    auto factorAt = [&](float z) {
      int i = 0;
      while (i < 4 && z > depths[i + 1]) ++i;
      const float t = (z - depths[i]) / (depths[i + 1] - depths[i]);
      return (static_cast<float>(expected[i]) + t * (static_cast<float>(expected[i + 1]) - expected[i])) / 255.0f;
    };
    for (uint32_t y : {110u, 80u, 73u, 66u, 63u}) {
      const float f = factorAt(view.scaleY / (static_cast<float>(y) - 60.0f));
      auto mix = [f](int fog) { return static_cast<int>(std::lround(f * 255.0f + (1.0f - f) * fog)); };
      EXPECT_TRUE(Near(At(80, y), {mix(0x60), mix(0x80), mix(0xA0), 0})) << "row " << y;
    }
    ExpectGolden("vertex_fog", set);
  }
}

TEST_F(GoldenRender, TriangleAcrossAViewportSideIsClippedByTheDevice) {
  for (KernelSet set : kAllKernelSets) {
    SCOPED_TRACE(KernelSetName(set));
    ScopedProcessorFeatures form(FeatureWordFor(set));
    StartPicture();
    // Only x 40..119 of the target is the viewport; the face reaches past
    // its left side (clip code 1) and is sent whole.
    ViewportRect viewport;
    viewport.x = 40;
    viewport.y = 0;
    viewport.width = 80;
    viewport.height = kHeight;
    dev->SetViewport(viewport);
    ScreenRect clip;
    view.SetClipRect(*ScreenRectSet(&clip, 40, 0, 119, kHeight - 1));
    view.SetCentre(80.0f, 60.0f);
    TestMeshBuilder b;
    const uint16_t v0 = b.Vertex(-8, -2, 10), v1 = b.Vertex(-8, 2, 10), v2 = b.Vertex(2, 0, 10);
    b.Face(v0, v1, v2);
    const CompiledMesh mesh = b.Build();
    renderer.TransformMesh(view, &frame, mesh, kDrawTransform);
    ASSERT_EQ(renderer.activeFaceCodes[0] & kOutcodeSides, uint32_t{kOutcodeLeft});
    GlobalVertexBatch.BeginPolygon(renderer.activeFaceCodes[0]);
    const Vec4 orange{1.0f, 0.5f, 0.0f, 1.0f};
    for (int c = 0; c < 3; ++c) {
      GlobalVertexBatch.SetDiffuse(orange);
      GlobalVertexBatch.AddVertex(renderer.screenPositions[mesh.indices[c]]);
    }
    EXPECT_EQ(GlobalVertexBatch.accumulatedClipBits & kOutcodeLeft, uint32_t{kOutcodeLeft});
    GlobalVertexBatch.Flush();

    rig.ReadBack();
    EXPECT_TRUE(Near(At(41, 60), {255, 127, 0, 0}));        // inside the viewport
    EXPECT_TRUE(Near(At(38, 60), {0x20, 0x20, 0x20, 0}));   // left of it: untouched
    EXPECT_TRUE(Near(At(110, 60), {0x20, 0x20, 0x20, 0}));  // beyond the tip
    ExpectGolden("viewport_side_clip", set);
  }
}

}  // namespace
