// Lighting and material binds drawn through the real OpenGL device headless
// and read back: a sphere lit per vertex by a point, a spot and a specular
// light; an alpha-tested texture; and an additive overlay pass drawn over
// the same vertices with depth compare EQUAL, which shows only where the
// first pass won the depth test. Each picture is compared with its
// committed TGA (tests/goldens/) next to pixel checks worked out by hand.
#include "math/frame.h"
#include "math/quaternion.h"
#include "render/colour_convert.h"
#include "render/light_accumulation.h"
#include "render/material.h"
#include "render/material_states.h"
#include "render/mesh_renderer.h"
#include "render/tests/game_texture.h"
#include "render/vertex_batch.h"
#include "resources/scene/compiled_mesh.h"
#include "resources/scene/light.h"
#include "shell/directx/directx_lists.h"
#include "shell/directx/tests/device_test_fixture.h"
#include "shell/directx/tests/game_display_loan.h"
#include "tools/testing/golden_files.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform;
using namespace devicetest;

namespace {

constexpr uint32_t kMaterialsWidth = 160, kMaterialsHeight = 120;
constexpr uint32_t kMaterialsBackground = 0xFF202020u;

// A sphere of radius 1 around the origin, rings x segments, every vertex
// its own lit vertex with its outward normal, faces turned outwards.
CompiledMesh SphereMesh(int rings, int segments) {
  CompiledMesh mesh;
  for (int r = 0; r <= rings; ++r) {
    const float theta = 3.14159265f * static_cast<float>(r) / static_cast<float>(rings);
    for (int s = 0; s <= segments; ++s) {
      const float phi = 2.0f * 3.14159265f * static_cast<float>(s) / static_cast<float>(segments);
      mesh.vertices.push_back(Vec3{std::sin(theta) * std::cos(phi), -std::cos(theta), std::sin(theta) * std::sin(phi)});
    }
  }
  mesh.vertexCount = static_cast<uint32_t>(mesh.vertices.size());
  auto at = [&](int r, int s) { return static_cast<uint16_t>(r * (segments + 1) + s); };
  auto face = [&](uint16_t a, uint16_t b, uint16_t c) {
    const Vec3 &p0 = mesh.vertices[a], &p1 = mesh.vertices[b], &p2 = mesh.vertices[c];
    Vec3 e1, e2, n;
    Vec3Sub(&e1, p1, p0);
    Vec3Sub(&e2, p2, p0);
    Vec3Cross(&n, e1, e2);
    const float length = std::sqrt(Vec3LengthSq(n));
    if (length < 1e-6f) return;  // the pole's slivers
    n = Vec3{n.x / length, n.y / length, n.z / length};
    const Vec3 centre{(p0.x + p1.x + p2.x) / 3, (p0.y + p1.y + p2.y) / 3, (p0.z + p1.z + p2.z) / 3};
    if (Vec3Dot(n, centre) < 0) {
      std::swap(b, c);
      n = Vec3{-n.x, -n.y, -n.z};
    }
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
    mesh.facePlanes.push_back(Plane{n, Vec3Dot(n, p0)});
  };
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      face(at(r, s), at(r + 1, s), at(r, s + 1));
      face(at(r, s + 1), at(r + 1, s), at(r + 1, s + 1));
    }
  mesh.faceCount = static_cast<uint32_t>(mesh.indices.size() / 3);
  mesh.vertices.push_back(kVertexEndMarker);
  mesh.indices.push_back(kMeshEndIndex);
  mesh.facePlanes.push_back(kPlaneEndMarker);
  mesh.litVertexCount = mesh.litNormalCount = static_cast<int32_t>(mesh.vertexCount);
  for (uint32_t v = 0; v < mesh.vertexCount; ++v) {
    mesh.litVertexVertex.push_back(static_cast<uint16_t>(v));
    mesh.litVertexNormal.push_back(static_cast<uint16_t>(v));
    const Vec3& p = mesh.vertices[v];
    mesh.litNormals.push_back(Vec4{p.x, p.y, p.z, 0.0f});
  }
  mesh.materialLitCounts = {static_cast<uint16_t>(mesh.vertexCount)};
  mesh.bounds = {0, 0, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1};
  return mesh;
}

// The rotation that turns (0, 0, -1) into the unit vector `to`.
Quaternion TurnMinusZTo(const Vec3& to) {
  const Vec3 from{0.0f, 0.0f, -1.0f};
  Vec3 axis;
  Vec3Cross(&axis, from, to);
  const float length = std::sqrt(Vec3LengthSq(axis));
  if (length < 1e-6f) return Quaternion{0, 0, 0, 1};
  return QuatFromAxisAngle(Vec3{axis.x / length, axis.y / length, axis.z / length}, std::acos(Vec3Dot(from, to)));
}

Light MakeLight(uint32_t kind, const Vec3& position, const Vec4& diffuse) {
  Light light;
  light.kindFlags = kind;
  light.colours[1] = diffuse;
  FrameSetPosition(&light.frame, WorldFrame(), position);
  return light;
}

class GoldenMaterials : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    ASSERT_TRUE(rig.Open(kMaterialsWidth, kMaterialsHeight, 32, true, &why)) << why;
    dev = &rig.device();
    // The game's device and driver are the rig's for the set-up, the probe
    // texture and the test's textures; the selected device is the rig's.
    LendRigDevice(rig, record);
    states.InitDeviceStates();
    rig.ClearAll(kMaterialsBackground);
    GlobalVertexBatch.Reset();
    GlobalVertexBatch.substituteColor = GlobalVertexBatch.substituteAlpha = 0;
    view.SetFov(kDefaultFieldOfView, kMaterialsWidth, kMaterialsHeight, 4, 3);
    ScreenRect clip;
    view.SetClipRect(*ScreenRectSet(&clip, 0, 0, kMaterialsWidth - 1, kMaterialsHeight - 1));
    view.SetCentre(kMaterialsWidth / 2.0f, kMaterialsHeight / 2.0f);
    view.SetNear(1.0f);
    view.SetFar(100.0f);
  }
  void TearDown() override {
    textures.clear();
    GlobalVertexBatch.Reset();
    EndRigDeviceLoan();
  }
  Texture* AddTexture(uint32_t size, uint32_t formatId, uint32_t (*texel)(uint32_t, uint32_t)) {
    textures.push_back(MakeGameTexture(size, formatId, 0, texel));
    return textures.back().get();
  }
  // A screen rectangle as one polygon at depth z (rhw 1), uv over the whole
  // texture, in the batch's current colours.
  static void Rect(float x0, float y0, float x1, float y1, float z) {
    VertexBatch& batch = GlobalVertexBatch;
    const float corners[4][4] = {{x0, y0, 0, 0}, {x1, y0, 1, 0}, {x1, y1, 1, 1}, {x0, y1, 0, 1}};
    batch.BeginPolygon(0);
    for (const auto& c : corners) {
      batch.SetDiffuse(Vec4{1, 1, 1, 1});
      batch.SetSpecular(Vec4{0, 0, 0, 1});
      batch.SetUV1(Vec2{c[2], c[3]});
      batch.AddVertex(Vec4{c[0], c[1], z, 1.0f});
    }
  }
  void ExpectGolden(const char* name) {
    rig.ReadBack();
    GoldenPicture picture;
    picture.width = kMaterialsWidth;
    picture.height = kMaterialsHeight;
    for (uint32_t y = 0; y < kMaterialsHeight; ++y)
      for (uint32_t x = 0; x < kMaterialsWidth; ++x) {
        const Rgba c = rig.Pixel(x, y);
        picture.rgb.push_back(static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 |
                              static_cast<uint32_t>(c.b));
      }
    const std::string problem = CheckGoldenPicture(std::string("render/tests/goldens/") + name + ".tga", picture);
    EXPECT_TRUE(problem.empty()) << problem;
  }
  Rgba At(uint32_t x, uint32_t y) { return rig.Pixel(x, y); }

  DeviceRig rig;
  Device3D* dev = nullptr;
  Zentrik::Direct3DDeviceRecord record;
  MaterialStateManager states;
  ViewProjection view;
  std::vector<std::unique_ptr<Texture>> textures;
};

TEST_F(GoldenMaterials, SphereLitByPointSpotAndSpecularLights) {
  const CompiledMesh mesh = SphereMesh(16, 24);
  Frame frame;
  FrameSetPosition(&frame, WorldFrame(), Vec3{0, 0, 4});
  Material stone;
  stone.diffuse = Vec4{0.9f, 0.9f, 0.9f, 1.0f};
  stone.ambient = Vec4{1, 1, 1, 1};
  stone.specular = Vec4{1, 1, 1, 1};
  stone.specularPower = 20.0f;

  Light ambient = MakeLight(kLightAmbient, {0, 0, 0}, {0, 0, 0, 0});
  ambient.colours[0] = Vec4{0.08f, 0.08f, 0.08f, 1.0f};
  // Warm, from the upper left.
  Light point = MakeLight(kLightPoint, {-3, -2, 2}, {1.0f, 0.6f, 0.3f, 1.0f});
  // Blue, from the right, a cone of about 25 degrees on the sphere's right side.
  Light spot = MakeLight(kLightSpot, {4, 0.5f, 3}, {0.2f, 0.4f, 1.0f, 1.0f});
  const Vec3 toSpot{4.0f / std::sqrt(17.25f), 0.5f / std::sqrt(17.25f), -1.0f / std::sqrt(17.25f)};
  FrameSetOrientation(&spot.frame, WorldFrame(), TurnMinusZTo(toSpot));
  spot.coneCosine = 0.9f;
  spot.spotExponent = 4.0f;
  // A highlight from above the eye.
  Light shine = MakeLight(kLightSpecular | kLightPoint, {1, -2, 0}, {0.1f, 0.1f, 0.1f, 1.0f});
  shine.colours[2] = Vec4{1, 1, 1, 1};

  MeshRenderer renderer{2048, 2048, 16};
  renderer.batch = &GlobalVertexBatch;
  renderer.drawMaterials = {&stone};
  for (Light* light : {&ambient, &point, &spot, &shine}) renderer.AddDrawLight(light);
  constexpr uint32_t kFlags = kDrawTransform | kDrawLit | kDrawSpecular;
  renderer.TransformMesh(view, &frame, mesh, kFlags);
  ASSERT_EQ(renderer.clipAnd & 0x3F, 0u);
  renderer.SetupObjectLights(view, &frame, mesh, kFlags);
  const uint32_t* specular = renderer.ComputeSpecularColors(view, &frame, mesh, kFlags);
  const uint32_t* diffuse = renderer.ComputeVertexColors(view, &frame, mesh, kFlags);

  // Lit colours modulate (here: replace, untextured) the material colour.
  states.SetVertexColorModulate(true);
  ASSERT_EQ(states.BindMaterial(&GlobalVertexBatch, &stone, nullptr, 0), kBindDrawNow);
  dev->SetRenderState(RS_SPECULARENABLE, 1);  // the device adds the highlight
  for (uint32_t f = 0; f < mesh.faceCount; ++f) {
    const uint8_t code = renderer.activeFaceCodes[f];
    if (code & kFaceRejected) continue;
    GlobalVertexBatch.BeginPolygon(code);
    for (int c = 0; c < 3; ++c) {
      const uint16_t v = mesh.indices[f * 3 + c];
      Vec4 d, s;
      GlobalVertexBatch.SetDiffuse(*ColorToFloat4(&diffuse[v], &d));
      GlobalVertexBatch.SetSpecular(*ColorToFloat4(&specular[v], &s));
      GlobalVertexBatch.AddVertex(renderer.screenPositions[v]);
    }
  }
  GlobalVertexBatch.Flush();
  states.UnbindMaterial(&GlobalVertexBatch, &stone, nullptr);
  dev->SetRenderState(RS_SPECULARENABLE, 0);

  rig.ReadBack();
  const Rgba left = At(62, 60), right = At(96, 62), background = At(5, 5);
  EXPECT_GT(left.r, left.b + 40) << "the warm point light on the left";
  EXPECT_GT(right.b, right.r + 40) << "the blue spot on the right";
  EXPECT_TRUE(Near(background, {0x20, 0x20, 0x20, 0}));
  // The highlight: the brightest pixel of the picture, nearly white.
  int brightest = 0;
  for (uint32_t y = 0; y < kMaterialsHeight; ++y)
    for (uint32_t x = 0; x < kMaterialsWidth; ++x) {
      const Rgba c = At(x, y);
      brightest = std::max(brightest, std::min({c.r, c.g, c.b}));
    }
  EXPECT_GT(brightest, 230);
  ExpectGolden("lit_sphere");
}

TEST_F(GoldenMaterials, AlphaTestedTexture) {
  // Opaque orange texels in a checkerboard of 2 x 2 blocks, transparent
  // between them; the alpha test drops the transparent ones.
  Texture* grid = AddTexture(8, kFormatA8R8G8B8, [](uint32_t x, uint32_t y) {
    return ((x / 2 + y / 2) % 2) ? 0x00FF8000u : 0xFFFF8000u;
  });
  Material keyed;
  keyed.diffuse = Vec4{1, 1, 1, 1};
  keyed.texture = grid;
  keyed.flags = kMaterialAlphaTest | kMaterialClamp;
  keyed.alphaReference = 127;
  ASSERT_EQ(states.BindMaterial(&GlobalVertexBatch, &keyed, nullptr, 0), kBindDrawNow);
  Rect(40, 20, 120, 100, 0.5f);  // 10 pixels a texel
  GlobalVertexBatch.Flush();
  states.UnbindMaterial(&GlobalVertexBatch, &keyed, nullptr);

  rig.ReadBack();
  EXPECT_TRUE(Near(At(45, 25), {255, 128, 0, 0}));           // texel (0, 0): kept
  EXPECT_TRUE(Near(At(65, 25), {0x20, 0x20, 0x20, 0}));      // texel (2, 0): tested away
  EXPECT_TRUE(Near(At(65, 45), {255, 128, 0, 0}));           // texel (2, 2)
  EXPECT_TRUE(Near(At(20, 60), {0x20, 0x20, 0x20, 0}));      // outside the quad
  ExpectGolden("alpha_tested_texture");
}

TEST_F(GoldenMaterials, AdditiveOverlayPassOverEqualDepth) {
  // The base: a dark red quad; over its right third a grey quad nearer the
  // eye; then the overlay pass over the base's own vertices adds green
  // stripes at half strength only where the base won the depth test.
  Texture* stripes = AddTexture(8, kFormatA8R8G8B8, [](uint32_t x, uint32_t) {
    return (x % 4) < 2 ? 0xFF00FF00u : 0xFF000000u;
  });
  Material base;
  base.diffuse = Vec4{0.5f, 0.0f, 0.0f, 1.0f};
  base.alternateAlpha = 0.5f;  // the overlay's strength
  Material overlay;
  overlay.diffuse = Vec4{1, 1, 1, 1};
  overlay.texture = stripes;
  overlay.flags = kMaterialOverlayPass | kMaterialClamp;
  Material cover;
  cover.diffuse = Vec4{0.5f, 0.5f, 0.5f, 1.0f};

  ASSERT_EQ(states.BindMaterial(&GlobalVertexBatch, &base, nullptr, 0), kBindDrawNow);
  Rect(20, 20, 140, 100, 0.5f);
  GlobalVertexBatch.Flush();
  states.UnbindMaterial(&GlobalVertexBatch, &base, nullptr);
  ASSERT_EQ(states.BindMaterial(&GlobalVertexBatch, &cover, nullptr, 0), kBindDrawNow);
  Rect(100, 10, 150, 110, 0.25f);
  GlobalVertexBatch.Flush();
  states.UnbindMaterial(&GlobalVertexBatch, &cover, nullptr);
  ASSERT_EQ(states.BindMaterial(&GlobalVertexBatch, &base, &overlay, 0), kBindDrawNow);
  Rect(20, 20, 140, 100, 0.5f);
  GlobalVertexBatch.Flush();
  states.UnbindMaterial(&GlobalVertexBatch, &base, &overlay);

  rig.ReadBack();
  // Texel columns are 15 pixels wide: 0 and 1 green, 2 and 3 black, ...;
  // x = 35 lies between the centres of texels 0 and 1, x = 65 of 2 and 3.
  EXPECT_TRUE(Near(At(35, 60), {127, 127, 0, 0}));         // red + half green
  EXPECT_TRUE(Near(At(65, 60), {127, 0, 0, 0}));           // red + nothing
  EXPECT_TRUE(Near(At(115, 60), {127, 127, 127, 0}));      // the cover: untouched
  EXPECT_TRUE(Near(At(10, 60), {0x20, 0x20, 0x20, 0}));    // beside everything
  ExpectGolden("overlay_pass_equal_depth");
}

}  // namespace
