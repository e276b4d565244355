// The effect system over a game of the demo: start-up makes the 27
// managers, each level the 13 lists; a level change throws away the live
// side of the level before (emitters, lists, object stores) and the exit
// leaves nothing.
#include "fx/fx_managers.h"
#include "math/frame.h"
#include "render/fx_polygon_store.h"
#include "resources/scene/compiled_mesh.h"
#include "script/level_script_data.h"
#include "script/level_scripts.h"
#include "shell/frame_state.h"
#include "shell/game/game_startup.h"
#include "shell/game/tests/demo_game_fixture.h"

#include <gtest/gtest.h>

namespace {

class EffectsDemo : public DemoGameTest {
 protected:
  void SetUp() override { StartDemoGame("KVX_GAME_DIR", ""); }
};

// An endless emitter of no kind, as an effect would leave running.
struct StrayEmitter : FXEmitter {
  StrayEmitter() { flags |= kEmitterInfiniteLife; }
  FXEmitter* GetObject() override { return this; }
  void Update(int32_t frameNumber, float, const char* pass) override { BeginUpdate(frameNumber, pass); }
};

TEST_F(EffectsDemo, ManagersForTheRunListsPerLevelNothingLeftAtTheEnd) {
  ASSERT_NE(GenManagerList, nullptr);
  EXPECT_EQ(GenManagerList->managerCount, kEffectManagerCount);
  ASSERT_NE(FXListRegistryInstance, nullptr);
  EXPECT_EQ(FXListRegistryInstance->count, kEffectListCount);
  EXPECT_STREQ(FXListRegistryInstance->first->GetName(), "SceneGlare FX");

  GenManagerList->AddEmitter(new StrayEmitter);
  CompiledMesh wall;
  FXListRegistryInstance->GetObjectNode(&wall, WorldFrame());
  FXListRegistry* before = FXListRegistryInstance;
  RequestedLevel = uint8_t(CurrentLevel);
  ChangeLevel();
  EXPECT_EQ(GenManagerList->emitterCount, 0);
  EXPECT_EQ(GenManagerList->managerCount, kEffectManagerCount);
  ASSERT_NE(FXListRegistryInstance, nullptr);
  EXPECT_NE(FXListRegistryInstance, before);
  EXPECT_EQ(FXListRegistryInstance->count, kEffectListCount);
  EXPECT_EQ(FXListRegistryInstance->storeCount, 0);
  EXPECT_EQ(wall.fxPolygons, nullptr);

  GenManagerList->AddEmitter(new StrayEmitter);
  GameShutdown(nullptr);
  started_ = false;
  EXPECT_EQ(GenManagerList, nullptr);
  EXPECT_EQ(FXListRegistryInstance, nullptr);
}

}  // namespace
