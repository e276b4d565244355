// The presentation and level-flow instructions: movies by kind, fades
// through the registry's fade interface, the HUD switch, the operand counts
// of the object effect, skippable waits released together, and the level
// change to the level already played.
#include "characters/perso.h"
#include "fx/fx_list_registry.h"
#include "fx/fx_managers.h"
#include "fx/fx_replay_list.h"
#include "fx/gen_manager_list.h"
#include "fx/mesh_surface_effects.h"
#include "hud/fade_interface.h"
#include "hud/life_interface.h"
#include "hud/hud_services.h"
#include "media/game/movie_task.h"
#include "media/game/movie_task_state.h"
#include "resources/level/level_tables.h"
#include "resources/scene/compiled_mesh.h"
#include "script/level_script_data.h"
#include "script/script_lists.h"
#include "script/script_vm.h"
#include "view/camera_tables.h"
#include "weapons/sniper_control.h"
#include "script/tests/script_test_support.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <memory>

namespace {

class PresentationCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetScriptsForTest();
    // The movie state is global, and an empty path is how a test sees that no movie was started,
    // so a path from an earlier test must go.
    MovieState.path.clear();
    // The instructions reach the interfaces through this global pointer. It is cleared in TearDown
    // because registry_ ends with the fixture.
    InterfaceRegistryInstance = &registry_;
  }
  void TearDown() override {
    // A movie instruction may have left its task active, and it would otherwise run on into the
    // next test.
    MoviePlaybackTask.Stop();
    // The tests never delete the interfaces they add; they hand them to the registry, which is
    // emptied here.
    registry_.RemoveAll();
    InterfaceRegistryInstance = nullptr;

  }
  // Runs the text in slot 0 up to its first yield. The added yield makes sure the loop ends when
  // no instruction of the text yields by itself. Each call loads slot 0 afresh, while variables,
  // interfaces and other slots keep their state between calls.
  static ScriptSlot& Run(const std::string& text) {
    ScriptSlot& s = LoadTestScript(0, AssembleForTest(text + "\nyield"));
    // StepTestSlot runs one instruction and returns nonzero once the slot yields, so the body has
    // nothing to do.
    while (!StepTestSlot(0)) {
    }
    return s;
  }
  InterfaceRegistry registry_;
};

TEST_F(PresentationCommands, MoviesByKindAndAnUnknownKindPlaysNothing) {
  Run("movie 3");
  // The path was emptied in SetUp, so a kind without a movie has left it untouched.
  EXPECT_TRUE(MovieState.path.empty());
  Run("movie 1");
  EXPECT_EQ(MovieState.path, ".\\Datas\\Videos\\Zirk.qev");
  EXPECT_EQ(MovieState.afterAction, 0);
}

TEST_F(PresentationCommands, FadesGoThroughTheFadeInterfaceWhenThereIsOne) {
  Run("fade_in 150");  // no interface: nothing to fade, nothing fails
  auto* fade = new FadeInterface;
  registry_.Add(fade);
  Run("fade_in 150");  // the screen turns black
  ASSERT_NE(fade->overlay, nullptr);
  EXPECT_FLOAT_EQ(fade->overlay->moves[kMoveAlpha].target, 1.0f);
  // The operand is in hundredths: 150 gives a duration of 1.5, and 50 below gives 0.5.
  EXPECT_FLOAT_EQ(fade->overlay->moves[kMoveAlpha].duration, 1.5f);
  Run("fade_out 50");  // the picture comes back
  EXPECT_FLOAT_EQ(fade->overlay->moves[kMoveAlpha].target, 0.0f);
  EXPECT_FLOAT_EQ(fade->overlay->moves[kMoveAlpha].duration, 0.5f);
  auto* life = new LifeInterface;
  registry_.Add(life);
  Run("hud 0");
  EXPECT_EQ(life->enabled, 0);
  EXPECT_EQ(fade->enabled, 1);  // the fade keeps its own
  Run("hud 7");
  // Any nonzero operand switches the HUD on. The check leaves open whether 7 is stored as it is or
  // as 1.
  EXPECT_NE(life->enabled, 0);
}

TEST_F(PresentationCommands, TheObjectEffectReadsOneMoreWordWithASecondPoint) {
  // The code below names its effect script, object and effect by index 0, so each list needs one
  // entry.
  SfxScriptIndexList = {"S"};
  SfxNamesIndexList = {"E"};
  ObjectIndexList = {"O"};
  // opcode, effect script, object, three floats of tag 10, effect name, a.
  const std::vector<uint32_t> none = {214, 0, 0, 10, 1, 10, 2, 10, 3, 0, 0xFFFFFFFFu, 66};
  // Word 10 is a. The first code has -1 there and ends at word 11; the second has 4, which makes
  // the instruction read one more word, the 5 inserted at position 11.
  std::vector<uint32_t> two = none;
  two[10] = 4;
  two.insert(two.begin() + 11, 5);
  for (const auto& code : {none, two}) {
    ScriptSlot& s = LoadTestScript(0, code);
    StepTestSlot(0);
    // The last word of both codes is the next instruction, so the counter must stop on it: 11 for
    // the 12 words, 12 for the 13 words.
    EXPECT_EQ(s.pc, int32_t(code.size()) - 1);
  }
}

TEST_F(PresentationCommands, AZeroSkippableWaitReleasesEveryWaitingSlot) {
  for (int slot : {1, 2}) {
    // After its wait each slot adds 1 to variable 1, so the variable counts the slots that were
    // released.
    LoadTestScript(slot, AssembleForTest("key_wait 1000\nset $1 0 $1 1 +\nyield"));
    StepTestSlot(slot);
    EXPECT_EQ(ScriptSlots[slot].waitKind, kWaitSkippable);
  }
  // One flag serves all waiting slots: it is 1 with two of them waiting.
  EXPECT_EQ(KeyWaitPending, 1);
  Run("key_wait 0");
  EXPECT_EQ(KeyWaitPending, 0);
  // The zero wait only ends the waits; the slots go on when they are next run. A frame of 0.01 is
  // far too short for the wait of 1000 to run out by itself.
  RunScriptFrame(0.01);
  EXPECT_EQ(ScriptVars[1], 2);
}

TEST_F(PresentationCommands, ChangingToTheLevelPlayedNeitherRequestsNorYields) {
  ScriptLevelNumber = 25;
  ScriptSlot& s = LoadTestScript(0, AssembleForTest("change_level 25\nset $1 0 4\nchange_level 26\nset $2 0 4\nyield"));
  // Asking for level 25 while it is played returns 0, so the script goes straight on and the next
  // step sets variable 1 to 4.
  EXPECT_EQ(StepTestSlot(0), 0);
  EXPECT_EQ(LevelChangeRequested, 0);
  StepTestSlot(0);
  EXPECT_EQ(StepTestSlot(0), 1);
  EXPECT_EQ(LevelChangeRequested, 1);
  EXPECT_EQ(RequestedLevel, 26);
  EXPECT_EQ(ScriptVars[1], 4);
  // The request for level 26 yields at once, so the instruction after it has not run yet.
  EXPECT_EQ(ScriptVars[2], 0);
  // The request alone does not end the script; the slot stays running.
  EXPECT_EQ(s.runState, kScriptRunning);
}

TEST_F(PresentationCommands, TheSniperScopeIsHeldWithItsOverlayUntilStopped) {
  SniperControlSlotRecord slot;
  // The global points at a local record, so it is set back to null at the end, before the record
  // is gone.
  SniperControlSlot = &slot;
  MonitorTable[0].camera = 1;
  GenIndexList = {"Sniper"};
  Run("sniper 0.0 0.0 0.0 0.0 0.0 100.0 \"Sniper\"");
  EXPECT_EQ(slot.active, 1);
  EXPECT_NE(slot.control, nullptr);
  EXPECT_NE(registry_.Find("SniperInterface"), nullptr);
  Run("delete_sniper");  // the control goes, the overlay stays
  EXPECT_EQ(slot.active, 0);
  EXPECT_EQ(slot.control, nullptr);
  EXPECT_NE(registry_.Find("SniperInterface"), nullptr);
  // The overlay of the first scope is still registered when the second one starts. Unlike
  // delete_sniper, stop_sniper takes away both the control and the overlay.
  Run("sniper 0.0 0.0 0.0 0.0 0.0 100.0 \"Sniper\"\nstop_sniper");
  EXPECT_EQ(slot.control, nullptr);
  EXPECT_EQ(registry_.Find("SniperInterface"), nullptr);
  SniperControlSlot = nullptr;
}

// 214 with a = -1 puts a mesh surface effect on the level object (in its
// zone's pass), 241 one on the character in every pass; both are named by
// their effect script, recorded with the offsets, and made when unknown.
TEST_F(PresentationCommands, MeshEffectsOnObjectsAndCharactersAreNamedAndRecorded) {
  FXListRegistry lists;
  GenManagerListRecord managers;
  FxReplayList replay;
  // The three globals are pointed at local objects for this test and put back at the end, since
  // these locals do not outlive it.
  FXListRegistry* savedLists = FXListRegistryInstance;
  GenManagerListRecord* savedManagers = GenManagerList;
  FxReplayList* savedReplay = FxReplayListInstance;
  FXListRegistryInstance = &lists;
  GenManagerList = &managers;
  FxReplayListInstance = &replay;
  managers.AddManager(new MeshFXGenManager);
  CompiledMesh fanMesh;
  LevelRenderObject.nodes.push_back(std::make_unique<MeshNode>(&LevelRenderObject.frame, Vec3{0, 0, 0},
                                                               Quaternion{0, 0, 0, 1}, 1.0f));
  // The part before the first underscore gives the effect its pass: R3_FAN_01 leads to the pass
  // code "R3" checked below.
  LevelRenderObject.nodes.back()->name = "R3_FAN_01";
  LevelRenderObject.nodes.back()->mesh = &fanMesh;
  SfxScriptIndexList = {"FAN_SMOKE", "ON_FIRE"};
  SfxNamesIndexList = {"FANSMOKE", "FIREONPERSO"};
  ObjectIndexList = {"R3_FAN_01"};
  CharacterIndexList = {"guard"};

  Run("object_fx \"FAN_SMOKE\" \"R3_FAN_01\" 1.5 0 0 \"FANSMOKE\" -1");
  // A new emitter goes to the head of the list, so the head is the one this instruction made.
  auto* onFan = dynamic_cast<MeshFXEmitter*>(managers.emitterHead);
  ASSERT_NE(onFan, nullptr);
  EXPECT_STREQ(onFan->GetName(), "FAN_SMOKE");
  EXPECT_STREQ(onFan->passCode, "R3");
  EXPECT_EQ(onFan->GetAttachedModel(), &fanMesh);
  EXPECT_EQ(onFan->GetAttachedNode(), &LevelRenderObject.nodes.back()->frame);
  ASSERT_NE(replay.records, nullptr);
  EXPECT_EQ(replay.records->type, kRecordMeshFXOnObject);
  EXPECT_EQ(replay.records->id, onFan->replayId);
  EXPECT_EQ(replay.records->arguments[0].text, "R3_FAN_01");
  EXPECT_EQ(replay.records->arguments[2].text, "FANSMOKE");
  // Arguments are stored as plain 32-bit words, so the offset 1.5 is compared by its bits and not
  // converted to an integer.
  EXPECT_EQ(replay.records->arguments[3].word, std::bit_cast<int32_t>(1.5f));

  // The character's skin and skeleton; absent first (dead), then present.
  Perso& guard = PersoTable[3];
  CompiledMesh skin;
  guard.secondModel.nodes.clear();
  for (int i = 0; i < 2; ++i)
    guard.secondModel.nodes.push_back(
        std::make_unique<MeshNode>(&guard.secondModel.frame, Vec3{0, 0, 0}, Quaternion{0, 0, 0, 1}, 1.0f));
  guard.secondModel.nodes[1]->mesh = &skin;
  // The character is found by comparing this name with the entry in CharacterIndexList, not by its
  // place in the table. The strncpy call fills the rest of the field with zeros.
  std::strncpy(guard.instanceName, "guard", kPersoNameSize);
  guard.life = 0;
  Run("perso_mesh_fx \"guard\" \"ON_FIRE\" \"FIREONPERSO\" 0 0 0");
  // With life at 0 the guard does not count as present: no emitter is made, and the fan's is still
  // at the head.
  EXPECT_EQ(managers.emitterHead, onFan);
  guard.life = 50;
  Run("perso_mesh_fx \"guard\" \"ON_FIRE\" \"FIREONPERSO\" 0 0 0");
  auto* onGuard = dynamic_cast<MeshFXAnyPassEmitter*>(managers.emitterHead);
  ASSERT_NE(onGuard, nullptr);
  EXPECT_STREQ(onGuard->GetName(), "ON_FIRE");
  EXPECT_STREQ(onGuard->passCode, "XX");
  EXPECT_EQ(onGuard->GetObjectPointer(), &guard.model);
  EXPECT_EQ(replay.records->type, kRecordMeshFXOnCharacter);
  // A character is recorded by its index in PersoTable, here 3, where an object is recorded by its
  // name.
  EXPECT_EQ(replay.records->arguments[0].word, 3);

  // Stopped by name, the record goes with it.
  Run("stop_fx \"ON_FIRE\"");
  // Stopping resets the emitter's replay id to -1 and removes its record. The one record left is
  // the fan's.
  EXPECT_EQ(onGuard->replayId, -1);
  EXPECT_EQ(replay.count, 1);

  // The emitters point at the nodes and the local meshes, so they are released before those go.
  managers.Release();
  replay.FreeAll();
  guard.secondModel.nodes.clear();
  // PersoTable and LevelRenderObject are global, so the guard and the fan node are taken out again
  // for the tests that follow.
  guard.life = 0;
  std::memset(guard.instanceName, 0, kPersoNameSize);
  LevelRenderObject.nodes.pop_back();
  FXListRegistryInstance = savedLists;
  GenManagerList = savedManagers;
  FxReplayListInstance = savedReplay;
}

}  // namespace
