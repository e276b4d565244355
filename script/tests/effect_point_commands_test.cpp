// The action-point effect instructions: 214 with a first point starts the
// named effect on a level object between two of the level's points, 243 on
// a character between two nodes of its model; each start is recorded with
// its arguments, and a missing object, point, character or effect starts
// and records nothing.
#include "characters/perso.h"
#include "fx/action_point_effects.h"
#include "fx/fx_list_registry.h"
#include "fx/fx_replay_list.h"
#include "fx/gen_manager_list.h"
#include "math/frame.h"
#include "math/quaternion.h"
#include "resources/level/level_tables.h"
#include "resources/scene/compiled_mesh.h"
#include "script/script_lists.h"
#include "script/script_vm.h"
#include "script/tests/script_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// Starts action-point effects from script text and checks the emitter and the replay record each
// start leaves. The fixture builds a level object with two points and a guard with two model
// nodes, then puts its own managers, registry and replay list behind the global pointers.
// Instructions reach these through index lists, and emitters are found again by the script name
// VENT_SMOKE. Failed starts must leave neither emitter nor record.
constexpr int kPointGuardRow = 3;

class EffectPointCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetScriptsForTest();
    // Operands are positions in these lists. NOSUCHFX, R2_NONE, R2_NOPOINT and NONODE are listed
    // without anything behind them, so they pass the lookup in the list and fail at the thing
    // itself.
    SfxScriptIndexList = {"VENT_SMOKE"};
    SfxNamesIndexList = {"NOSUCHFX", "FIRE"};
    ObjectIndexList = {"R2_BOX", "R2_NONE"};
    ActionPointIndexList = {"R2_BOX_TOP", "R2_BOX_AIM", "R2_NOPOINT"};
    CharacterIndexList = {"guard_01"};
    CharActionPointIndexList = {"HAND", "GUN", "NONODE"};
    // The object, its two points (a point is a node without a mesh).
    AddLevelNode("R2_BOX", Vec3{0, 0, 0}, &mesh_);
    AddLevelNode("R2_BOX_TOP", Vec3{100, -50, 0}, nullptr);
    AddLevelNode("R2_BOX_AIM", Vec3{100, -50, 40}, nullptr);
    // Sets the level's own objects aside, leaving the list empty for the one object added next.
    savedObjects_.swap(LevelObjectList);
    // The entry keeps a plain pointer to the node, so the node must outlive it.
    LevelObjectList.push_back({LevelRenderObject.nodes[0].get(), 0});

    savedManagers_ = GenManagerList;
    GenManagerList = &managers_;
    savedLists_ = FXListRegistryInstance;
    FXListRegistryInstance = &lists_;
    savedReplay_ = FxReplayListInstance;
    FxReplayListInstance = &replay_;
    auto* kind = new ActionPointFXGenManager;  // no file: no effect yet
    managers_.AddManager(kind);
    // Makes FIRE a known effect; NOSUCHFX is never created.
    kind->GetOrCreate("FIRE");

    Perso& guard = PersoTable[kPointGuardRow];
    std::strcpy(guard.instanceName, "guard_01");
    // Three bytes take the terminator along with the two letters.
    std::memcpy(guard.zoneCode, "R1", 3);
    guard.life = 100;
    // HAND becomes node 0 and GUN node 1, 30 units further along z, so the direction between them
    // is +z.
    for (const auto& [name, at] : {std::pair{"HAND", Vec3{5, -60, 0}}, std::pair{"GUN", Vec3{5, -60, 30}}}) {
      guard.model.nodes.push_back(
          std::make_unique<MeshNode>(&guard.model.frame, at, Quaternion{0, 0, 0, 1}, 1.0f));
      guard.model.nodes.back()->name = name;
    }
  }
  void TearDown() override {
    // Released while the global pointers still name the fixture's lists; they are put back
    // afterwards.
    managers_.Release();
    GenManagerList = savedManagers_;
    FXListRegistryInstance = savedLists_;
    FxReplayListInstance = savedReplay_;
    // Swapping back first removes the entry that points at a node, before the nodes are destroyed.
    LevelObjectList.swap(savedObjects_);
    LevelRenderObject.nodes.clear();
    PersoTable[kPointGuardRow].model.nodes.clear();
    ResetScriptsForTest();
  }
  // The mesh decides the node's role: with one it is an object, with null it is an action point.
  void AddLevelNode(const char* name, const Vec3& at, CompiledMesh* mesh) {
    auto node = std::make_unique<MeshNode>(WorldFrame(), at, Quaternion{0, 0, 0, 1}, 1.0f);
    node->name = name;
    node->mesh = mesh;
    LevelRenderObject.nodes.push_back(std::move(node));
  }
  static void Run(const std::string& text) {
    // The added yield ends the stepping loop, so what the tests see is the state right after the
    // instruction.
    LoadTestScript(0, AssembleForTest(text + "\nyield"));
    while (!StepTestSlot(0)) {
    }
  }
  ActionPointFXEmitter* Emitter() {
    // Null when nothing started; the cast keeps it null, and the tests rely on that.
    return static_cast<ActionPointFXEmitter*>(managers_.FindEmitter("VENT_SMOKE"));
  }
  static std::string Text(const FxRecord* r, size_t i) { return r->arguments.at(i).text; }
  static float Float(const FxRecord* r, size_t i) { return RecordArgumentFloat(r->arguments.at(i)); }

  CompiledMesh mesh_;
  std::vector<ObjectListEntry> savedObjects_;
  GenManagerListRecord managers_;
  GenManagerListRecord* savedManagers_ = nullptr;
  FXListRegistry lists_;
  FXListRegistry* savedLists_ = nullptr;
  FxReplayList replay_;
  FxReplayList* savedReplay_ = nullptr;
};

TEST_F(EffectPointCommands, ObjectEffectStartsOnTheObjectBetweenItsPointsAndIsRecorded) {
  // x: ramp time, y: rate factor, z: fade time; points 0 (a) and 1 (b).
  Run("object_fx \"VENT_SMOKE\" \"R2_BOX\" 0.5 2 1.5 \"FIRE\" 0 1");
  ActionPointFXEmitter* e = Emitter();
  ASSERT_NE(e, nullptr) << "nothing started";
  EXPECT_EQ(e->model, &mesh_);
  // Node 0 is the box itself, so the first point is node 1.
  EXPECT_EQ(e->node, &LevelRenderObject.nodes[1]->frame);
  EXPECT_STREQ(e->passCode, "R2");  // the object's zone letters
  EXPECT_FLOAT_EQ(e->rampTime, 0.5f);
  EXPECT_FLOAT_EQ(e->fadeTime, 1.5f);
  Vec3 toward;
  // The direction is stored relative to the node, so it is turned into world space before it is
  // compared.
  FrameRotateToWorld(&toward, e->node, e->direction);
  // The points are (100, -50, 0) and (100, -50, 40); their difference, scaled to length 1, has z =
  // 1.
  EXPECT_NEAR(toward.z, 1.0f, 1e-5f);  // from the first point to the second
  ASSERT_EQ(replay_.count, 1);
  const FxRecord* r = replay_.records;
  EXPECT_EQ(r->type, kRecordActionPointOnObject);
  // The shared id ties the record to its emitter.
  EXPECT_EQ(r->id, e->recordId);
  EXPECT_EQ(Text(r, 0), "R2_BOX");
  EXPECT_EQ(Text(r, 1), "VENT_SMOKE");
  EXPECT_EQ(Text(r, 2), "FIRE");
  EXPECT_FLOAT_EQ(Float(r, 3), 0.5f);
  EXPECT_FLOAT_EQ(Float(r, 4), 2.0f);
  EXPECT_FLOAT_EQ(Float(r, 5), 1.5f);
  EXPECT_EQ(Text(r, 6), "R2_BOX_TOP");
  EXPECT_EQ(Text(r, 7), "R2_BOX_AIM");

  // Stopped by its script name: the record goes at once.
  Run("stop_fx \"VENT_SMOKE\"");
  EXPECT_EQ(replay_.count, 0);
}

TEST_F(EffectPointCommands, ObjectEffectWithoutASecondPointUsesTheBaseDirection) {
  Run("object_fx \"VENT_SMOKE\" \"R2_BOX\" 0 1 0 \"FIRE\" 0 -1");
  ActionPointFXEmitter* e = Emitter();
  ASSERT_NE(e, nullptr);
  EXPECT_FLOAT_EQ(e->direction.y, 1.0f);  // the generator's default
  ASSERT_EQ(replay_.count, 1);
  // The missing second point is still recorded, as an empty name, so the argument keeps its place.
  EXPECT_EQ(Text(replay_.records, 7), "");
}

TEST_F(EffectPointCommands, MissingObjectPointOrEffectStartsNothing) {
  // In order: an object without a node, a first point without a node (position 2), an unknown
  // effect, a model node that does not exist, and an unknown effect on a valid character.
  for (const char* line : {"object_fx \"VENT_SMOKE\" \"R2_NONE\" 0 1 0 \"FIRE\" 0 1",
                           "object_fx \"VENT_SMOKE\" \"R2_BOX\" 0 1 0 \"FIRE\" 2 1",
                           "object_fx \"VENT_SMOKE\" \"R2_BOX\" 0 1 0 \"NOSUCHFX\" 0 1",
                           "perso_point_fx \"guard_01\" \"VENT_SMOKE\" \"NONODE\" \"GUN\" \"FIRE\" 0 1 0",
                           "perso_point_fx \"guard_01\" \"VENT_SMOKE\" \"HAND\" \"GUN\" \"NOSUCHFX\" 0 1 0"}) {
    SCOPED_TRACE(line);
    Run(line);
    // Checked after each line, so an emitter left by one case would show up in that case's trace.
    EXPECT_EQ(Emitter(), nullptr);
    EXPECT_EQ(replay_.count, 0);
  }
}

TEST_F(EffectPointCommands, CharacterEffectStartsBetweenTwoNodesOfItsModelAndIsRecorded) {
  // Here the two nodes come before the effect and the three numbers last, unlike object_fx, which
  // has its points at the end.
  Run("perso_point_fx \"guard_01\" \"VENT_SMOKE\" \"HAND\" \"GUN\" \"FIRE\" 0.25 3 0.75");
  ActionPointFXEmitter* e = Emitter();
  ASSERT_NE(e, nullptr) << "nothing started";
  Perso& guard = PersoTable[kPointGuardRow];
  // HAND was added first, so the effect hangs on node 0.
  EXPECT_EQ(e->node, &guard.model.nodes[0]->frame);
  EXPECT_STREQ(e->passCode, "R1");  // the character's zone
  EXPECT_FLOAT_EQ(e->rampTime, 0.25f);
  EXPECT_FLOAT_EQ(e->fadeTime, 0.75f);
  Vec3 toward;
  FrameRotateToWorld(&toward, e->node, e->direction);
  EXPECT_NEAR(toward.z, 1.0f, 1e-5f);  // from the hand to the gun
  ASSERT_EQ(replay_.count, 1);
  const FxRecord* r = replay_.records;
  EXPECT_EQ(r->type, kRecordActionPointOnCharacter);
  EXPECT_EQ(r->id, e->recordId);
  // The character is recorded by its row number, while the object's record above holds a name.
  EXPECT_EQ(r->arguments.at(0).word, kPointGuardRow);
  EXPECT_EQ(Text(r, 1), "VENT_SMOKE");
  EXPECT_EQ(Text(r, 2), "HAND");
  EXPECT_EQ(Text(r, 3), "GUN");
  EXPECT_EQ(Text(r, 4), "FIRE");
  EXPECT_FLOAT_EQ(Float(r, 5), 0.25f);
  EXPECT_FLOAT_EQ(Float(r, 6), 3.0f);
  EXPECT_FLOAT_EQ(Float(r, 7), 0.75f);

  // A dead character is no longer found by name.
  e->SetLife(0.0f);
  guard.life = 0;
  Run("perso_point_fx \"guard_01\" \"VENT_SMOKE\" \"HAND\" \"GUN\" \"FIRE\" 0 1 0");
  // Zero covers both halves: the first record has gone and the refused start added none.
  EXPECT_EQ(replay_.count, 0);
}

}  // namespace
