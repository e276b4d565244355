// Flashes in the game's view: the start conditions (behind a wall, behind
// the camera), once-per-frame drawing, the distance attenuation, the fade
// with its zoom, the texture's aspect, and a definition read and started.
#include "fx/flash_effects.h"

#include "fx/fx_list_registry.h"
#include "image/texture/texture.h"
#include "math/collision/tests/collision_fixture.h"
#include "platform/random.h"
#include "render/material.h"
#include "render/mesh_renderer.h"
#include "render/render_services.h"
#include "render/tests/test_mesh_builder.h"
#include "resources/gen_writer.h"
#include "tools/testing/test_dir.h"
#include "view/view_services.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class FlashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    view_ = GameView();
    saved_ = CurrentViewProjection;
    CurrentViewProjection = &view_;
    ResetRenderLists(GlobalMeshRenderer);
  }
  void TearDown() override {
    CurrentViewProjection = saved_;
    ResetRenderLists(GlobalMeshRenderer);
    GlobalMeshRenderer.effectView = nullptr;
  }
  FlashInstance* Add(const Vec3& at, float stay = 0.1f, float disappear = 0.2f, float zoom = 0.0f, int attenuate = 1,
                     Material* material = nullptr) {
    return list_.AddFlash(at, material, stay, disappear, 20.0f, 1.0f, zoom, attenuate);
  }
  // Screen width of the polygon drawn `back` polygons from the end, or -1.
  static float DrawnWidth(size_t back = 1) {
    const auto& polys = GlobalMeshRenderer.translucentPolygons;
    if (polys.size() < back) return -1.0f;
    const DeferredPolygon& p = polys[polys.size() - back];
    if (p.vertexCount != 4) return -1.0f;
    const auto& v = GlobalMeshRenderer.deferredVertices;
    return v[size_t(p.firstVertex) + 1].x - v[size_t(p.firstVertex)].x;
  }

  ViewProjection view_;
  ViewProjection* saved_ = nullptr;
  FlashFXList list_;
};

TEST_F(FlashTest, MadeOnlyWhereTheCameraSeesThePoint) {
  CollisionLevel level;
  level.Add("aa_wall", {50, 50, 1}, {0, 0, 100}, 0x3);
  level.Build();
  EXPECT_EQ(Add({0, 0, 200}), nullptr);  // behind the wall, from the camera
  EXPECT_EQ(Add({0, 0, 0.5f}), nullptr);  // nearer than near, on the axis: outcode 16 alone
  FlashInstance* beside = Add({100, 0, -10});  // behind and to the side: 16 and a side bit
  ASSERT_NE(beside, nullptr);
  EXPECT_NE(Add({0, 0, 50}), nullptr);  // in front of the wall
  EXPECT_EQ(list_.count, 2);
  list_.Draw(1, 0.0f, "XX");
  EXPECT_EQ(GlobalMeshRenderer.translucentPolygons.size(), 1u);  // the one behind is not drawn
}

TEST_F(FlashTest, DrawnOnceAFrameInTheFirstPass) {
  Add({0, 0, 100});
  list_.Draw(7, 0.0f, "AB");
  list_.Draw(7, 0.0f, "XX");
  EXPECT_EQ(GlobalMeshRenderer.translucentPolygons.size(), 1u);
  list_.Draw(8, 0.0f, "XX");
  EXPECT_EQ(GlobalMeshRenderer.translucentPolygons.size(), 2u);
}

TEST_F(FlashTest, AttenuationKeepsTheWorldSizeOrTheScreenSize) {
  for (int attenuate : {0, 1}) {
    SCOPED_TRACE(attenuate);
    FlashFXList list;
    list.AddFlash({0, 0, 100}, nullptr, 1.0f, 1.0f, 20.0f, 1.0f, 0.0f, attenuate);
    list.Draw(1, 0.0f, "XX");
    const float nearWidth = DrawnWidth();
    FlashFXList far;
    far.AddFlash({0, 0, 200}, nullptr, 1.0f, 1.0f, 20.0f, 1.0f, 0.0f, attenuate);
    far.Draw(1, 0.0f, "XX");
    const float farWidth = DrawnWidth();
    ASSERT_GT(farWidth, 0.0f);
    if (attenuate) {
      EXPECT_NEAR(nearWidth / farWidth, 2.0f, 1e-3f);
      // An object of size 20 at depth 100 on this screen.
      EXPECT_NEAR(nearWidth, 20.0f * view_.scaleX / 100.0f, 1e-2f);
    } else {
      EXPECT_NEAR(nearWidth, farWidth, 1e-3f);
    }
  }
}

TEST_F(FlashTest, FadesWithItsZoomAndEnds) {
  struct Case {
    float zoom, widthFactor;
  };
  for (const Case& c : {Case{0.0f, 0.5f}, Case{1.0f, 1.0f}}) {
    SCOPED_TRACE(c.zoom);
    FlashFXList list;
    list.AddFlash({0, 0, 100}, nullptr, 0.1f, 0.2f, 20.0f, 1.0f, c.zoom, 1);
    list.Draw(1, 0.0f, "XX");
    const float full = DrawnWidth();
    list.Update(2, 0.15f);  // stay runs out (to -0.05): fading from the next update
    list.Update(3, 0.1f);   // half the disappear time left
    list.Draw(3, 0.0f, "XX");
    EXPECT_NEAR(DrawnWidth() / full, c.widthFactor, 1e-3f);
    const DeferredVertex& v = GlobalMeshRenderer.deferredVertices.back();
    EXPECT_NEAR(((v.diffuse >> 24) & 0xFF) / 255.0f, 0.5f, 0.01f);
    list.Update(4, 0.06f);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.live, nullptr);
    EXPECT_NE(list.freeFlashes, nullptr);  // kept for the next flash
  }
}

TEST_F(FlashTest, TheTexturesAspectShapesTheFlash) {
  Texture wide;
  wide.surface.width = 64;
  wide.surface.height = 32;
  Material material;
  material.texture = &wide;
  FlashInstance* flash = Add({0, 0, 100}, 0.1f, 0.2f, 0.0f, 1, &material);
  ASSERT_NE(flash, nullptr);
  EXPECT_FLOAT_EQ(flash->width, 20.0f);
  EXPECT_FLOAT_EQ(flash->height, 10.0f);
  flash->material = nullptr;  // not the cache's
}

TEST_F(FlashTest, ADefinitionReadAndStarted) {
  TempGameDir dir;
  GenWriter w;
  w.Key("MAPDIR", "fx");
  w.Section("FLASH", 0).Key("Name", "muzzle").Key("SizeMin", "8").Key("SizeMax", "8").Key("TresteMin", "0.3");
  w.Key("TresteMax", "0.3").Key("Zattenuate", "0").Key("Transp", "alpha");
  dir.Write("DATAS/GENs/SFX/Flash.GEN", w.Text());
  FlashGenManager manager;
  EXPECT_EQ(manager.mapDir, "FX");
  auto* muzzle = static_cast<FlashGenerator*>(manager.FindGenerator("MUZZLE"));
  ASSERT_NE(muzzle, nullptr);
  EXPECT_EQ(muzzle->manager, &manager);
  EXPECT_EQ(muzzle->attenuate, 0);
  EXPECT_EQ(muzzle->blend, kBlendAlpha);
  EXPECT_FLOAT_EQ(muzzle->disappear.min, 0.2f);
  EXPECT_FLOAT_EQ(muzzle->disappear.range, 0.3f);
  auto* fallback = static_cast<FlashGenerator*>(manager.FindGenerator("DEFAULT"));
  ASSERT_NE(fallback, nullptr);
  EXPECT_FLOAT_EQ(fallback->size.min, 0.0f);  // the constructor's

  FXListRegistry* savedLists = FXListRegistryInstance;
  FXListRegistry lists;
  FXListRegistryInstance = &lists;
  auto* flashes = new FlashFXList;
  lists.AddList(flashes);
  FXSpawnInfo spawn;
  spawn.position = Vec3{0, 0, 100};
  muzzle->Generate(&spawn);
  ASSERT_EQ(flashes->count, 1);
  EXPECT_FLOAT_EQ(flashes->live->width, 8.0f);
  EXPECT_FLOAT_EQ(flashes->live->stay, 0.3f);
  EXPECT_EQ(flashes->live->attenuate, 0);
  FXListRegistryInstance = savedLists;
}

}  // namespace
