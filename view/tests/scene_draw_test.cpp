// The scene drawing and the frame render on the fake device: the lighting
// modes, the clears, the call log of one frame against its committed log,
// and what a frame leaves behind.
#include "view/tests/scene_drawing_fixture.h"

#include "characters/draw_styles.h"
#include "characters/perso.h"
#include "render/mesh_renderer.h"
#include "render/tests/test_mesh_builder.h"
#include "resources/level/bullet_defs.h"
#include "resources/level/item_defs.h"
#include "resources/level/level_tables.h"
#include "shell/config_file.h"
#include "shell/frame_state.h"
#include "tools/testing/golden_files.h"
#include "view/camera_tables.h"
#include "view/frame_render.h"
#include "view/scene_drawing.h"
#include "view/view_services.h"
#include "view/zone_drawing.h"
#include "weapons/world_objects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

using SceneDraw = SceneDrawingTest;

constexpr uint32_t kFogGrey = 0xFF405060u;

void DrawCamera() { DrawScene(CurrentCamera->clipRect, 1, 1, 1); }

int CountLines(const std::vector<std::string>& lines, const std::string& start) {
  return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                        [&](const std::string& l) { return l.rfind(start, 0) == 0; }));
}

TEST_F(SceneDraw, TheLightingModesDrawWhatTheLevelMarks) {
  // Camera inside a large box: 6 faces seen from inside are back faces, so
  // the boxes stand in front of the camera instead.
  AddPart("AB", Vec3{-150, 0, 600}, Vec3{50, 50, 50}, kLightingPrelit);
  AddPart("AB", Vec3{0, 0, 600}, Vec3{50, 50, 50}, kLightingLightmapped);  // without a lightmap entry
  AddPart("AB", Vec3{150, 0, 600}, Vec3{50, 50, 50}, 0);
  struct Case {
    uint32_t options;
    int vertices;
  };
  // HIGH draws the prelit box only (its front and its right side, 4
  // triangles); LOW and NONE draw all three (the middle box shows only its
  // front).
  const Case cases[] = {{kOptionLightingHigh, 12}, {kOptionLightingLow, 30}, {0, 30}};
  for (const Case& c : cases) {
    GameOptionFlags = c.options;
    TakeLog();
    DrawCamera();
    EXPECT_EQ(DrawnVertices(TakeLog()), c.vertices) << c.options;
  }
}

TEST_F(SceneDraw, OneFrameOnTheFakeDevice) {
  AddPart("AB", Vec3{0, 0, 600}, Vec3{50, 50, 50});
  AddPortal("AB_DOR_CD", "AB", "CD", Vec3{0, 0, 800}, Vec3{100, 100, 5}, false);
  AddPart("CD", Vec3{0, 0, 1200}, Vec3{300, 300, 50});
  RenderFrame();
  const std::vector<std::string> log = TakeLog();
  // The closed door: only the box of AB is drawn, in the main scene.
  EXPECT_EQ(VisibleZoneCodes, "XX-AB-");
  EXPECT_EQ(CountLines(log, "BeginScene"), 3);
  EXPECT_EQ(CountLines(log, "EndScene"), 3);
  EXPECT_EQ(DrawPrimitives(log), 1);
  // The 2D layer: depth writes off over the whole screen, nothing to draw.
  auto off = std::find(log.begin(), log.end(), "SetRenderState ZWRITEENABLE FALSE");
  ASSERT_NE(off, log.end());
  auto on = std::find(off, log.end(), "SetRenderState ZWRITEENABLE TRUE");
  ASSERT_NE(on, log.end());
  EXPECT_EQ(std::count_if(off, on, [](const std::string& l) { return l.rfind("DrawPrimitive", 0) == 0; }), 0);
  EXPECT_NE(std::find(off, on, "SetViewport2 0 0 640 480"), on);
  const std::string problem = CheckGoldenLog("view/tests/logs/render_frame.log", log);
  EXPECT_TRUE(problem.empty()) << problem;
}

TEST_F(SceneDraw, TheMonitorIsClearedToTheFogColourOrToBlack) {
  RenderFrame();
  std::vector<std::string> log = TakeLog();
  ASSERT_EQ(CountLines(log, "Clear2"), 1);
  EXPECT_EQ(CountLines(log, "Clear2 1 0x1 0xFF000000"), 1);
  camera().fogOn = 1;
  camera().fogStart = 100.0f;
  camera().fogEnd = 2000.0f;
  camera().fogColour = kFogGrey;
  RenderFrame();
  log = TakeLog();
  EXPECT_EQ(CountLines(log, "Clear2 1 0x1 0xFF405060"), 1);
  EXPECT_NE(std::find(log.begin(), log.end(), "SetRenderState FOGCOLOR 0xFF405060"), log.end());
  EXPECT_EQ(log.back().rfind("EndScene", 0), 0u);
  EXPECT_FLOAT_EQ(GlobalMeshRenderer.fogNearRhw, 0.01f);
  EXPECT_FLOAT_EQ(GlobalMeshRenderer.fogFarRhw, 0.0005f);
}

TEST_F(SceneDraw, AFrameLeavesNoPerDrawInputAndTheMainViewCurrent) {
  AddPart("AB", Vec3{0, 0, 600}, Vec3{50, 50, 50});
  // Another camera drawn first, as a scene pass does.
  CameraSlot& other = CameraTable[kSceneCamera + 1];
  other.clipRect = camera().clipRect;
  DrawCameraView(kSceneCamera + 1);
  EXPECT_EQ(CurrentViewProjection, &other.view);
  RenderFrame();
  EXPECT_EQ(CurrentCamera, &camera());
  EXPECT_EQ(CurrentViewProjection, &camera().view);
  const MeshRenderer& r = GlobalMeshRenderer;
  EXPECT_EQ(r.vertexColors, nullptr);
  EXPECT_EQ(r.overrideMaterial, nullptr);
  EXPECT_EQ(r.faceSecondMaterials, nullptr);
  EXPECT_EQ(r.texCoordSource[1], nullptr);
  EXPECT_EQ(r.fogMode, kFogUnset);
  EXPECT_TRUE(r.drawLights.empty());
  other = CameraSlot{};
}

TEST_F(SceneDraw, TheViewIsLeftWithTheWholeRectangleThoughTheWalkNarrowedItsOwn) {
  // A scene pass hands the view's own clip rectangle; the walk narrows that
  // rectangle to each portal, and what is drawn after the scene (the glare
  // meshes) would be culled and clipped to the last portal.
  AddPart("CD", Vec3{0, 0, 2000}, Vec3{400, 400, 50});
  AddPortal("AB_POR_CD", "AB", "CD", Vec3{200, 0, 1000}, Vec3{50, 50, 5});
  ViewProjection& view = *CurrentViewProjection;
  const ScreenRect whole = camera().clipRect;
  view.SetClipRect(whole);
  DrawScene(view.clipRect, 0, 0, 1);
  ASSERT_EQ(WalkedZones().size(), 2u);
  EXPECT_GT(VisibleZoneList[1].rect.left, whole.left);
  EXPECT_EQ(view.clipRect.left, whole.left);
  EXPECT_EQ(view.clipRect.top, whole.top);
  EXPECT_EQ(view.clipRect.right, whole.right);
  EXPECT_EQ(view.clipRect.bottom, whole.bottom);
}

TEST_F(SceneDraw, ProjectilesAreTintedWholeAndKindThirteenIsNeverDrawn) {
  // A bullet model larger than the game's fixed tint array of 1024 colours.
  TestMeshBuilder b;
  for (int i = 0; i < 400; ++i) {
    const float x = -20.0f + 0.1f * static_cast<float>(i);
    const uint16_t a = b.Vertex(x, -1, 0), c = b.Vertex(x + 0.05f, 1, 0), d = b.Vertex(x + 0.1f, -1, 0);
    b.Face(a, c, d);
  }
  CompiledMesh mesh = b.Build();
  mesh.materialFaceCounts = {400};
  mesh.materialGroupCount = 1;
  // A material that keeps the vertices' colours, so the tint shows.
  Material own = material_;
  own.flags |= kMaterialOwnVertexColours;
  mesh.materials = {&own};
  ASSERT_GT(mesh.litVertexCount, 1024);
  BulletDef& def = BulletDefTable[1];
  def.model.nodes.push_back(std::make_unique<MeshNode>(&def.model.frame, Vec3{0, 0, 0}, Quaternion{0, 0, 0, 1}, 1.0f));
  def.model.nodes.back()->mesh = &mesh;
  Projectile& p = ProjectilePool[0];
  p.state = kProjectileFlying;
  p.bulletKind = 1;
  FrameSetPosition(&p.frame, WorldFrame(), Vec3{0, 0, 40});
  ProjectilePool[1] = ProjectilePool[0];
  ProjectilePool[1].bulletKind = kUndrawnBulletKind;
  TakeLog();
  platform::fake::ResetDisplay();
  DrawCamera();
  size_t vertices = 0;
  for (const auto& draw : Draws()) {
    vertices += draw.vertices.size();
    for (const platform::TLVertex& v : draw.vertices) ASSERT_EQ(v.diffuse, 0xFFFFFFFFu);
  }
  EXPECT_EQ(vertices, 400u * 3u);  // one bullet, every face of it
  ProjectilePool[0] = Projectile();
  ProjectilePool[1] = Projectile();
  def.model.nodes.clear();
}

}  // namespace

namespace {

using ShadeAroundPoint = SceneDrawingTest;

// The overlay's vertex colours: the last draw of the batch after the node's
// own draw and its shading.
std::vector<uint32_t> ShadeColours(MeshNode* node, const Vec3& point, uint32_t colour) {
  CameraPosition = Vec3{0, 0, 0};
  platform::fake::ResetDisplay();
  platform::Device3D* device = Zentrik::D3DDeviceObject;
  device->BeginScene();
  GlobalVertexBatch.Reset();
  GlobalMeshRenderer.DrawMesh(*CurrentViewProjection, &node->frame, *node->mesh, 0x300000, 0);
  ShadeObjectAroundPoint(node, point, colour);
  GlobalVertexBatch.Flush();
  device->EndScene();
  std::vector<uint32_t> out;
  if (!platform::fake::DrawCalls().empty())
    for (const platform::TLVertex& v : platform::fake::DrawCalls().back().vertices) out.push_back(v.diffuse);
  return out;
}

TEST_F(ShadeAroundPoint, SightLinesThatMissThePlaneGoBlackOrTakeTheShadeColour) {
  MeshNode* node = AddPart("AB", Vec3{0, 0, 600}, Vec3{50, 50, 50});
  // The camera higher than the point (smaller y): no sight line from the
  // box down to the camera crosses the plane 100 below it, so all is black.
  std::vector<uint32_t> colours = ShadeColours(node, Vec3{0, 100, 600}, 0xFF336699u);
  ASSERT_FALSE(colours.empty());
  for (uint32_t c : colours) EXPECT_EQ(c, 0xFF000000u);
  // The camera lower than the point: without a crossing the distance to the
  // point decides; far beyond 300, every vertex takes the shade colour.
  colours = ShadeColours(node, Vec3{0, -100, 600}, 0xFF336699u);
  ASSERT_FALSE(colours.empty());
  for (uint32_t c : colours) EXPECT_EQ(c, 0xFF336699u);
  EXPECT_EQ(GlobalMeshRenderer.overrideMaterial, nullptr);
}

}  // namespace

namespace {

using PickupDrawing = SceneDrawingTest;

TEST_F(PickupDrawing, OnlyPickupsLyingInAWalkedZoneAreDrawn) {
  MeshNode* model = AddPart("ZZ", Vec3{0, 0, 0}, Vec3{20, 20, 20});  // a zone never walked: the item's model
  ZoneMap["AB"].code = "AB";
  ItemDef& item = ItemDefTable[2];
  item.body.nodes.push_back(std::make_unique<MeshNode>(&item.body.frame, Vec3{0, 0, 0}, Quaternion{0, 0, 0, 1}, 1.0f));
  item.body.nodes.back()->mesh = model->mesh;
  struct Case {
    int32_t state, item;
    const char* zone;
    bool drawn;
  };
  const Case cases[] = {{1, 2, "AB", true}, {3, 2, "AB", false}, {1, -1, "AB", false}, {0, 2, "AB", false},
                        {1, 2, "CD", false}};
  for (const Case& c : cases) {
    Pickup& p = PickupTable[0];
    p.state = c.state;
    p.item = c.item;
    std::memcpy(p.zoneCode, c.zone, 3);
    p.position.z = 600.0f;
    TakeLog();
    DrawCamera();
    EXPECT_EQ(DrawnVertices(TakeLog()) > 0, c.drawn) << c.state << " " << c.item << " " << c.zone;
  }
  PickupTable[0] = Pickup();
  item.body.nodes.clear();
}

}  // namespace

namespace {

using SceneDeferred = SceneDrawingTest;

TEST_F(SceneDeferred, AViewThatDefersItsFlushLosesItsTranslucentFaces) {
  // As the game has it: the second scene starts from empty lists, so a scene
  // pass that does not flush its main scene never shows its translucent
  // faces.
  material_.diffuse.w = 0.5f;
  AddPart("AB", Vec3{0, 0, 600}, Vec3{50, 50, 50});
  GameOptionFlags = 0;  // NONE: the material's own colour and alpha
  TakeLog();
  DrawScene(CurrentCamera->clipRect, 0, 0, 0);
  EXPECT_EQ(DrawPrimitives(TakeLog()), 0);
  DrawScene(CurrentCamera->clipRect, 0, 0, 1);
  EXPECT_EQ(DrawnVertices(TakeLog()), 6);
}

}  // namespace

namespace {

// The hero as a skeleton of one node carrying a box skin.
class HeroFallback : public SceneDrawingTest {
 protected:
  void SetUp() override {
    SceneDrawingTest::SetUp();
    ZoneMap["AB"].code = "AB";
    HeroPerso = &AddBoxPerso(0, "ZZ", Vec3{20, 40, 20});
    HeroControlEnabled = 1;
    MainCameraIndex = 0;
  }
  void TearDown() override {
    RemoveBoxPerso(0);
    HeroControlEnabled = 0;
    SceneDrawingTest::TearDown();
  }
  int DrawnAt(float z) {
    FrameSetPosition(&PersoTable[0].model.frame, WorldFrame(), Vec3{0, 0, z});
    TakeLog();
    DrawCamera();
    return DrawnVertices(TakeLog());
  }
};

TEST_F(HeroFallback, TheHeroOutsideTheWalkedZonesIsDrawnFromCameraZeroOnly) {
  const int drawn = DrawnAt(300.0f);
  EXPECT_GT(drawn, 0);
  EXPECT_EQ(DrawnAt(-300.0f), 0) << "his box is behind the camera";
  HeroControlEnabled = 0;
  EXPECT_EQ(DrawnAt(300.0f), 0) << "the player does not control him";
  HeroControlEnabled = 1;
  MainCameraIndex = kSceneCamera;
  EXPECT_EQ(DrawnAt(300.0f), 0) << "the main camera is not camera 0";
  // In a walked zone he is drawn with the zone's characters, once.
  std::strcpy(PersoTable[0].zoneCode, "AB");
  EXPECT_EQ(DrawnAt(300.0f), drawn);
  MainCameraIndex = 0;
  EXPECT_EQ(DrawnAt(300.0f), drawn);
}

}  // namespace
