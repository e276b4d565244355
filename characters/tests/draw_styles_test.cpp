// The draw styles on the fake device: the shared sequence (body, what is
// held, the overlay, the target marker), a human's dead body kept while in
// view, the invisible style, the bomb that explodes once, the dissolve
// from the last hit point; the object point map answers as an empty map;
// groups are found by two letters.
#include "characters/code_groups.h"
#include "characters/draw_styles.h"
#include "characters/object_point_map.h"
#include "characters/perso.h"
#include "characters/perso_burn_state.h"
#include "characters/tests/two_triangle_character.h"
#include "fx/fx_list_registry.h"
#include "fx/gen_manager_list.h"
#include "fx/mesh_to_dust.h"
#include "fx/particle_system.h"
#include "platform/fake/fake_display.h"
#include "platform/fake/fake_platform.h"
#include "render/material.h"
#include "render/material_states.h"
#include "render/mesh_renderer.h"
#include "render/vertex_batch.h"
#include "image/texture/texture_manager.h"
#include "render/scene_passes.h"
#include "render/fx_polygon_pool.h"
#include "render/material_cache.h"
#include "resources/level/weapon_defs.h"
#include "shell/directx/directx_lists.h"
#include "shell/directx/tests/device_test_support.h"
#include "view/camera_tables.h"
#include "view/view_services.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cmath>
#include <memory>
#include <string>

namespace {

class PlainDrawStyle : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::fake::Reset();
    std::string why;
    ASSERT_TRUE(rig_.Open(640, 480, 32, true, &why, &platform::fake::Use())) << why;
    Zentrik::D3DDeviceObject = &rig_.device();
    platform::fake::ResetDisplay();
    GlobalVertexBatch.Reset();
    GlobalMeshRenderer.batch = &GlobalVertexBatch;
    GlobalMeshRenderer.materialStates = &GlobalMaterialStates;
    view_ = GameView();
  }
  void TearDown() override {
    ResetRenderLists(GlobalMeshRenderer);
    GlobalVertexBatch.Reset();
    CurrentViewProjection = nullptr;
    Zentrik::D3DDeviceObject = nullptr;
  }
  devicetest::DeviceRig rig_;
  ViewProjection view_;
  // A skeleton of one node at the origin, the skin two triangles ahead.
  TwoTriangleCharacter character_;
  CompiledMesh& skin_ = character_.skin;
  Material& material_ = character_.material;
  Perso& perso_ = character_.perso;
};

TEST_F(PlainDrawStyle, DrawsTheSkinInTheCurrentView) {
  HumanDraw style;
  style.Draw(&perso_, 0.02f, 1);  // no current view: nothing
  EXPECT_TRUE(platform::fake::DrawCalls().empty());
  CurrentViewProjection = &view_;
  perso_.secondModel.nodes[1]->mesh = nullptr;  // no skin: nothing
  style.Draw(&perso_, 0.02f, 1);
  EXPECT_TRUE(platform::fake::DrawCalls().empty());
  perso_.secondModel.nodes[1]->mesh = &skin_;
  style.Draw(&perso_, 0.02f, 1);
  ASSERT_EQ(platform::fake::DrawCalls().size(), 1u);
  EXPECT_EQ(platform::fake::DrawCalls()[0].vertices.size(), 6u);
  style.Draw(nullptr, 0.02f, 2);
  UpdatePersoBodyState(nullptr, &perso_, 0.02f, 2);  // no body state: nothing
}

TEST_F(PlainDrawStyle, EveryTagHasItsStyle) {
  for (DrawStyleKind kind : {DrawStyleKind::kCorvan, DrawStyleKind::kBlur, DrawStyleKind::kHuman,
                             DrawStyleKind::kPredator, DrawStyleKind::kInvisible, DrawStyleKind::kHBomb,
                             DrawStyleKind::kParticleDissolve}) {
    std::unique_ptr<RazoveDraw> style(NewDrawStyle(kind));
    EXPECT_EQ(style->kind, kind);
    EXPECT_EQ(style->GetSelf(), style.get());
  }
}

// The number of draws each style makes of a living character, with an
// environment material and the hero's weapon in the hand.
TEST_F(PlainDrawStyle, TheSequenceDrawsBodyHeldAndOverlay) {
  CurrentViewProjection = &view_;
  WeaponDefTable[2].loaded = 1;
  WeaponDefTable[2].model.nodes.push_back(
      std::make_unique<MeshNode>(&WeaponDefTable[2].model.frame, Vec3{0, 0, 0}, Quaternion{0, 0, 0, 1}, 1.0f));
  WeaponDefTable[2].model.nodes[0]->mesh = &skin_;
  Material env;
  env.diffuse = Vec4{1, 1, 1, 1};
  struct Case {
    DrawStyleKind kind;
    bool env;
    size_t draws;
  };
  const Case cases[] = {{DrawStyleKind::kHuman, false, 1},     {DrawStyleKind::kHuman, true, 2},
                        {DrawStyleKind::kCorvan, false, 2},    {DrawStyleKind::kCorvan, true, 3},
                        {DrawStyleKind::kInvisible, false, 0}, {DrawStyleKind::kInvisible, true, 1},
                        {DrawStyleKind::kHBomb, false, 1},     {DrawStyleKind::kParticleDissolve, false, 1}};
  perso_.currentWeapon = 2;
  for (const Case& c : cases) {
    platform::fake::ResetDisplay();
    perso_.envMaterial = c.env ? &env : nullptr;
    std::unique_ptr<RazoveDraw> style(NewDrawStyle(c.kind));
    style->Draw(&perso_, 0.02f, 1);
    EXPECT_EQ(platform::fake::DrawCalls().size(), c.draws) << int(c.kind) << " " << c.env;
  }
  perso_.envMaterial = nullptr;
  WeaponDefTable[2].model.nodes.clear();
  WeaponDefTable[2].loaded = 0;
}

TEST_F(PlainDrawStyle, AHumanBodyIsKeptWhileDrawnAndABombExplodesOnce) {
  CurrentViewProjection = &view_;
  HumanDraw human;
  perso_.flags |= kPersoFlagDead;
  perso_.deadBodyTime = 3.0f;
  human.Draw(&perso_, 0.02f, 1);
  EXPECT_FLOAT_EQ(perso_.deadBodyTime, 10.0f);  // in view: back to 10 s each frame

  // The explosion's effect, noted by a stand-in of its kind.
  struct Explosion : FXGenerator {
    using FXGenerator::FXGenerator;
    FXGenerator* GetObject() override { return this; }
    const char* GetClassName() const override { return "ActionPointFXGenerator"; }
    void Generate(FXSpawnInfo* info) override {
      ++starts;
      spawn = *info;
    }
    int starts = 0;
    FXSpawnInfo spawn;
  };
  struct Explosions : FXGenManager {
    Explosions() : FXGenManager("ActionPointFXGenManager") {}
    FXGenerator* CreateGenerator(const std::string& n) override { return new Explosion(n); }
  };
  GenManagerListRecord managers;
  FXListRegistry lists;
  GenManagerListRecord* savedManagers = GenManagerList;
  FXListRegistry* savedLists = FXListRegistryInstance;
  GenManagerList = &managers;
  FXListRegistryInstance = &lists;
  auto* kind = new Explosions;
  managers.AddManager(kind);
  auto* effect = static_cast<Explosion*>(kind->GetOrCreate("HUMANEXPLOSION"));
  std::strcpy(perso_.zoneCode, "R3");
  std::strcpy(perso_.instanceName, "BOMBER");

  HBombDraw bomb;
  platform::fake::ResetDisplay();
  for (uint32_t frame = 1; frame <= 5; ++frame) {
    bomb.Draw(&perso_, 0.02f, frame);
    perso_.deadBodyTime -= 0.02f;
  }
  EXPECT_EQ(bomb.explosions, 1);
  EXPECT_EQ(effect->starts, 1);
  EXPECT_EQ(effect->spawn.passCode, "R3");
  EXPECT_EQ(effect->spawn.secondCode, "  ");
  EXPECT_EQ(effect->spawn.name, "BOMBER");
  EXPECT_FLOAT_EQ(effect->spawn.power, 1.0f);
  GenManagerList = savedManagers;
  FXListRegistryInstance = savedLists;
  std::strcpy(perso_.zoneCode, "XX");
  EXPECT_NEAR(perso_.deadBodyTime, 1.5f - 0.1f, 1e-5f);
  EXPECT_TRUE(platform::fake::DrawCalls().empty());
  perso_.flags &= ~kPersoFlagDead;
}

// The skin's first vertex is the hit point; the other lie 1, 2, 3, 4 and 5
// units from it (ratios 0, 0.2 .. 1).
TEST_F(PlainDrawStyle, TheDissolveSweepsOutFromTheLastHitIn1_5s) {
  CurrentViewProjection = &view_;
  for (uint32_t i = 0; i < skin_.vertexCount; ++i) skin_.vertices[i] = Vec3{float(i), 0, 16};
  perso_.lastHitPoint = Vec3{0, 0, 16};
  perso_.flags |= kPersoFlagDead | kPersoFlagDrawn;
  ParticuleDraw style;
  style.Draw(&perso_, 0.02f, 1);
  EXPECT_EQ(style.dissolving, 1);
  EXPECT_TRUE(perso_.flags & kPersoFlagLying);
  EXPECT_FLOAT_EQ(perso_.deadBodyTime, 1.5f);
  struct Case {
    float bodyTime;
    uint32_t alpha[6];  // by vertex
  };
  // p = 0.5: the front lies between 0.5 and 0.55; p = 0.8: 0.8 to 0.88.
  const Case cases[] = {{0.75f, {0, 0, 0, 255, 255, 255}}, {0.3f, {0, 0, 0, 0, 0, 255}}};
  for (const Case& c : cases) {
    perso_.deadBodyTime = c.bodyTime;
    style.Draw(&perso_, 0.02f, 2);
    for (size_t j = 0; j < style.colours.size(); ++j)
      EXPECT_EQ(style.colours[j] >> 24, c.alpha[skin_.litVertexVertex[j]]) << c.bodyTime << " vertex " << j;
  }
  EXPECT_EQ(skin_.materials[0], &material_);  // the mesh's own materials are back
  perso_.deadBodyTime = 0.0f;
  style.Draw(&perso_, 0.02f, 3);
  EXPECT_FALSE(perso_.flags & kPersoFlagDrawn);  // gone once the front has passed
  perso_.flags = 0;
}

// The dust of the dissolve: made on the character's zone in the
// "Particules FX" list, fed from the front each frame, let die when the
// body is gone, and never touched once the list was destroyed (a level
// change while the body dissolves).
TEST_F(PlainDrawStyle, TheDissolveRaisesDustThatTheListOwns) {
  CurrentViewProjection = &view_;
  FXListRegistry* savedLists = FXListRegistryInstance;
  for (int levelChange = 0; levelChange < 2; ++levelChange) {
    FXListRegistryInstance = new FXListRegistry;
    auto* list = new ParticulesFXList;
    FXListRegistryInstance->AddList(list);
    perso_.lastHitPoint = Vec3{-1, -1, 16};
    perso_.flags = kPersoFlagDead | kPersoFlagDrawn;
    perso_.zoneCode[0] = 'B';
    perso_.zoneCode[1] = 'C';
    {
      ParticuleDraw style;
      FrameNumber = 1;
      style.Draw(&perso_, 0.02f, 1);
      ASSERT_NE(style.LiveDust(), nullptr);
      EXPECT_EQ(list->live, style.dust);
      EXPECT_STREQ(style.dust->passCode, "BC");
      EXPECT_EQ(style.dust->flags & kPartSysInfinite, kPartSysInfinite);
      int frame = 2;
      for (const float bodyTime : {1.2f, 0.9f, 0.75f}) {
        perso_.deadBodyTime = bodyTime;
        FrameNumber = frame;
        style.Draw(&perso_, 0.02f, uint32_t(frame));
        list->Update(frame, 0.02f);
        list->PurgeDead(frame, 0.02f);
        ++frame;
      }
      EXPECT_GT(style.dust->CountParticles(), 0);
      EXPECT_EQ(ParticlesInUse(), style.dust->CountParticles());
      style.PrintStyleState();
      if (levelChange) {
        delete FXListRegistryInstance;  // the list and its systems go
        FXListRegistryInstance = nullptr;
        EXPECT_EQ(ParticlesInUse(), 0);
        EXPECT_EQ(style.LiveDust(), nullptr);
        perso_.deadBodyTime = 0.3f;
        style.Draw(&perso_, 0.02f, uint32_t(frame));  // the rest of the dissolve, without dust
        style.PrintStyleState();
        continue;  // the style goes without touching it
      }
      perso_.deadBodyTime = 0.0f;
      style.Draw(&perso_, 0.02f, uint32_t(frame));
      EXPECT_EQ(style.dust->flags & kPartSysInfinite, 0u);  // gone with its last particle
      for (int i = 0; i < 100 && list->liveCount > 0; ++i) {
        list->Update(frame + i, 0.05f);
        list->PurgeDead(frame + i, 0.05f);
      }
      EXPECT_EQ(list->liveCount, 0);
      EXPECT_EQ(style.LiveDust(), nullptr);
      EXPECT_EQ(ParticlesInUse(), 0);
    }
    delete FXListRegistryInstance;
    FXListRegistryInstance = nullptr;
  }
  FXListRegistryInstance = savedLists;
  perso_.flags = 0;
}

// How far the copies drawn in a frame lie from the body (screen units): the
// largest distance of a copy's vertex from the nearest vertex of the body,
// which is the first draw of the frame.
float CopyLag() {
  const auto& calls = platform::fake::DrawCalls();
  float lag = 0.0f;
  for (size_t c = 1; c < calls.size(); ++c)
    for (const platform::TLVertex& v : calls[c].vertices) {
      float nearest = 1e9f;
      for (const platform::TLVertex& b : calls[0].vertices) nearest = std::min(nearest, std::hypot(v.x - b.x, v.y - b.y));
      lag = std::max(lag, nearest);
    }
  return lag;
}

// A BLUR character over one second of frames of 0.02 s: a copy every 0.08 s
// fading over 0.3 s leaves three or four behind it; running they lag behind
// the body, standing still they coincide with it.
TEST_F(PlainDrawStyle, ATrailOfAboutFourCopiesThatCoincideStandingStill) {
  CurrentViewProjection = &view_;
  FxPolygonPool pool;
  MaterialCache cache;
  FxPolygonPool* savedPool = FxPolygonPoolInstance;
  MaterialCache* savedCache = MaterialCacheInstance;
  FxPolygonPoolInstance = &pool;
  MaterialCacheInstance = &cache;
  {
    TrailDraw style;
    auto frame = [&](int n, float dx) {
      platform::fake::ResetDisplay();
      ResetRenderLists(GlobalMeshRenderer);
      FrameTranslate(&perso_.model.frame, WorldFrame(), Vec3{dx, 0, 0});
      style.Draw(&perso_, 0.02f, uint32_t(n));
      GlobalMeshRenderer.FlushDeferredPolygons();
    };
    for (int n = 1; n <= 50; ++n) {
      frame(n, 0.1f);
      if (n > 20) {
        EXPECT_GE(style.TrailLength(), 3) << n;
        EXPECT_LE(style.TrailLength(), 4) << n;
      }
    }
    EXPECT_GT(platform::fake::DrawCalls().size(), 1u);
    EXPECT_GT(CopyLag(), 1.0f);
    for (int n = 51; n <= 75; ++n) frame(n, 0.0f);
    EXPECT_GE(style.TrailLength(), 3);
    EXPECT_GT(platform::fake::DrawCalls().size(), 1u);
    EXPECT_LT(CopyLag(), 0.01f);
  }
  EXPECT_GT(pool.FreePolygonCount(3), 0);  // the copies' polygons went back
  pool.FreeAll();
  cache.Clear();
  FxPolygonPoolInstance = savedPool;
  MaterialCacheInstance = savedCache;
  ResetRenderLists(GlobalMeshRenderer);
}

// The PREDATOR pass on the fake device: registered while the style lives;
// the body shows nothing until its picture was rendered once, asks for the
// pass only in the frame after it was drawn, is drawn with that picture and
// is left out of its own pass.
TEST_F(PlainDrawStyle, APredatorShowsFromTheFrameAfterItsFirstPass) {
  CurrentViewProjection = &view_;
  TextureManager textures;
  ScenePassList passes;
  TextureManager* savedTextures = GlobalTextureManager;
  ScenePassList* savedPasses = ScenePassListInstance;
  GlobalTextureManager = &textures;
  ScenePassListInstance = &passes;
  Zentrik::DDrawObject = &rig_.driver();  // the picture's surface comes from it
  {
    PredatorDraw style;
    ASSERT_NE(style.texture, nullptr);
    ASSERT_EQ(passes.count, 1);
    EXPECT_EQ(passes.head->name, "Predator");
    EXPECT_EQ(style.WantsRender(1), 0);  // never drawn yet
    style.Draw(&perso_, 0.02f, 1);
    EXPECT_TRUE(platform::fake::DrawCalls().empty());  // no picture yet
    EXPECT_EQ(style.WantsRender(2), 1);
    EXPECT_EQ(style.WantsRender(3), 0);
    EXPECT_EQ(style.GetTarget(), style.texture);
    const ViewProjection& passView = style.GetCameraTemplate();
    EXPECT_EQ(passView.viewportWidth, 64);
    const int savedMainCamera = MainCameraIndex;
    MainCameraIndex = -1;  // monitor 0 shows no camera: the last view stays
    EXPECT_EQ(&style.GetCameraTemplate(), &passView);
    EXPECT_EQ(passView.viewportWidth, 64);
    MainCameraIndex = savedMainCamera;
    style.Draw(&perso_, 0.02f, 2);
    ASSERT_EQ(platform::fake::DrawCalls().size(), 1u);
    {
      // The body carries the pass picture, clamped, in white: the skin is
      // flat and faces the camera, so no normal bends the coordinates,
      // which spread the projected x (-1 .. 4) over 0 .. 1.
      const platform::fake::DrawRecord& body = platform::fake::DrawCalls()[0];
      ASSERT_NE(style.texture->surface.texture(), nullptr);
      EXPECT_EQ(body.textures[0], style.texture->surface.texture());
      EXPECT_EQ(body.stageStates[0][platform::TSS_ADDRESSU], platform::TADDRESS_CLAMP);
      EXPECT_EQ(body.stageStates[0][platform::TSS_ADDRESSV], platform::TADDRESS_CLAMP);
      ASSERT_EQ(body.vertices.size(), 6u);
      const float u[6] = {0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f}, v[6] = {0, 1, 0, 0, 1, 0};
      for (size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(body.vertices[k].diffuse, 0xFFFFFFFFu);
        EXPECT_NEAR(body.vertices[k].u0, u[k], 1e-5f) << k;
        EXPECT_NEAR(body.vertices[k].v0, v[k], 1e-5f) << k;
      }
    }
    passes.current = passes.head;  // its own pass is being rendered
    style.Draw(&perso_, 0.02f, 3);
    passes.current = nullptr;
    EXPECT_EQ(platform::fake::DrawCalls().size(), 1u);
  }
  EXPECT_EQ(passes.count, 0);
  Zentrik::DDrawObject = nullptr;  // the rig owns it
  GlobalTextureManager = savedTextures;
  ScenePassListInstance = savedPasses;
}

TEST(DrawStyleMaterials, CopiesOfOpaqueMaterialsBecomeTranslucent) {
  Material opaque, faded;
  opaque.diffuse = Vec4{1, 1, 1, 1};
  opaque.flags = 0x80006 | 0x1;
  faded.diffuse = Vec4{1, 1, 1, 0.5f};
  CompiledMesh mesh;
  mesh.materials = {&opaque, &faded};
  ParticuleDraw style;
  PooledArray<MaterialCopy> copies;
  style.Setup(copies, mesh);
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_EQ(copies[0].copy.flags, 0xA001u);
  EXPECT_EQ(copies[0].copy.diffuse.w, 0.0f);
  EXPECT_EQ(copies[0].copy.alphaReference, 0);
  EXPECT_EQ(copies[1].copy.diffuse.w, 0.5f);  // already see-through: kept
  UseMaterialCopies(copies, mesh);
  EXPECT_EQ(mesh.materials[0], &copies[0].copy);
  RestoreMaterials(copies, mesh);
  EXPECT_EQ(mesh.materials[0], &opaque);
  EXPECT_EQ(mesh.materials[1], &faded);
}

TEST_F(PlainDrawStyle, TheTargetMarkerRunsItsTimerDownWithoutAModel) {
  CurrentViewProjection = &view_;
  HumanDraw style;
  perso_.life = 50;
  perso_.targetMarkerTime = 0.05f;
  style.Draw(&perso_, 0.02f, 1);
  EXPECT_NEAR(perso_.targetMarkerTime, 0.03f, 1e-6f);
  EXPECT_EQ(platform::fake::DrawCalls().size(), 1u);  // the body only
  style.Draw(&perso_, 0.04f, 2);
  EXPECT_EQ(perso_.targetMarkerTime, 0.0f);
}

struct CodeGroup {
  std::string name;
  CodeGroup* next = nullptr;
};

TEST(CodeGroups, AGroupIsFoundByTheFirstTwoCharacters) {
  CodeGroup xx{"XX"}, abc{"ABC", &xx}, a{"A", &abc}, empty{"", &a};
  EXPECT_EQ(FindCodeGroup(&empty, "AB"), &abc);
  EXPECT_EQ(FindCodeGroup(&empty, "ABZ"), &abc);  // "AB" and "ABC" are one group
  EXPECT_EQ(FindCodeGroup(&empty, "XX"), &xx);
  EXPECT_EQ(FindCodeGroup(&empty, "A"), &a);
  EXPECT_EQ(FindCodeGroup(&empty, ""), &empty);
  EXPECT_EQ(FindCodeGroup(&empty, "YY"), nullptr);
  EXPECT_EQ(FindCodeGroup(&xx, "ab"), nullptr);  // compared exactly
  EXPECT_EQ(FindCodeGroup<CodeGroup>(nullptr, "AB"), nullptr);
  EXPECT_EQ(FindCodeGroup(&xx, nullptr), nullptr);
}

TEST(ObjectPointMapTest, AnEmptyMapAnswersUnitXAndNoColour) {
  ObjectPointMap map;
  EXPECT_EQ(map.GetPoint(12)->x, 1.0f);
  EXPECT_EQ(map.GetPoint(12)->y, 0.0f);
  EXPECT_EQ(*map.GetValue(12), 0);
}

}  // namespace
