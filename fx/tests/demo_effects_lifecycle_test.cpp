// The demo's own effect definitions (demo/tables/gens/SFX/) through the
// whole life of the effect system, in the sanitizer build: start-up reads
// them into the 27 managers, each level makes the 13 lists, every
// definition is started and runs some frames, a level change in the middle
// of it all and the end of the game leave no emitter, list, store or
// particle behind (the leak check at exit sees the rest).
#include "fx/fx_list_registry.h"
#include "fx/fx_managers.h"
#include "fx/gen_manager_list.h"
#include "fx/hit_tables.h"
#include "fx/mesh_to_dust.h"
#include "fx/particle_system.h"
#include "math/frame.h"
#include "resources/scene/compiled_mesh.h"
#include "platform/platform.h"
#include "render/mesh_renderer.h"
#include "render/render_services.h"
#include "render/tests/test_mesh_builder.h"
#include "tools/testing/test_dir.h"
#include "view/view_services.h"
#include "weapons/world_objects.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr float kLifecycleStep = 1.0f / 30.0f;

class DemoEffectsLifecycle : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string source = platform::GetEnv("KVX_DEMO_SFX_DIR");
    ASSERT_FALSE(source.empty()) << "KVX_DEMO_SFX_DIR names the demo's effect files";
    for (const auto& entry : std::filesystem::directory_iterator(source))
      dir_.Write("DATAS/GENs/SFX/" + entry.path().filename().string(), ReadFileBytes(entry.path().string()));
    view_ = GameView();
    savedView_ = CurrentViewProjection;
    CurrentViewProjection = &view_;
    savedList_ = GenManagerList;
    savedRegistry_ = FXListRegistryInstance;
    savedReplay_ = FxReplayListInstance;
    GenManagerList = &managers_;
    FXListRegistryInstance = nullptr;
    FxReplayListInstance = &replay_;
    ResetRenderLists(GlobalMeshRenderer);
  }
  void TearDown() override {
    FreeAllGenManagers();
    managers_.Release();
    GenManagerList = savedList_;
    FXListRegistryInstance = savedRegistry_;
    FxReplayListInstance = savedReplay_;
    CurrentViewProjection = savedView_;
    ResetRenderLists(GlobalMeshRenderer);
    GlobalMeshRenderer.effectView = nullptr;
  }
  // Starts every definition of every manager once, 200 units ahead of the
  // view, with the pass codes of a zone and of every pass.
  static int StartEverything() {
    int started = 0;
    for (FXGenManager* m = GenManagerList->managerHead; m; m = m->next)
      for (FXGenerator* g = m->head; g; g = g->next) {
        FXSpawnInfo spawn;
        spawn.position = Vec3{float(started % 7) * 10.0f - 30.0f, -20.0f, 200.0f};
        spawn.normal = Vec3{0.0f, 0.0f, -1.0f};
        spawn.shotDirection = Vec3{0.0f, 0.0f, 1.0f};
        spawn.bounceDirection = Vec3{0.0f, -0.5f, -1.0f};
        spawn.passCode = started % 2 ? "XX" : "AB";
        g->Generate(&spawn);
        ++started;
      }
    return started;
  }
  // Frames as the game draws them: the lists' update, a zone pass and the
  // "XX" pass (each with its emitter step), the purge.
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      ++FrameNumber;
      FXListRegistryInstance->UpdateAll(FrameNumber, kLifecycleStep);
      DrawAllFXForPass("AB");
      DrawAllFXForPass("XX");
      FXListRegistryInstance->PurgeAll(FrameNumber, kLifecycleStep);
      ResetRenderLists(GlobalMeshRenderer);
    }
  }

  TempGameDir dir_;
  ViewProjection view_;
  GenManagerListRecord managers_;
  FxReplayList replay_;

 private:
  ViewProjection* savedView_ = nullptr;
  GenManagerListRecord* savedList_ = nullptr;
  FXListRegistry* savedRegistry_ = nullptr;
  FxReplayList* savedReplay_ = nullptr;
};

TEST_F(DemoEffectsLifecycle, EveryDemoEffectStartedThenALevelChangeAndTheEndLeaveNothing) {
  InitAllGenManagers();
  EXPECT_EQ(managers_.managerCount, kEffectManagerCount);
  int definitions = 0;
  for (FXGenManager* m = managers_.managerHead; m; m = m->next) definitions += m->count;
  EXPECT_GT(definitions, 40) << "the demo's files were not read";

  for (int level = 0; level < 2; ++level) {
    CreateFXLists(level);  // the level change drops what the last one left running
    ASSERT_NE(FXListRegistryInstance, nullptr);
    EXPECT_EQ(FXListRegistryInstance->count, kEffectListCount);
    EXPECT_EQ(managers_.emitterCount, 0);
    EXPECT_EQ(FXListRegistryInstance->storeCount, 0);
    EXPECT_EQ(ParticlesInUse(), 0);
    EXPECT_GE(StartEverything(), definitions);
    // A body crumbling to dust as the level ends.
    auto* dust = new MeshToPoussiere("AB");
    ParticulesFXList::Find()->AddSystem(dust);
    CompiledMesh strip;
    std::vector<Vec3> positions;
    std::vector<float> values;
    for (int i = 0; i < 22; ++i) {
      positions.push_back(Vec3{float(i), -20.0f, 200.0f});
      values.push_back(float(i) / 30.0f);
    }
    for (int f = 0; f < 20; ++f)
      for (int k = 0; k < 3; ++k) strip.indices.push_back(uint16_t(f + k));
    strip.faceCount = 20;
    strip.vertexCount = uint32_t(positions.size());
    std::vector<uint8_t> faceFlags(20, 1);
    dust->EmitFromMesh(FrameNumber + 1, strip, positions, values, faceFlags, 10.0f, 0.0f);
    EXPECT_GT(dust->CountParticles(), 0);
    Frames(10);
    EXPECT_GT(managers_.emitterCount + ParticlesInUse(), 0) << "nothing ran";
  }
  FreeAllGenManagers();  // the end of the game
  EXPECT_EQ(FXListRegistryInstance, nullptr);
  EXPECT_EQ(managers_.emitterCount, 0);
  EXPECT_EQ(ParticlesInUse(), 0);
  managers_.Release();
  EXPECT_EQ(managers_.managerCount, 0);
  EXPECT_EQ(managers_.managerHead, nullptr);
}

}  // namespace
