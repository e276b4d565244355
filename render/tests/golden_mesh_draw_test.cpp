// Whole draws through the draw entries on the real OpenGL device headless,
// read back and compared with committed pictures (tests/goldens/): meshes of
// the demo level seen from a known camera, with an opaque textured wall, an
// alpha-tested crate, two overlapping translucent crates (queued and drawn
// back to front at the end of the frame) and a lightmapped floor that
// crosses the near plane (a second material per face, then the light pass
// over the same vertices with bind argument 2); and a textured screen quad.
#include "math/frame.h"
#include "render/light_accumulation.h"
#include "render/material.h"
#include "render/material_states.h"
#include "render/mesh_renderer.h"
#include "render/tests/demo_level_meshes.h"
#include "render/tests/game_texture.h"
#include "render/textured_quad.h"
#include "render/vertex_batch.h"
#include "resources/archive_manager.h"
#include "resources/scene/light.h"
#include "resources/scene/model_mesh.h"
#include "resources/scene/scene_file.h"
#include "shell/directx/directx_lists.h"
#include "shell/directx/tests/device_test_fixture.h"
#include "shell/directx/tests/game_display_loan.h"
#include "shell/screen_size.h"
#include "tools/testing/golden_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>

using namespace platform;
using namespace devicetest;

namespace {

constexpr uint32_t kSceneWidth = 160, kSceneHeight = 120;
constexpr uint32_t kSceneBackground = 0xFF202020u;

// Three texture pairs per face, the face's corners projected on the plane of
// the two axes it spreads over most, `scale` units a texture.
std::vector<Vec2> PlanarPairs(const CompiledMesh& mesh, float scale, float offset = 0.0f) {
  std::vector<Vec2> pairs;
  for (uint32_t f = 0; f < mesh.faceCount; ++f) {
    const Vec3& n = mesh.facePlanes[f].normal;
    const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    for (int c = 0; c < 3; ++c) {
      const Vec3& p = mesh.vertices[mesh.indices[f * 3 + c]];
      const Vec2 uv = ax >= ay && ax >= az ? Vec2{p.z, p.y} : (ay >= az ? Vec2{p.x, p.z} : Vec2{p.x, p.y});
      pairs.push_back(Vec2{uv.x / scale + offset, uv.y / scale + offset});
    }
  }
  return pairs;
}

class GoldenMeshDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    ASSERT_TRUE(rig.Open(kSceneWidth, kSceneHeight, 32, true, &why)) << why;
    dev = &rig.device();
    LendRigDevice(rig, record);
    GlobalMaterialStates.InitDeviceStates();
    rig.ClearAll(kSceneBackground);
    GlobalVertexBatch.Reset();
    renderer.batch = &GlobalVertexBatch;
    renderer.materialStates = &GlobalMaterialStates;
    view.SetFov(kDefaultFieldOfView, kSceneWidth, kSceneHeight, 4, 3);
    ScreenRect clip;
    view.SetClipRect(*ScreenRectSet(&clip, 0, 0, kSceneWidth - 1, kSceneHeight - 1));
    view.SetCentre(kSceneWidth / 2.0f, kSceneHeight / 2.0f);
    view.SetNear(1.0f);
    view.SetFar(1000.0f);
  }
  void TearDown() override {
    textures.clear();
    GlobalVertexBatch.Reset();
    GlobalMaterialStates = MaterialStateManager{};
    EndRigDeviceLoan();
  }
  Texture* AddTexture(uint32_t size, uint32_t formatId, uint32_t (*texel)(uint32_t, uint32_t)) {
    textures.push_back(MakeGameTexture(size, formatId, 0, texel));
    return textures.back().get();
  }
  static Material Textured(Texture* texture, uint32_t flags = 0) {
    Material m;
    m.diffuse = Vec4{1, 1, 1, 1};
    m.texture = texture;
    m.flags = flags;
    return m;
  }
  void ExpectGolden(const char* name) {
    GoldenPicture picture;
    picture.width = kSceneWidth;
    picture.height = kSceneHeight;
    for (uint32_t y = 0; y < kSceneHeight; ++y)
      for (uint32_t x = 0; x < kSceneWidth; ++x) {
        const Rgba c = rig.Pixel(x, y);
        picture.rgb.push_back(static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 |
                              static_cast<uint32_t>(c.b));
      }
    const std::string problem = CheckGoldenPicture(std::string("render/tests/goldens/") + name + ".tga", picture);
    EXPECT_TRUE(problem.empty()) << problem;
  }
  // The frame routine's start and end around the draws.
  void BeginFrame() {
    GlobalVertexBatch.Reset();
    ResetRenderLists(renderer);
    GlobalMaterialStates.BeginFrame();
    dev->BeginScene();
  }
  void EndFrame() {
    renderer.FlushDeferredPolygons();
    GlobalVertexBatch.Flush();
    dev->EndScene();
  }

  DeviceRig rig;
  Device3D* dev = nullptr;
  Zentrik::Direct3DDeviceRecord record;
  ViewProjection view;
  MeshRenderer renderer{2048, 2048, 16};
  std::vector<std::unique_ptr<Texture>> textures;
};

TEST_F(GoldenMeshDraw, DemoLevelMeshesFromAKnownCamera) {
  std::string why;
  std::map<std::string, ModelMesh> meshes = DemoLevelMeshes(&why);
  ASSERT_TRUE(why.empty()) << why;
  const ModelMesh& floor = meshes.at("r1_sol_part");
  const ModelMesh& wall = meshes.at("r1_mur_01");
  const ModelMesh& crate = meshes.at("r1_cai_01");
  const ModelMesh& smallCrate = meshes.at("r1_cai_02");
  const ModelMesh& bigCrate = meshes.at("r3_cai_01");
  ASSERT_TRUE(floor.flags & kMeshHasLitVertices);

  // The camera at the origin looks along +z; the level's boxes face
  // outwards, so each shows its near outer faces. The floor runs from behind
  // the eye to the wall.
  Frame floorAt, wallAt, crateAt, smallAt, bigAt;
  FrameSetPosition(&floorAt, WorldFrame(), Vec3{0, 40, 150});
  FrameSetPosition(&wallAt, WorldFrame(), Vec3{0, -55, 340});
  FrameSetPosition(&crateAt, WorldFrame(), Vec3{-60, 15, 200});
  FrameSetPosition(&smallAt, WorldFrame(), Vec3{20, 10, 160});
  FrameSetPosition(&bigAt, WorldFrame(), Vec3{50, 0, 230});

  Texture* bricks = AddTexture(16, kFormatR5G6B5, [](uint32_t x, uint32_t y) {
    return ((x / 4 + y / 2) % 2) ? 0xFFA05030u : 0xFFC0C0B0u;
  });
  Texture* holes = AddTexture(8, kFormatA8R8G8B8, [](uint32_t x, uint32_t y) {
    return (x % 4 == 1 || y % 4 == 1) ? 0xFF30A030u : 0x00000000u;
  });
  Texture* stone = AddTexture(8, kFormatR5G6B5, [](uint32_t x, uint32_t y) {
    return ((x + y) % 2) ? 0xFF909090u : 0xFFB0B0B0u;
  });
  // Two lightmaps: warm and bright in the middle, cold and dim.
  Texture* warm = AddTexture(16, kFormatR5G6B5, [](uint32_t x, uint32_t y) {
    const float dx = (static_cast<float>(x) - 7.5f) / 8, dy = (static_cast<float>(y) - 7.5f) / 8;
    const uint32_t l = static_cast<uint32_t>(255 * std::max(0.2f, 1.0f - std::sqrt(dx * dx + dy * dy)));
    return 0xFF000000u | l << 16 | (l * 3 / 4) << 8 | l / 2;
  });
  Texture* cold = AddTexture(16, kFormatR5G6B5, [](uint32_t, uint32_t) { return 0xFF406080u; });

  Material wallMaterial = Textured(bricks);
  Material keyed = Textured(holes, kMaterialAlphaTest);
  keyed.alphaReference = 127;
  Material red, blue;
  red.diffuse = Vec4{1.0f, 0.1f, 0.1f, 0.5f};
  blue.diffuse = Vec4{0.1f, 0.2f, 1.0f, 0.5f};
  red.flags = blue.flags = kMaterialAlphaBlend;
  Material floorMaterial = Textured(stone);
  floorMaterial.diffuse = Vec4{0.6f, 0.6f, 0.6f, 1.0f};
  Material warmMap = Textured(warm, kMaterialStage1Modulate | kMaterialClamp);
  Material coldMap = Textured(cold, kMaterialStage1Modulate | kMaterialClamp);
  std::vector<Material*> lightmaps;
  // The top: its -x, +z half (face 4) cold on the left of the picture, its
  // +x, -z half warm on the right.
  for (uint32_t f = 0; f < floor.faceCount; ++f) lightmaps.push_back(f % 2 ? &warmMap : &coldMap);

  const std::vector<Vec2> wallPairs = PlanarPairs(wall, 50.0f);
  const std::vector<Vec2> cratePairs = PlanarPairs(crate, 25.0f);
  const std::vector<Vec2> floorPairs = PlanarPairs(floor, 40.0f);
  const std::vector<Vec2> lightmapPairs = PlanarPairs(floor, 400.0f, 0.5f);

  Light lamp;
  lamp.kindFlags = kLightPoint;
  lamp.colours[1] = Vec4{1.0f, 0.7f, 0.3f, 1.0f};
  FrameSetPosition(&lamp.frame, WorldFrame(), Vec3{0, -60, 150});

  BeginFrame();
  renderer.overrideMaterial = &wallMaterial;
  renderer.texCoordSource[0] = wallPairs.data();
  renderer.DrawMesh(view, &wallAt, wall, 0x300000, 0);
  renderer.overrideMaterial = &keyed;
  renderer.texCoordSource[0] = cratePairs.data();
  renderer.DrawMesh(view, &crateAt, crate, 0x300000, 0);
  renderer.overrideMaterial = &red;
  renderer.DrawMesh(view, &smallAt, smallCrate, 0x300000, 0);
  renderer.overrideMaterial = &blue;
  renderer.DrawMesh(view, &bigAt, bigCrate, 0x300000, 0);
  EXPECT_GT(renderer.translucentPolygons.size(), 4u);

  // The lightmapped floor as the zone drawing draws it: the lightmaps as
  // per-face second materials on the second texture pairs, then the lamp's
  // light added over the same vertices.
  GlobalMaterialStates.SetVertexColorModulate(true);
  renderer.overrideMaterial = &floorMaterial;
  renderer.faceSecondMaterials = lightmaps.data();
  renderer.texCoordSource[0] = floorPairs.data();
  renderer.texCoordSource[1] = lightmapPairs.data();
  renderer.DrawMesh(view, &floorAt, floor, 0x300000, 0);
  renderer.AddDrawLight(&lamp);
  renderer.fogMode = kFogNone;
  renderer.overrideMaterial = &floorMaterial;
  renderer.texCoordSource[0] = floorPairs.data();
  renderer.DrawMesh(view, &floorAt, floor, 0x400000, kBindAdditive);
  renderer.ClearDrawLights();
  GlobalMaterialStates.SetVertexColorModulate(false);
  EndFrame();

  rig.ReadBack();
  EXPECT_TRUE(Near(rig.Pixel(5, 5), {0x20, 0x20, 0x20, 0}));  // above the wall
  const Rgba bar = rig.Pixel(33, 57), hole = rig.Pixel(36, 60);
  EXPECT_GT(bar.g, bar.r + 60) << "a bar of the alpha-tested crate";
  EXPECT_LT(hole.g, hole.r + 20) << "the wall through a hole of the crate";
  // Where the crates overlap the nearer red one lies over the blue one.
  const Rgba overlap = rig.Pixel(105, 65), blueOnly = rig.Pixel(122, 45);
  EXPECT_GT(overlap.r, overlap.b + 40);
  EXPECT_GT(blueOnly.b, blueOnly.r + 40);
  // The floor's faces alternate between the warm and the cold lightmap; the
  // lamp's orange is added over both (the cold lightmap alone leaves red at
  // half the blue).
  const Rgba coldSide = rig.Pixel(10, 100), warmSide = rig.Pixel(140, 110);
  EXPECT_GT(warmSide.r, warmSide.b + 40);
  EXPECT_GT(coldSide.b, coldSide.r);
  EXPECT_GT(4 * coldSide.r, 3 * coldSide.b);
  // Cut at the near plane, the floor reaches the bottom of the picture.
  EXPECT_FALSE(Near(rig.Pixel(80, kSceneHeight - 1), {0x20, 0x20, 0x20, 0}));
  ExpectGolden("demo_level_meshes");
}

TEST_F(GoldenMeshDraw, TexturedScreenQuad) {
  const int oldWidth = ScreenWidth, oldHeight = ScreenHeight;
  ScreenWidth = kSceneWidth;
  ScreenHeight = kSceneHeight;
  // Four texels a side: red, green, blue and white quarters.
  Texture* quarters = AddTexture(4, kFormatR5G6B5, [](uint32_t x, uint32_t y) {
    static const uint32_t kColours[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
    return kColours[(y / 2) * 2 + x / 2];
  });
  Material hud = Textured(quarters, kMaterialClamp);
  TexturedQuad quad;
  quad.material = &hud;
  const Vec2 at[4] = {{0.25f, 0.25f}, {0.75f, 0.25f}, {0.75f, 0.75f}, {0.25f, 0.75f}};
  const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int k = 0; k < 4; ++k) {
    quad.vertices[k].projected = Vec4{at[k].x, at[k].y, 0, 0};
    quad.vertices[k].uv0 = uv[k];
  }
  BeginFrame();
  quad.DrawScreenQuad();
  EndFrame();
  ScreenWidth = oldWidth;
  ScreenHeight = oldHeight;

  rig.ReadBack();
  // The quad spans x 39.75..119.25, y 29.75..89.25; quarter centres:
  EXPECT_TRUE(Near(rig.Pixel(55, 40), {255, 0, 0, 0}));
  EXPECT_TRUE(Near(rig.Pixel(105, 40), {0, 255, 0, 0}));
  EXPECT_TRUE(Near(rig.Pixel(55, 80), {0, 0, 255, 0}));
  EXPECT_TRUE(Near(rig.Pixel(105, 80), {255, 255, 255, 0}));
  EXPECT_TRUE(Near(rig.Pixel(20, 60), {0x20, 0x20, 0x20, 0}));
  EXPECT_TRUE(Near(rig.Pixel(130, 60), {0x20, 0x20, 0x20, 0}));
  ExpectGolden("textured_screen_quad");
}

}  // namespace
