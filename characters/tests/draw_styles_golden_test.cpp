// The draw styles on the real OpenGL device headless, read back and
// compared with committed pictures (tests/goldens/): a flat figure of a
// character (head, body, arms, legs) drawn in the human style alive and
// dead (its body stays), half way through the default style's dissolve
// from a hit on the head, and the hero with his weapon in the hand.
#include "characters/draw_styles.h"
#include "characters/perso.h"
#include "fx/fx_list_registry.h"
#include "fx/mesh_to_dust.h"
#include "fx/particle_system.h"
#include "platform/random.h"
#include "math/quaternion.h"
#include "render/fx_polygon_pool.h"
#include "render/material.h"
#include "render/material_cache.h"
#include "render/material_states.h"
#include "render/mesh_renderer.h"
#include "render/tests/test_mesh_builder.h"
#include "render/vertex_batch.h"
#include "resources/level/weapon_defs.h"
#include "resources/scene/compiled_mesh.h"
#include "resources/scene/light.h"
#include "resources/scene/mesh_object.h"
#include "shell/directx/directx_lists.h"
#include "shell/directx/tests/device_test_fixture.h"
#include "shell/directx/tests/game_display_loan.h"
#include "tools/testing/golden_files.h"
#include "view/projection/view_projection.h"
#include "view/view_services.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace platform;
using namespace devicetest;

namespace {

constexpr uint32_t kWidth = 160, kHeight = 120;

// A quad facing the camera, from (x0, y0) to (x1, y1) at depth z.
void Quad(TestMeshBuilder& b, float x0, float y0, float x1, float y1, float z) {
  const uint16_t bl = b.Vertex(x0, y0, z), tl = b.Vertex(x0, y1, z), br = b.Vertex(x1, y0, z),
                 tr = b.Vertex(x1, y1, z);
  b.Face(bl, tl, br);
  b.Face(br, tl, tr);
}

class DrawStylesGolden : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    ASSERT_TRUE(rig.Open(kWidth, kHeight, 32, true, &why)) << why;
    LendRigDevice(rig, record);
    GlobalMaterialStates.InitDeviceStates();
    rig.ClearAll(0xFF203040u);
    GlobalVertexBatch.Reset();
    GlobalMeshRenderer.batch = &GlobalVertexBatch;
    GlobalMeshRenderer.materialStates = &GlobalMaterialStates;
    view.SetFov(kDefaultFieldOfView, kWidth, kHeight, 4, 3);
    ScreenRect clip;
    view.SetClipRect(*ScreenRectSet(&clip, 0, 0, kWidth - 1, kHeight - 1));
    view.SetCentre(kWidth / 2.0f, kHeight / 2.0f);
    view.SetNear(1.0f);
    view.SetFar(1000.0f);
    CurrentViewProjection = &view;
    // The figure, 16 units tall (y grows downward), 40 ahead of the eye.
    TestMeshBuilder b;
    Quad(b, -1.5f, -9.0f, 1.5f, -6.0f, 40);  // head
    Quad(b, -3.0f, -6.0f, 3.0f, 1.0f, 40);   // body
    Quad(b, -5.0f, -6.0f, -3.5f, 0.0f, 40);  // arms
    Quad(b, 3.5f, -6.0f, 5.0f, 0.0f, 40);
    Quad(b, -3.0f, 1.0f, -0.5f, 9.0f, 40);   // legs
    Quad(b, 0.5f, 1.0f, 3.0f, 9.0f, 40);
    skin = b.Build();
    skin.flags |= kMeshHasLitVertices;
    skin.materialFaceCounts = {uint16_t(skin.faceCount)};
    skin.materialGroupCount = 1;
    coat.diffuse = Vec4{0.8f, 0.55f, 0.3f, 1.0f};
    coat.ambient = coat.diffuse;
    skin.materials = {&coat};
    skin.boneVertexCounts = {uint16_t(skin.vertexCount)};
    Perso& p = perso;
    p.model.nodes.push_back(std::make_unique<MeshNode>(&p.model.frame, Vec3{0, 0, 0}, Quaternion{0, 0, 0, 1}, 1.0f));
    for (int i = 0; i < 2; ++i)
      p.secondModel.nodes.push_back(
          std::make_unique<MeshNode>(&p.secondModel.frame, Vec3{0, 0, 0}, Quaternion{0, 0, 0, 1}, 1.0f));
    p.secondModel.nodes[1]->mesh = &skin;
    p.life = 50;
    p.flags = kPersoFlagDrawn;
    // A dim ambient light and a sun from behind the eye.
    ambient.kindFlags = 0x1;
    ambient.colours[0] = Vec4{0.3f, 0.3f, 0.3f, 0.0f};
    sun.kindFlags = 0x2;
    sun.colours[1] = Vec4{0.9f, 0.9f, 0.9f, 1.0f};
    GlobalMeshRenderer.ClearDrawLights();
    GlobalMeshRenderer.AddDrawLight(&ambient);
    GlobalMeshRenderer.AddDrawLight(&sun);
  }
  void TearDown() override {
    perso.model.nodes.clear();
    perso.secondModel.nodes.clear();
    ResetRenderLists();
    GlobalMeshRenderer.ClearDrawLights();
    CurrentViewProjection = nullptr;
    GlobalVertexBatch.Reset();
    GlobalMaterialStates = MaterialStateManager{};
    EndRigDeviceLoan();
  }
  // One frame of the character in the style, read back and compared.
  void DrawFrame(RazoveDraw& style, uint32_t frame) {
    Device3D* dev = &rig.device();
    GlobalVertexBatch.Reset();
    ResetRenderLists();
    GlobalMaterialStates.BeginFrame();
    dev->BeginScene();
    style.Draw(&perso, 0.02f, frame);
    GlobalMeshRenderer.FlushDeferredPolygons();
    GlobalVertexBatch.Flush();
    dev->EndScene();
  }
  std::string DrawAndCompare(RazoveDraw& style, const std::string& golden, uint32_t frame = 1) {
    DrawFrame(style, frame);
    return Compare(golden);
  }
  // The picture drawn, read back and compared.
  std::string Compare(const std::string& golden) {
    rig.ReadBack();
    GoldenPicture picture;
    picture.width = kWidth;
    picture.height = kHeight;
    for (uint32_t y = 0; y < kHeight; ++y)
      for (uint32_t x = 0; x < kWidth; ++x) {
        const Rgba c = rig.Pixel(x, y);
        picture.rgb.push_back(uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | uint32_t(c.b));
      }
    return CheckGoldenPicture("characters/tests/goldens/" + golden, picture);
  }

  DeviceRig rig;
  Zentrik::Direct3DDeviceRecord record;
  ViewProjection view;
  CompiledMesh skin;
  Material coat;
  Light ambient, sun;
  Perso perso;
};

TEST_F(DrawStylesGolden, AHumanAliveAndDead) {
  HumanDraw style;
  EXPECT_EQ(DrawAndCompare(style, "styles_human_alive.tga"), "");
  perso.flags |= kPersoFlagDead;
  perso.life = 1;
  rig.ClearAll(0xFF203040u);
  EXPECT_EQ(DrawAndCompare(style, "styles_human_dead.tga"), "");
}

TEST_F(DrawStylesGolden, TheDissolveHalfWayFromAHitOnTheHead) {
  ParticuleDraw style;
  perso.flags |= kPersoFlagDead;
  perso.lastHitPoint = Vec3{0, -9, 40};
  style.StartDissolve(&perso);
  style.dissolving = 1;
  style.dissolveDuration = 1.5f;
  perso.deadBodyTime = 0.75f;
  EXPECT_EQ(DrawAndCompare(style, "styles_dissolve_half.tga"), "");
}

// Frames of 1/30 s from the death to half way through the dissolve: the
// dust rising from the front, drawn with the body.
TEST_F(DrawStylesGolden, TheBodyHalfDissolvedIntoDust) {
  FXListRegistry lists;
  FXListRegistry* savedLists = FXListRegistryInstance;
  FXListRegistryInstance = &lists;
  lists.AddList(new ParticulesFXList);
  platform::SRand(52);
  {
    ParticuleDraw style;
    perso.flags |= kPersoFlagDead;
    perso.lastHitPoint = Vec3{0, -9, 40};
    const float dt = 1.0f / 30.0f;
    int32_t frame = 0;
    for (float bodyTime = 1.5f; bodyTime > 0.75f; bodyTime -= dt) {
      ++frame;
      FrameNumber = frame;
      perso.deadBodyTime = bodyTime;
      rig.ClearAll(0xFF203040u);
      Device3D* dev = &rig.device();
      GlobalVertexBatch.Reset();
      ResetRenderLists();
      GlobalMaterialStates.BeginFrame();
      dev->BeginScene();
      lists.UpdateAll(frame, dt);
      style.Draw(&perso, dt, uint32_t(frame));
      lists.DrawAll(frame, dt, "XX");
      GlobalMeshRenderer.FlushDeferredPolygons();
      GlobalVertexBatch.Flush();
      dev->EndScene();
      lists.PurgeAll(frame, dt);
    }
    ASSERT_NE(style.LiveDust(), nullptr);
    EXPECT_GT(style.dust->CountParticles(), 0);
    EXPECT_EQ(Compare("styles_dissolve_dust.tga"), "");
  }
  lists.DestroyAll();
  GlobalMeshRenderer.effectView = nullptr;
  FXListRegistryInstance = savedLists;
}

TEST_F(DrawStylesGolden, TheHeroWithHisWeaponInHand) {
  TestMeshBuilder b;
  Quad(b, 4.0f, -1.0f, 9.0f, 0.5f, 39);  // a barrel held out at the right hand
  Quad(b, 4.0f, 0.5f, 5.0f, 2.5f, 39);   // and its grip
  CompiledMesh gun = b.Build();
  gun.flags |= kMeshHasLitVertices;
  gun.materialFaceCounts = {uint16_t(gun.faceCount)};
  gun.materialGroupCount = 1;
  Material steel;
  steel.diffuse = steel.ambient = Vec4{0.3f, 0.3f, 0.35f, 1.0f};
  gun.materials = {&steel};
  WeaponDef& colt = WeaponDefTable[0];
  colt.model.nodes.push_back(std::make_unique<MeshNode>(&colt.model.frame, Vec3{0, 0, 0}, Quaternion{0, 0, 0, 1}, 1.0f));
  colt.model.nodes[0]->mesh = &gun;
  colt.loaded = 1;
  perso.currentWeapon = 0;
  HeroDraw style;
  EXPECT_EQ(DrawAndCompare(style, "styles_hero_weapon.tga"), "");
  colt.model.nodes.clear();
  colt.loaded = 0;
}

// Running to the right, 0.6 units a frame: the copies trail to the left.
TEST_F(DrawStylesGolden, ARunningBlurCharacterAndItsCopies) {
  FxPolygonPool pool;
  MaterialCache cache;
  FxPolygonPool* savedPool = FxPolygonPoolInstance;
  MaterialCache* savedCache = MaterialCacheInstance;
  FxPolygonPoolInstance = &pool;
  MaterialCacheInstance = &cache;
  {
    TrailDraw style;
    FrameSetPosition(&perso.model.frame, WorldFrame(), Vec3{-8, 0, 0});
    for (uint32_t frame = 1; frame <= 20; ++frame) {
      FrameTranslate(&perso.model.frame, WorldFrame(), Vec3{0.6f, 0, 0});
      rig.ClearAll(0xFF203040u);
      DrawFrame(style, frame);
    }
    rig.ClearAll(0xFF203040u);
    FrameTranslate(&perso.model.frame, WorldFrame(), Vec3{0.6f, 0, 0});
    EXPECT_EQ(DrawAndCompare(style, "styles_blur_running.tga", 21), "");
  }
  ResetRenderLists();
  GlobalMeshRenderer.effectView = nullptr;
  pool.FreeAll();
  cache.Clear();
  FxPolygonPoolInstance = savedPool;
  MaterialCacheInstance = savedCache;
}

}  // namespace
