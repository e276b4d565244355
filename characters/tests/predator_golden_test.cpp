// The PREDATOR style on the real OpenGL device headless, through the game's
// own frame render: a figure of boxes stands in front of coloured stripes in
// one zone, drawn by the scene drawing; its scene pass renders what lies
// behind it into its 64 x 64 picture before the main view. In its first
// frame it is invisible (the picture equals the stripes alone); from the
// second its body shows the stripes, squeezed into its outline and bent
// along its normals, compared with a committed picture
// (tests/goldens/styles_predator_second_frame.tga).
#include "characters/draw_styles.h"
#include "characters/perso.h"
#include "image/texture/texture_manager.h"
#include "render/material.h"
#include "render/material_states.h"
#include "render/mesh_renderer.h"
#include "render/scene_passes.h"
#include "render/tests/test_mesh_builder.h"
#include "render/vertex_batch.h"
#include "resources/level/tests/zone_scene_builder.h"
#include "resources/scene/compiled_mesh.h"
#include "resources/scene/mesh_object.h"
#include "shell/config_file.h"
#include "shell/directx/tests/device_test_fixture.h"
#include "shell/directx/tests/game_display_loan.h"
#include "shell/frame_state.h"
#include "tools/testing/golden_files.h"
#include "view/camera_tables.h"
#include "view/frame_render.h"
#include "view/monitors.h"
#include "view/scene_pass_view.h"
#include "view/view_services.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace platform;
using namespace devicetest;

namespace {

constexpr uint32_t kPredatorScreenW = 160, kPredatorScreenH = 120;
constexpr int kPredatorCamera = 1;
constexpr int kPredatorRow = 5;
// Where the figure stands and how far its outline reaches on the screen:
// 76 degrees over 160 pixels, 30 units ahead, the figure 10 x 18 units.
constexpr float kFigureDepth = 30.0f;
constexpr uint32_t kOutlineLeft = 61, kOutlineRight = 99, kOutlineTop = 27, kOutlineBottom = 93;
// A colour counts as one of the scene's within this many levels (the pass
// picture is 16-bit).
constexpr int kPaletteTolerance = 12;

// The stripes' colours, the bar across them and the figure's own coat.
const Vec4 kStripeColours[4] = {
    {0.9f, 0.15f, 0.1f, 1.0f}, {0.1f, 0.75f, 0.2f, 1.0f}, {0.15f, 0.3f, 0.9f, 1.0f}, {0.95f, 0.85f, 0.1f, 1.0f}};
const Vec4 kBarColour{0.9f, 0.9f, 0.9f, 1.0f};
const Vec4 kCoatColour{0.8f, 0.2f, 0.8f, 1.0f};

Rgba ToRgba(const Vec4& c) {
  return Rgba{int(c.x * 255.0f + 0.5f), int(c.y * 255.0f + 0.5f), int(c.z * 255.0f + 0.5f), 255};
}

bool SameColour(const Rgba& a, const Rgba& b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

class PredatorGolden : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    ASSERT_TRUE(rig.Open(kPredatorScreenW, kPredatorScreenH, 32, true, &why)) << why;
    display = std::make_unique<GameDisplayLoan>(rig);
    BindRendererGlobals();
    GlobalVertexBatch.Reset();
    savedHero = HeroPerso;
    savedMainCamera = MainCameraIndex;
    HeroPerso = nullptr;
    savedOptions = GameOptionFlags;
    GameOptionFlags = 0;  // static geometry in its materials' colours
    savedTextures = GlobalTextureManager;
    savedPasses = ScenePassListInstance;
    GlobalTextureManager = &textures;
    ScenePassListInstance = &passes;
    InstallScenePassDrawing();

    // Monitor 0's camera at the origin looking along +z, in zone "AB".
    CameraSlot& c = CameraTable[kPredatorCamera];
    c = CameraSlot{};
    c.fieldOfView = 76.0f;
    c.view.SetNear(1.0f);
    c.view.SetFar(1000.0f);
    std::strcpy(c.zoneCode, "AB");
    MonitorTable[0] = Monitor{1, kPredatorCamera, 0, 0, int32_t(kPredatorScreenW), int32_t(kPredatorScreenH)};
    MainCameraIndex = kPredatorCamera;
    SetupMonitorView(0);

    // Upright stripes 16 units wide at 80, filling the view, and a bar
    // across them just in front.
    for (int i = 0; i < 4; ++i) stripes[i].diffuse = kStripeColours[i];
    bar.diffuse = kBarColour;
    for (int i = 0; i < 12; ++i)
      zones.AddPart("AB", Vec3{-88.0f + 16.0f * float(i), 0, 80}, Vec3{8, 70, 1}, &stripes[i % 4]);
    zones.AddPart("AB", Vec3{0, 10, 78}, Vec3{90, 4, 1}, &bar);
  }

  void TearDown() override {
    Perso& p = PersoTable[kPredatorRow];
    delete p.drawStyle;
    p.drawStyle = nullptr;
    p.model.nodes.clear();
    p.secondModel.nodes.clear();
    p.life = 0;
    std::strcpy(p.zoneCode, "XX");
    zones.Clear();
    ScenePassScene = ScenePassSceneHooks{};
    GlobalTextureManager = savedTextures;
    ScenePassListInstance = savedPasses;
    GameOptionFlags = savedOptions;
    HeroPerso = savedHero;
    MainCameraIndex = savedMainCamera;
    FrameNumber = 0;
    LapTime = 0.0;
    MonitorTable[0] = Monitor{};
    CameraTable[kPredatorCamera] = CameraSlot{};
    CurrentCamera = nullptr;
    CurrentViewProjection = nullptr;
    GlobalMeshRenderer.effectView = nullptr;
    ResetRenderLists();
    GlobalMeshRenderer.ClearDrawLights();
    GlobalVertexBatch.Reset();
    GlobalMaterialStates = MaterialStateManager{};
    display.reset();
  }

  // The figure (head, body, arms, legs as boxes) as a present character of
  // zone "AB" drawn in the PREDATOR style.
  Perso& AddFigure() {
    TestMeshBuilder b;
    AddBoxFaces(b, Vec3{0, -7.5f, kFigureDepth}, Vec3{1.5f, 1.5f, 1.5f});
    AddBoxFaces(b, Vec3{0, -2.5f, kFigureDepth}, Vec3{3.0f, 3.5f, 1.5f});
    AddBoxFaces(b, Vec3{-4.25f, -3.0f, kFigureDepth}, Vec3{0.75f, 3.0f, 1.0f});
    AddBoxFaces(b, Vec3{4.25f, -3.0f, kFigureDepth}, Vec3{0.75f, 3.0f, 1.0f});
    AddBoxFaces(b, Vec3{-1.75f, 5.0f, kFigureDepth}, Vec3{1.25f, 4.0f, 1.25f});
    AddBoxFaces(b, Vec3{1.75f, 5.0f, kFigureDepth}, Vec3{1.25f, 4.0f, 1.25f});
    skin = b.Build();
    skin.flags |= kMeshHasLitVertices;
    skin.materialFaceCounts = {uint16_t(skin.faceCount)};
    skin.materialGroupCount = 1;
    coat.diffuse = coat.ambient = kCoatColour;
    skin.materials = {&coat};
    skin.boneVertexCounts = {uint16_t(skin.vertexCount)};
    Perso& p = PersoTable[kPredatorRow];
    p.life = 50;
    p.flags = kPersoFlagsDefault;
    std::strcpy(p.zoneCode, "AB");
    p.model.nodes.push_back(std::make_unique<MeshNode>(&p.model.frame, Vec3{0, 0, 0}, Quaternion{0, 0, 0, 1}, 1.0f));
    for (int i = 0; i < 2; ++i)
      p.secondModel.nodes.push_back(
          std::make_unique<MeshNode>(&p.secondModel.frame, Vec3{0, 0, 0}, Quaternion{0, 0, 0, 1}, 1.0f));
    p.secondModel.nodes[1]->mesh = &skin;
    p.drawStyle = NewDrawStyle(DrawStyleKind::kPredator);
    return p;
  }

  // One frame of the game's frame render, read back.
  std::vector<Rgba> RenderAndRead(int32_t number) {
    FrameNumber = number;
    LapTime = 0.02;
    RenderFrame();
    rig.ReadBack();
    std::vector<Rgba> picture;
    for (uint32_t y = 0; y < kPredatorScreenH; ++y)
      for (uint32_t x = 0; x < kPredatorScreenW; ++x) picture.push_back(rig.Pixel(x, y));
    return picture;
  }

  DeviceRig rig;
  std::unique_ptr<GameDisplayLoan> display;
  TextureManager textures;
  ScenePassList passes;
  ZoneSceneBuilder zones;
  Material stripes[4], bar, coat;
  CompiledMesh skin;
  Perso* savedHero = nullptr;
  int savedMainCamera = 0;
  uint32_t savedOptions = 0;
  TextureManager* savedTextures = nullptr;
  ScenePassList* savedPasses = nullptr;
};

TEST_F(PredatorGolden, InvisibleInItsFirstFrameThenShowingTheSceneBehindIt) {
  const std::vector<Rgba> background = RenderAndRead(0);
  AddFigure();
  ASSERT_EQ(passes.count, 1);

  // Frame 1: drawn, but no picture yet; the pass waits for the next frame.
  const std::vector<Rgba> first = RenderAndRead(1);
  int firstDifferent = 0;
  for (size_t i = 0; i < first.size(); ++i) firstDifferent += !SameColour(first[i], background[i], 0);
  EXPECT_EQ(firstDifferent, 0);

  // Frame 2: the pass renders the stripes behind the figure, the body
  // shows them.
  const std::vector<Rgba> second = RenderAndRead(2);
  std::vector<Rgba> palette;
  for (const Vec4& c : kStripeColours) palette.push_back(ToRgba(c));
  palette.push_back(ToRgba(kBarColour));
  int changed = 0, outside = 0, coatLike = 0, offPalette = 0;
  bool shown[5] = {};
  for (uint32_t y = 0; y < kPredatorScreenH; ++y)
    for (uint32_t x = 0; x < kPredatorScreenW; ++x) {
      const size_t i = size_t(y) * kPredatorScreenW + x;
      if (SameColour(second[i], background[i], 0)) continue;
      ++changed;
      if (x < kOutlineLeft || x > kOutlineRight || y < kOutlineTop || y > kOutlineBottom) ++outside;
      if (SameColour(second[i], ToRgba(kCoatColour), 40)) ++coatLike;
      bool near = false;
      for (size_t k = 0; k < palette.size(); ++k)
        if (SameColour(second[i], palette[k], kPaletteTolerance)) {
          shown[k] = near = true;
          break;
        }
      offPalette += !near;
    }
  EXPECT_GT(changed, 300) << "the body's outline differs from frame 1";
  EXPECT_EQ(outside, 0) << "nothing changes outside the figure's outline";
  EXPECT_EQ(coatLike, 0) << "the body's own material never shows";
  // Squeezed, the body shows all four stripes and the bar though only the
  // green and the blue one lie right behind it; only the blends where
  // neighbouring stripes meet are off the palette.
  EXPECT_LT(offPalette * 4, changed);
  for (size_t k = 0; k < palette.size(); ++k) EXPECT_TRUE(shown[k]) << "colour " << k;

  GoldenPicture picture;
  picture.width = kPredatorScreenW;
  picture.height = kPredatorScreenH;
  for (const Rgba& c : second) picture.rgb.push_back(uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | uint32_t(c.b));
  EXPECT_EQ(CheckGoldenPicture("characters/tests/goldens/styles_predator_second_frame.tga", picture), "");
}

}  // namespace
