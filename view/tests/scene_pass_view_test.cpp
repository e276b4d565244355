// A scene pass drawn through the scene drawing on the fake device: monitor
// 0's camera looks through the pass's view while the scene is drawn at the
// target's size, and has its own view back afterwards, field for field,
// with its own keep-zone flag.
#include "view/tests/scene_drawing_fixture.h"

#include "characters/perso.h"
#include "render/mesh_renderer.h"
#include "render/scene_passes.h"
#include "shell/screen_size.h"
#include "view/scene_pass_view.h"
#include "view/view_services.h"

#include <gtest/gtest.h>

namespace {

class TemplatePass : public ScenePass {
 public:
  explicit TemplatePass(Texture* target) : target_(target) { view.SetNear(2.0f); }
  int32_t WantsRender(int32_t) override { return 1; }
  Texture* GetTarget() override { return target_; }
  const ViewProjection& GetCameraTemplate() override { return view; }
  const uint32_t* GetClearColor() override { return &colour_; }
  // What the lent camera's keep-zone flag is while the scene is drawn.
  void BeginDraw() override { keepZoneWhileDrawn = CurrentCamera ? CurrentCamera->keepZone : -1; }
  ViewProjection view;
  int32_t keepZoneWhileDrawn = -1;

 private:
  Texture* target_;
  uint32_t colour_ = 0xFF000000u;
};

void ExpectSameView(const ViewProjection& a, const ViewProjection& b) {
  EXPECT_EQ(a.scaleX, b.scaleX);
  EXPECT_EQ(a.scaleY, b.scaleY);
  EXPECT_EQ(a.centreX, b.centreX);
  EXPECT_EQ(a.centreY, b.centreY);
  EXPECT_EQ(a.inverseScaleX, b.inverseScaleX);
  EXPECT_EQ(a.nearDistance, b.nearDistance);
  EXPECT_EQ(a.farDistance, b.farDistance);
  EXPECT_EQ(a.leftSlope, b.leftSlope);
  EXPECT_EQ(a.bottomSlope, b.bottomSlope);
  EXPECT_EQ(a.depthScale, b.depthScale);
  EXPECT_EQ(a.depthOffset, b.depthOffset);
  EXPECT_EQ(a.fieldOfView, b.fieldOfView);
  EXPECT_EQ(a.viewportWidth, b.viewportWidth);
  EXPECT_EQ(a.clipRect.left, b.clipRect.left);
  EXPECT_EQ(a.clipRect.right, b.clipRect.right);
  EXPECT_EQ(a.clipRect.bottom, b.clipRect.bottom);
  EXPECT_EQ(a.viewFrame.localPos.x, b.viewFrame.localPos.x);
  EXPECT_EQ(a.viewFrame.localPos.z, b.viewFrame.localPos.z);
  EXPECT_EQ(a.viewFrame.localQ.y, b.viewFrame.localQ.y);
  EXPECT_EQ(a.viewFrame.localQ.w, b.viewFrame.localQ.w);
  EXPECT_EQ(a.viewFrame.parent, b.viewFrame.parent);
}

using ScenePassView = SceneDrawingTest;

TEST_F(ScenePassView, MonitorZeroCameraLooksThroughThePassAndGetsItsViewBack) {
  // The pass keeps the hero's zone; without a hero the camera's own.
  Perso* const savedHero = HeroPerso;
  HeroPerso = nullptr;
  AddPart("AB", Vec3{0, 0, 600}, Vec3{50, 50, 50});
  FrameSetPosition(&camera().view.viewFrame, WorldFrame(), Vec3{5, -7, 11});
  ViewProjection before;
  before.Assign(camera().view);
  InstallScenePassDrawing();
  ScenePassList list;
  TemplatePass pass(AddTexture(128, kFormatR5G6B5));
  list.Add(new ScenePassEntry{"Predator", &pass, nullptr});
  TakeLog();
  list.RenderAll(3);
  const std::vector<std::string> log = TakeLog();
  ScenePassScene = ScenePassSceneHooks{};
  GlobalMeshRenderer.effectView = nullptr;  // the pass's view goes with the list

  EXPECT_GT(DrawPrimitives(log), 0);  // the zone's box, drawn for the pass
  EXPECT_NE(std::find(log.begin(), log.end(), "SetViewport2 0 0 128 128"), log.end());
  ExpectSameView(camera().view, before);
  EXPECT_EQ(CurrentViewProjection, &list.view);
  EXPECT_EQ(CurrentCamera, &camera());
  EXPECT_EQ(pass.keepZoneWhileDrawn, 1);
  EXPECT_EQ(camera().keepZone, 0);
  EXPECT_EQ(ScreenWidth, 640);
  HeroPerso = savedHero;
}

// The flag the camera had before the pass is the one it has after it: a
// camera left keeping the hero's zone would walk the zones of the main view
// from the hero's room wherever it stands.
TEST_F(ScenePassView, TheCameraGetsItsOwnKeepZoneFlagBack) {
  Perso* const savedHero = HeroPerso;
  HeroPerso = nullptr;
  AddPart("AB", Vec3{0, 0, 600}, Vec3{50, 50, 50});
  InstallScenePassDrawing();
  for (int32_t before : {0, 1}) {
    SCOPED_TRACE(before);
    camera().keepZone = before;
    ScenePassList list;
    TemplatePass pass(AddTexture(128, kFormatR5G6B5));
    list.Add(new ScenePassEntry{"Predator", &pass, nullptr});
    list.RenderAll(3);
    EXPECT_EQ(pass.keepZoneWhileDrawn, 1);
    EXPECT_EQ(camera().keepZone, before);
  }
  ScenePassScene = ScenePassSceneHooks{};
  GlobalMeshRenderer.effectView = nullptr;
  camera().keepZone = 0;
  HeroPerso = savedHero;
}

}  // namespace
