// Particles on the real OpenGL device headless, read back and compared with
// committed pictures (tests/goldens/), the random stream seeded and every
// frame 1/30 s: a spray of each system kind one second after it started
// (blood, water, rain, smoke, sparkle, fire, blood rain, left to right),
// and rain streaks falling past, seen from the side.
#include "fx/fx_list_registry.h"
#include "fx/gen_manager_list.h"
#include "fx/particle_definitions.h"
#include "fx/particle_kinds.h"
#include "fx/particle_sprays.h"
#include "fx/particle_system.h"
#include "platform/random.h"
#include "render/material_states.h"
#include "render/mesh_renderer.h"
#include "render/vertex_batch.h"
#include "shell/directx/directx_lists.h"
#include "shell/directx/tests/device_test_fixture.h"
#include "shell/directx/tests/game_display_loan.h"
#include "tools/testing/golden_files.h"
#include "view/projection/view_projection.h"
#include "view/view_services.h"

#include <gtest/gtest.h>

#include <string>

using namespace devicetest;

namespace {

// 160 by 120 keeps the 4:3 shape passed to SetFov below. The device, the clip rectangle, the
// centre and the pictures compared all take their size from here, so another size needs new
// goldens.
constexpr uint32_t kWidth = 160, kHeight = 120;
constexpr float kDt = 1.0f / 30.0f;
constexpr uint32_t kBackground = 0xFF203040u;

// The fixture lends its own device, view, manager list and effect list to the globals that the
// effects code reads, then puts back the saved lists. A test fills the lists, runs Frame to
// advance and perhaps draw them, and calls Compare once on the last picture drawn.
class ParticleGolden : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    ASSERT_TRUE(rig.Open(kWidth, kHeight, 32, true, &why)) << why;
    LendRigDevice(rig, record);
    GlobalMaterialStates.InitDeviceStates();
    rig.ClearAll(kBackground);
    GlobalVertexBatch.Reset();
    GlobalMeshRenderer.batch = &GlobalVertexBatch;
    GlobalMeshRenderer.materialStates = &GlobalMaterialStates;
    view.SetFov(kDefaultFieldOfView, kWidth, kHeight, 4, 3);
    ScreenRect clip;
    // The clip corners are pixel positions, so the right and bottom edges are 159 and 119.
    view.SetClipRect(*ScreenRectSet(&clip, 0, 0, kWidth - 1, kHeight - 1));
    view.SetCentre(kWidth / 2.0f, kHeight / 2.0f);
    view.SetNear(1.0f);
    view.SetFar(1000.0f);
    CurrentViewProjection = &view;
    savedManagers = GenManagerList;
    GenManagerList = &managers;
    particles = new ParticuleGenManager;
    managers.AddManager(particles);
    sprays = new ParticuleSprayGenManager;
    managers.AddManager(sprays);
    savedLists = FXListRegistryInstance;
    FXListRegistryInstance = &lists;
    list = new ParticulesFXList;
    lists.AddList(list);
    // Seeded last, so whatever the set-up drew from the stream cannot shift the numbers a test
    // sees.
    platform::SRand(52);
  }
  // Emitters hold pointers to systems in the lists and come from generators in the managers, so
  // they go first, then the lists, then the managers. Only afterwards do the globals get their
  // former values back.
  void TearDown() override {
    managers.FreeEmitters();
    lists.DestroyAll();
    managers.Release();
    GenManagerList = savedManagers;
    FXListRegistryInstance = savedLists;
    ResetRenderLists();
    GlobalMeshRenderer.effectView = nullptr;
    CurrentViewProjection = nullptr;
    GlobalVertexBatch.Reset();
    GlobalMaterialStates = MaterialStateManager{};
    EndRigDeviceLoan();
  }
  // One frame: the emitters, the systems, and the picture when `draw`.
  void Frame(bool draw) {
    // Each frame needs a new number, because an emitter updated twice with the same number emits
    // only once.
    ++frame;
    lists.UpdateAll(frame, kDt);
    // Emitters step after the systems have updated, so a particle born in this frame is drawn
    // where it was spawned and first advances in the next one.
    managers.StepEmitters(frame, kDt, "XX");
    if (draw) {
      Device3D* dev = &rig.device();
      GlobalVertexBatch.Reset();
      ResetRenderLists();
      GlobalMaterialStates.BeginFrame();
      dev->BeginScene();
      lists.DrawAll(frame, kDt, "XX");
      // Drawing a system only queues its translucent polygons. This flush turns the queue into
      // batch content and the batch flush hands that to the device, so both must come in this
      // order and before EndScene.
      GlobalMeshRenderer.FlushDeferredPolygons();
      GlobalVertexBatch.Flush();
      dev->EndScene();
    } else {
      // Undrawn frames still go through DrawAll, but what it queued is thrown away so that it
      // cannot pile up and appear in the frame that is drawn.
      lists.DrawAll(frame, kDt, "XX");
      ResetRenderLists();
    }
    lists.PurgeAll(frame, kDt);
  }
  std::string Compare(const std::string& golden) {
    rig.ReadBack();
    GoldenPicture picture;
    picture.width = kWidth;
    picture.height = kHeight;
    // Rows run from the top, and each pixel is packed as 0xRRGGBB with alpha dropped: r 0x20, g
    // 0x30, b 0x40 gives 0x203040.
    for (uint32_t y = 0; y < kHeight; ++y)
      for (uint32_t x = 0; x < kWidth; ++x) {
        const Rgba c = rig.Pixel(x, y);
        picture.rgb.push_back(uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | uint32_t(c.b));
      }
    return CheckGoldenPicture("fx/tests/goldens/" + golden, picture);
  }
  // A particle definition: colours from begin to end, size, life.
  ParticuleGenerator* Definition(const std::string& name, Vec4 begin, Vec4 end, float size, float life) {
    auto* d = static_cast<ParticuleGenerator*>(particles->GetOrCreate(name));
    d->textures = {"DOT.TGA"};
    d->textureCount = 1;
    d->colourBeginMin = begin;
    d->colourEndMin = end;
    // An EffectRange is a least value and a width added to it by a random draw, so a width of 0
    // makes the value the same for each particle.
    d->sizeBegin = EffectRange{size, 0.0f};
    d->sizeEnd = EffectRange{size * 1.5f, 0.0f};
    // A life of 1.2 s becomes 0.6 s of staying and 0.6 s of disappearing.
    d->stayTime = EffectRange{life * 0.5f, 0.0f};
    d->disappearTime = EffectRange{life * 0.5f, 0.0f};
    d->dirVariance = 0.6f;
    return d;
  }

  // Members are destroyed in reverse order, so the device, declared first, outlives the others.
  DeviceRig rig;
  Zentrik::Direct3DDeviceRecord record;
  ViewProjection view;
  GenManagerListRecord managers;
  GenManagerListRecord* savedManagers = nullptr;
  ParticuleGenManager* particles = nullptr;
  ParticuleSprayGenManager* sprays = nullptr;
  FXListRegistry lists;
  FXListRegistry* savedLists = nullptr;
  ParticulesFXList* list = nullptr;
  int32_t frame = 0;
};

TEST_F(ParticleGolden, EachKindOneSecondAfterItsSprayStarted) {
  struct Kind {
    int type;
    Vec4 begin, end;
    float size, gravity, speed;
  };
  // The y axis points down, so positive gravity pulls towards the ground and the negative values
  // let smoke and fire rise. The row's place in the table sets its column in the picture and its
  // share of the random stream, so reordering changes the golden.
  const Kind kinds[] = {
      {0, {0.7f, 0.05f, 0.0f, 1.0f}, {0.4f, 0.0f, 0.0f, 0.6f}, 3.0f, 300.0f, 90.0f},     // blood
      {2, {0.7f, 0.8f, 1.0f, 0.9f}, {0.7f, 0.8f, 1.0f, 0.3f}, 3.0f, 300.0f, 90.0f},      // water
      {3, {0.6f, 0.7f, 0.9f, 0.8f}, {0.6f, 0.7f, 0.9f, 0.6f}, 0.6f, 300.0f, 110.0f},     // rain
      {4, {0.5f, 0.5f, 0.5f, 0.6f}, {0.3f, 0.3f, 0.3f, 0.0f}, 6.0f, -20.0f, 25.0f},      // smoke
      {5, {1.0f, 0.9f, 0.5f, 1.0f}, {1.0f, 0.4f, 0.1f, 0.0f}, 2.0f, 200.0f, 100.0f},     // sparkle
      {6, {1.0f, 0.7f, 0.2f, 1.0f}, {0.8f, 0.1f, 0.0f, 0.0f}, 5.0f, -60.0f, 30.0f},      // fire
      {7, {0.6f, 0.0f, 0.0f, 1.0f}, {0.4f, 0.0f, 0.0f, 0.7f}, 0.8f, 300.0f, 110.0f},     // blood rain
  };
  int i = 0;
  for (const Kind& k : kinds) {
    ParticuleGenerator* d = Definition("P" + std::to_string(i), k.begin, k.end, k.size, 1.2f);
    auto* s = static_cast<ParticuleSprayGenerator*>(sprays->GetOrCreate("S" + std::to_string(i)));
    s->particleDefs = {d};
    s->systemType = k.type;
    s->gravity = Vec3{0.0f, k.gravity, 0.0f};
    // Speeds spread over 30 percent above the least: blood leaves at 90 to 117.
    s->speed = EffectRange{k.speed, k.speed * 0.3f};
    s->rate = EffectRange{40.0f, 0.0f};
    s->emissionTime = EffectRange{2.0f, 0.0f};
    // Rain kinds 3 and 7 take this as the length ratio of their streaks.
    s->sizeRatio = 6.0f;
    FXSpawnInfo at;
    // The seven sprays stand 20 apart, from x = -60 to x = 60.
    at.position = Vec3{-60.0f + 20.0f * float(i), 25.0f, 150.0f};
    at.normal = Vec3{0.0f, -1.0f, 0.0f};  // up
    s->Generate(&at);
    ++i;
  }
  // 29 undrawn frames and one drawn make 30 steps of 1/30 s. Emission lasts 2 s, so the sprays are
  // still running when the picture is taken.
  for (int f = 0; f < 29; ++f) Frame(false);
  Frame(true);
  EXPECT_EQ(Compare("particles_kinds_1s.tga"), "");
}

TEST_F(ParticleGolden, RainStreaksSeenFromTheSide) {
  // The system is made without a spray, so the streak ratio and gravity a spray would supply are
  // set by hand.
  PartSys* rain = ReuseOrMakePartSys(3, "XX");
  ASSERT_NE(rain, nullptr);
  static_cast<StreakPartSys*>(rain)->streakRatio = 10.0f;
  rain->gravity = Vec3{0.0f, 0.0f, 0.0f};
  list->AddSystem(rain);
  rain->AddPool(list->GetPool(nullptr, 0));
  for (int n = 0; n < 40; ++n) {
    Particle* p = rain->pools->NewParticle();
    // The multipliers share no factor with 80 or 60, so the 40 streaks get different heights and
    // depths without using the random stream. For n = 3: x = -59.5, y = -40 + 31 = -9, z = 120 +
    // 39 = 159.
    p->position = Vec3{-70.0f + 3.5f * float(n), -40.0f + float((n * 37) % 80), 120.0f + float((n * 53) % 60)};
    p->velocity = Vec3{15.0f, 300.0f, 0.0f};  // falling, a little wind
    p->acceleration = Vec3{0.0f, 0.0f, 0.0f};
    p->colour = Vec4{0.7f, 0.8f, 1.0f, 0.8f};
    p->colourSpeed = Vec4{0.0f, 0.0f, 0.0f, 0.0f};
    p->size = 0.5f;
    p->sizeSpeed = p->rotation = p->rotationSpeed = 0.0f;
    p->zOffset = 0.0f;
    p->mass = 1.0f;
    p->appear = p->appearTotal = 0.0f;
    p->stay = 10.0f;
    // The remaining and total fade times are equal, so the streak has not begun to fade.
    p->disappear = p->disappearTotal = 1.0f;
  }
  Frame(true);
  EXPECT_EQ(Compare("particles_rain_side.tga"), "");
}

}  // namespace
