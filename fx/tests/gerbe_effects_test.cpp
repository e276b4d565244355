// Spray sheets: the definition keys, the life, zoom and fade of a sheet,
// the direction and roll it stands in, and one drawing per frame.
#include "fx/gerbe_effects.h"

#include "fx/fx_list_registry.h"
#include "math/quaternion.h"
#include "platform/random.h"
#include "render/mesh_renderer.h"
#include "render/render_services.h"
#include "render/tests/test_mesh_builder.h"
#include "resources/gen_writer.h"
#include "tools/testing/test_dir.h"
#include "view/view_services.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

class GerbeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    view_ = GameView();
    saved_ = CurrentViewProjection;
    CurrentViewProjection = &view_;
    ResetRenderLists(GlobalMeshRenderer);
    savedLists_ = FXListRegistryInstance;
    FXListRegistryInstance = &lists_;
    lists_.AddList(list_ = new GerbeFXList);
  }
  void TearDown() override {
    CurrentViewProjection = saved_;
    FXListRegistryInstance = savedLists_;
    ResetRenderLists(GlobalMeshRenderer);
    GlobalMeshRenderer.effectView = nullptr;
  }
  // A manager read from one GERBE_0 section of these keys.
  void Read(const GenWriter& keys) {
    dir_.Write("DATAS/GENs/SFX/Gerbe.GEN", keys.Text());
    manager_ = std::make_unique<GerbeGenManager>();
  }
  GerbeGenerator* Sheet() { return static_cast<GerbeGenerator*>(manager_->FindGenerator("S")); }

  TempGameDir dir_;
  ViewProjection view_;
  ViewProjection* saved_ = nullptr;
  FXListRegistry lists_;
  FXListRegistry* savedLists_ = nullptr;
  GerbeFXList* list_ = nullptr;
  std::unique_ptr<GerbeGenManager> manager_;
};

TEST_F(GerbeTest, DefaultsAndKeys) {
  Read(GenWriter().Section("GERBE", 0).Key("Name", "s").Key("SizeXMin", "4").Key("ZRotate", 0)
           .Key("GenereDir", "NORMALE").Key("Transp", "ALPHA"));
  ASSERT_NE(manager_->FindGenerator("DEFAULT"), nullptr);
  const GerbeGenerator* d = static_cast<GerbeGenerator*>(manager_->FindGenerator("DEFAULT"));
  // "DEFAULT" reads no section: the constructor's values.
  EXPECT_FLOAT_EQ(d->zoomShare.min, 0.0f);
  EXPECT_FLOAT_EQ(d->dirVariance, 0.0f);
  EXPECT_EQ(d->spin, 1);
  GerbeGenerator* s = Sheet();
  ASSERT_NE(s, nullptr);
  EXPECT_FLOAT_EQ(s->startWidth.min, 4.0f);
  EXPECT_FLOAT_EQ(s->startWidth.range, 16.0f);
  EXPECT_FLOAT_EQ(s->startHeight.min, 30.0f);
  EXPECT_FLOAT_EQ(s->zoomShare.min, 0.5f);
  EXPECT_FLOAT_EQ(s->zoomShare.range, 0.5f);
  EXPECT_FLOAT_EQ(s->dirVariance, 0.5f);
  EXPECT_EQ(s->spin, 0);
  EXPECT_EQ(s->direction, kGenereNormal);
  EXPECT_EQ(s->blend, kBlendAlpha);
}

TEST_F(GerbeTest, LifeZoomAndFadeOfASheet) {
  // Hold 0.1 s, fade 0.4 s, zoom share 0.5, alpha 0.4, 10 x 20 growing to
  // 30 x 60.
  GerbeSheet* sheet =
      list_->AddSheet({0, 0, 0}, {0, 0, 0, 1}, nullptr, 0.1f, 0.4f, 10.0f, 30.0f, 20.0f, 60.0f, 0.4f, 0.5f, 0.0f);
  EXPECT_FLOAT_EQ(sheet->zoomTime, 0.25f);
  float w = 0, h = 0;
  sheet->DrawnSize(&w, &h);
  EXPECT_FLOAT_EQ(w, 10.0f);
  EXPECT_FLOAT_EQ(sheet->DrawnAlpha(), 0.4f);
  struct Step {
    float width, alpha;
  };
  // Steps of 0.04 s: the hold runs out after 0.1 s (the alpha jumps to
  // 1, then fades over 0.4 s), the size reaches its end at 0.25 s, the
  // sheet ends at 0.5 s.
  const Step steps[] = {{13.2f, 0.4f}, {16.4f, 0.4f}, {19.6f, 1.0f}, {22.8f, 0.9f},
                        {26.0f, 0.8f}, {29.2f, 0.7f}, {30.0f, 0.6f}};
  for (const Step& s : steps) {
    list_->Update(0, 0.04f);
    sheet->DrawnSize(&w, &h);
    EXPECT_NEAR(w, s.width, 1e-3f);
    EXPECT_NEAR(sheet->DrawnAlpha(), s.alpha, 1e-3f);
  }
  list_->Update(0, 0.2f);
  EXPECT_EQ(list_->count, 1);
  list_->Update(0, 0.03f);
  EXPECT_EQ(list_->count, 0);
  EXPECT_EQ(list_->pool, sheet);
}

TEST_F(GerbeTest, DirectionSpreadAndRoll) {
  Read(GenWriter().Section("GERBE", 0).Key("Name", "s").Key("DirVariance", "0").Key("ZRotate", 0)
           .Key("GenereDir", "SHOOT"));
  FXSpawnInfo spawn;
  spawn.position = {5, 6, 7};
  spawn.shotDirection = {1, 0, 0};
  platform::SRand(3);
  for (int i = 0; i < 5; ++i) Sheet()->Generate(&spawn);
  ASSERT_EQ(list_->count, 5);
  for (GerbeSheet* s = list_->live; s; s = s->next) {
    EXPECT_EQ(s->spinAngle, 0.0f);  // ZRotate 0: every sheet the same roll
    Vec3 axis;
    QuatRotateVec3(&axis, s->orientation, Vec3{0, 0, 1});
    EXPECT_NEAR(axis.x, 1.0f, 1e-5f);  // DirVariance 0: exactly along the shot
    Vec3 c[4];
    s->Corners(0, 10.0f, 20.0f, c);
    EXPECT_NEAR(c[0].x, 5.0f, 1e-4f);   // the base on the hit point
    EXPECT_NEAR(c[2].x, 25.0f, 1e-4f);  // the height along the direction
  }
  Read(GenWriter().Section("GERBE", 0).Key("Name", "s"));
  list_->Update(0, 10.0f);
  Sheet()->Generate(&spawn);
  Sheet()->Generate(&spawn);
  EXPECT_NE(list_->live->spinAngle, list_->live->next->spinAngle);
}

TEST_F(GerbeTest, TwoPassesOfAFrameDrawOnce) {
  list_->AddSheet({0, 0, 100}, QuatFromLookAt({0, -1, 0}, {0, 0, 1}), nullptr, 1.0f, 1.0f, 10.0f, 10.0f, 20.0f,
                  20.0f, 1.0f, 0.5f, 0.0f);
  lists_.DrawAll(4, 0.0f, "AB");
  lists_.DrawAll(4, 0.0f, "XX");
  EXPECT_EQ(GlobalMeshRenderer.translucentPolygons.size(), 2u);  // two crossed quads
  lists_.DrawAll(5, 0.0f, "XX");
  EXPECT_EQ(GlobalMeshRenderer.translucentPolygons.size(), 4u);
}

}  // namespace
