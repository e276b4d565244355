// Stains and spray sheets on the real OpenGL device headless, read back and
// compared with committed pictures (tests/goldens/): a round stain cast
// across the corner of two walls, fading with depth towards its far end,
// and a blood sheet of two crossed quads, with analytic checks of where
// the colour lands.
#include "fx/gerbe_effects.h"
#include "fx/stain_effects.h"

#include "fx/effect_definition_file.h"
#include "fx/effect_material.h"
#include "fx/fx_list_registry.h"
#include "math/quaternion.h"
#include "math/transform.h"
#include "render/fx_polygon_pool.h"
#include "render/fx_polygon_store.h"
#include "render/material.h"
#include "render/material_cache.h"
#include "render/material_states.h"
#include "render/mesh_renderer.h"
#include "render/tests/game_texture.h"
#include "render/tests/test_mesh_builder.h"
#include "render/vertex_batch.h"
#include "shell/directx/directx_lists.h"
#include "shell/directx/tests/device_test_fixture.h"
#include "shell/directx/tests/game_display_loan.h"
#include "tools/testing/golden_files.h"
#include "view/projection/view_projection.h"
#include "view/view_services.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace platform;
using namespace devicetest;

namespace {

constexpr uint32_t kWidth = 160, kHeight = 120;

// A red disc fading to nothing at its rim.
uint32_t BloodTexel(uint32_t x, uint32_t y) {
  const float dx = (float(x) + 0.5f) / 16.0f - 1.0f, dy = (float(y) + 0.5f) / 16.0f - 1.0f;
  const float d = std::sqrt(dx * dx + dy * dy);
  const uint32_t a = d >= 1.0f ? 0u : uint32_t(255.0f * (1.0f - d * d));
  return a << 24 | 0xC01010u;
}

class StainGolden : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    ASSERT_TRUE(rig.Open(kWidth, kHeight, 32, true, &why)) << why;
    LendRigDevice(rig, record);
    GlobalMaterialStates.InitDeviceStates();
    rig.ClearAll(0xFF404040u);
    GlobalVertexBatch.Reset();
    r.batch = &GlobalVertexBatch;
    r.materialStates = &GlobalMaterialStates;
    view.SetFov(kDefaultFieldOfView, kWidth, kHeight, 4, 3);
    ScreenRect clip;
    view.SetClipRect(*ScreenRectSet(&clip, 0, 0, kWidth - 1, kHeight - 1));
    view.SetCentre(kWidth / 2.0f, kHeight / 2.0f);
    view.SetNear(1.0f);
    view.SetFar(1000.0f);
    savedPool_ = FxPolygonPoolInstance;
    savedCache_ = MaterialCacheInstance;
    savedView_ = CurrentViewProjection;
    savedLists_ = FXListRegistryInstance;
    FxPolygonPoolInstance = &pool;
    MaterialCacheInstance = &cache;
    CurrentViewProjection = &view;
    lists = std::make_unique<FXListRegistry>();
    FXListRegistryInstance = lists.get();
    texture = MakeGameTexture(32, kFormatA8R8G8B8, 0, BloodTexel);
    material = cache.GetMaterial(texture.get(), kBlendAlpha | kEffectMaterialFlags);
  }
  void TearDown() override {
    lists.reset();
    ResetRenderLists();
    r.effectView = nullptr;
    cache.Clear();
    texture.reset();
    FxPolygonPoolInstance = savedPool_;
    MaterialCacheInstance = savedCache_;
    CurrentViewProjection = savedView_;
    FXListRegistryInstance = savedLists_;
    GlobalVertexBatch.Reset();
    GlobalMaterialStates = MaterialStateManager{};
    EndRigDeviceLoan();
  }
  void BeginFrame() {
    GlobalVertexBatch.Reset();
    ResetRenderLists();
    GlobalMaterialStates.BeginFrame();
    rig.device().BeginScene();
    r.effectView = &view;
    GetRelativeTransform(&r.effectTransform, &view.viewFrame, WorldFrame(), kTransformFull);
  }
  GoldenPicture EndFrame() {
    r.FlushDeferredPolygons();
    GlobalVertexBatch.Flush();
    rig.device().EndScene();
    rig.ReadBack();
    GoldenPicture picture;
    picture.width = kWidth;
    picture.height = kHeight;
    for (uint32_t y = 0; y < kHeight; ++y)
      for (uint32_t x = 0; x < kWidth; ++x) {
        const Rgba c = rig.Pixel(x, y);
        picture.rgb.push_back(uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | uint32_t(c.b));
      }
    return picture;
  }
  // The screen pixel of a world point.
  void ScreenOf(const Vec3& world, int* x, int* y) {
    Vec3 v, s;
    view.WorldToView(&v, world);
    view.Project(&s, v);
    *x = int(s.x);
    *y = int(s.y);
  }

  DeviceRig rig;
  Zentrik::Direct3DDeviceRecord record;
  ViewProjection view;
  MeshRenderer& r = GlobalMeshRenderer;
  FxPolygonPool pool;
  MaterialCache cache;
  std::unique_ptr<FXListRegistry> lists;
  std::unique_ptr<Texture> texture;
  Material* material = nullptr;

 private:
  FxPolygonPool* savedPool_ = nullptr;
  MaterialCache* savedCache_ = nullptr;
  ViewProjection* savedView_ = nullptr;
  FXListRegistry* savedLists_ = nullptr;
};

// Two triangles of the quad a b c d whose front faces `towards`.
void Quad(TestMeshBuilder& b, Vec3 a, Vec3 c1, Vec3 c2, Vec3 d, const Vec3& towards) {
  Vec3 e1, e2, n, to;
  Vec3Sub(&e1, c1, a);
  Vec3Sub(&e2, c2, a);
  Vec3Cross(&n, e1, e2);
  Vec3Sub(&to, towards, a);
  if (Vec3Dot(n, to) < 0.0f) std::swap(c1, d);
  const uint16_t ia = b.Vertex(a.x, a.y, a.z), i1 = b.Vertex(c1.x, c1.y, c1.z), i2 = b.Vertex(c2.x, c2.y, c2.z),
                 id = b.Vertex(d.x, d.y, d.z);
  b.Face(ia, i1, i2);
  b.Face(ia, i2, id);
}

TEST_F(StainGolden, AStainAcrossAWallCorner) {
  // A wall on the left (x = -60, z 120 to 260) meeting the back wall
  // (z = 260, x -60 to 80); the stain is cast from the right onto the
  // corner and covers both.
  TestMeshBuilder b;
  const Vec3 eye{0, 0, 0};
  Quad(b, {-60, -60, 120}, {-60, -60, 260}, {-60, 60, 260}, {-60, 60, 120}, eye);
  Quad(b, {-60, -60, 260}, {80, -60, 260}, {80, 60, 260}, {-60, 60, 260}, eye);
  CompiledMesh walls = b.Build();
  walls.name = "AAcorner";
  Frame at;
  auto* stains = new TachesFXList;
  lists->AddList(stains);
  const Vec3 from{20, 0, 140}, corner{-60, 0, 260};
  stains->AddStain(material, 10.0f, 1.0f, from, corner, 50.0f, 0.0f, 200.0f, 0.6f, "AA", "  ");
  Vec3 local;
  FrameGetPosition(&local, &stains->camera.frame, &at);
  for (uint32_t f = 0; f < walls.faceCount; ++f)
    stains->camera.OnFaceInView(&walls, &at, local.x, local.y, local.z, int(f));
  ASSERT_NE(stains->groups, nullptr);
  EXPECT_EQ(stains->groups->count, 1);  // one object: one entry

  BeginFrame();
  lists->DrawAll(1, 0.0f, "XX");
  const GoldenPicture picture = EndFrame();
  // Red on both sides of the corner's screen line, grey far from it.
  int cx = 0, cy = 0, lx = 0, ly = 0, bx = 0, by = 0;
  ScreenOf(corner, &cx, &cy);
  ScreenOf({-60, 0, 240}, &lx, &ly);
  ScreenOf({-40, 0, 260}, &bx, &by);
  for (auto [x, y] : {std::pair{lx, ly}, std::pair{bx, by}}) {
    const uint32_t c = picture.At(uint32_t(x), uint32_t(y));
    EXPECT_GT(int(c >> 16 & 0xFF), int(c >> 8 & 0xFF) + 40) << x << "," << y;
  }
  EXPECT_EQ(picture.At(kWidth - 2, 2), 0x404040u);
  const std::string problem = CheckGoldenPicture("fx/tests/goldens/stain_corner.tga", picture);
  EXPECT_TRUE(problem.empty()) << problem;
}

TEST_F(StainGolden, ABloodSheet) {
  auto* sheets = new GerbeFXList;
  lists->AddList(sheets);
  // Standing on a point below the centre, leaning up and towards the
  // camera, turned a little about its axis; halfway through its growth.
  sheets->AddSheet({0, 30, 150}, QuatFromLookAt({0.3f, -1.0f, -0.4f}, {0, -1, 0}), material, 1.0f, 1.0f, 20.0f,
                   60.0f, 40.0f, 100.0f, 1.0f, 0.5f, 0.4f);
  sheets->Update(0, 0.5f);
  BeginFrame();
  lists->DrawAll(1, 0.0f, "XX");
  const GoldenPicture picture = EndFrame();
  int x = 0, y = 0;
  ScreenOf({0, 30, 150}, &x, &y);
  const uint32_t base = picture.At(uint32_t(x), uint32_t(y - 3));
  EXPECT_GT(int(base >> 16 & 0xFF), int(base >> 8 & 0xFF) + 40);
  EXPECT_EQ(picture.At(2, kHeight - 2), 0x404040u);
  const std::string problem = CheckGoldenPicture("fx/tests/goldens/blood_sheet.tga", picture);
  EXPECT_TRUE(problem.empty()) << problem;
}

}  // namespace
