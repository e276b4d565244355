// Effect sequences: the eight steps of a section, an effect step winning
// over a lightning step, missing points skipped, the direction to the
// direction point unscaled, lightning steps on the start point, Generate
// doing nothing, and the bad-reference diagnostics naming the effect.
#include "fx/effect_sequences.h"

#include "fx/eclair_effects.h"
#include "fx/fx_list_registry.h"
#include "fx/gen_manager_list.h"
#include "resources/gen_writer.h"
#include "resources/scene/mesh_object.h"
#include "tools/testing/test_capture.h"
#include "tools/testing/test_dir.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// An action-point effect that notes its starts.
class NotedPointEffect : public FXGenerator {
 public:
  explicit NotedPointEffect(std::string n) : FXGenerator(std::move(n)) {}
  FXGenerator* GetObject() override { return this; }
  const char* GetClassName() const override { return "ActionPointFXGenerator"; }
  // Counts every start, but keeps only the direction and position of the latest one. They are
  // copied, so a test can still read them after Play has returned and the spawn record has
  // changed.
  void Generate(FXSpawnInfo* info) override {
    ++starts;
    direction = info->shotDirection;
    at = info->position;
  }
  int starts = 0;
  Vec3 direction{0, 0, 0}, at{0, 0, 0};
};

class NotedPointManager : public FXGenManager {
 public:
  // The base class gets the name of the game's own action-point manager, so a lookup by that name
  // in GenManagerList finds this noting one.
  NotedPointManager() : FXGenManager("ActionPointFXGenManager") {}

 protected:
  FXGenerator* CreateGenerator(const std::string& n) override { return new NotedPointEffect(n); }
};

class SequenceTest : public ::testing::Test {
 protected:
  // The managers and their generators must be in place before any Read: a sequence manager
  // resolves its effect and lightning names while it is being built, and a generator added later
  // would already have been reported as a bad reference.
  void SetUp() override {
    saved_ = GenManagerList;
    GenManagerList = &managers_;
    points_ = new NotedPointManager;
    managers_.AddManager(points_);
    // The names are in capitals because generators are found by exact name and the names read from
    // the file arrive in upper case: "flash" in a section has to meet "FLASH" here.
    for (const char* n : {"FLASH", "SMOKE"}) points_->GetOrCreate(n);
    eclairs_ = new EclairsGenManager;
    managers_.AddManager(eclairs_);
    eclairs_->GetOrCreate("ARC");
    // Node names are in mixed case on purpose. The steps ask for "MUZZLE", so playing finds a
    // point only if the comparison with node names ignores case.
    AddNode("Muzzle", {0, 0, 10});
    AddNode("Up", {0, 10, 10});
    AddNode("Tip", {5, 0, 10});
  }
  void TearDown() override { GenManagerList = saved_; }
  // Hangs the node on the object's frame, which no test moves or turns, at scale 1, so the
  // position given here is also the world position the effects report. The order of the calls
  // fixes the indices: nodes[0] is the muzzle.
  void AddNode(const char* name, const Vec3& at) {
    auto node = std::make_unique<MeshNode>(&object_.frame, at, Quaternion{0, 0, 0, 1}, 1.0f);
    node->name = name;
    object_.nodes.push_back(std::move(node));
  }
  // The cast holds because CreateGenerator above makes nothing but NotedPointEffect. An unknown
  // name gives a null pointer.
  NotedPointEffect* Effect(const char* n) { return static_cast<NotedPointEffect*>(points_->FindGenerator(n)); }
  // The file has to be written first, since the constructor of the manager reads it. The path is
  // the same on each call, so a test reads one set of sections.
  std::unique_ptr<SequenceAPGenManager> Read(const GenWriter& w) {
    dir_.Write("DATAS/GENs/SFX/SequenceAPFX.GEN", w.Text());
    return std::make_unique<SequenceAPGenManager>();
  }

  TempGameDir dir_;
  GenManagerListRecord managers_;
  GenManagerListRecord* saved_ = nullptr;
  NotedPointManager* points_ = nullptr;
  EclairsGenManager* eclairs_ = nullptr;
  MeshObject object_;
};

TEST_F(SequenceTest, EightStepsAreReadAndAnEffectWinsOverLightning) {
  GenWriter w;
  w.Section("SEQFX", 0).Key("Name", "nine");
  // Writes steps 0 to 8, one more than a section may hold. Only 0 to 7 are read, which gives the 8
  // expected below.
  for (int i = 0; i < 9; ++i) w.Key("ActionPoint" + std::to_string(i), "muzzle").Key("Effect" + std::to_string(i), "flash");
  // Step 0 names both an effect and a lightning, and only the effect is kept. Step 1 names a
  // lightning alone, so the section ends with one step of each sort.
  w.Section("SEQFX", 1).Key("Name", "both").Key("ActionPoint0", "muzzle").Key("Effect0", "smoke").Key("Eclair0", "arc");
  w.Key("ActionPoint1", "muzzle").Key("DirActionPoint1", "up").Key("EndActionPoint1", "tip").Key("Eclair1", "arc");
  auto manager = Read(w);
  auto* nine = static_cast<SequenceAPGenerator*>(manager->FindGenerator("NINE"));
  ASSERT_NE(nine, nullptr);
  EXPECT_EQ(nine->actionPointSteps.size(), 8u);
  auto* both = static_cast<SequenceAPGenerator*>(manager->FindGenerator("BOTH"));
  ASSERT_EQ(both->actionPointSteps.size(), 1u);
  EXPECT_EQ(both->actionPointSteps[0].effect, Effect("SMOKE"));
  ASSERT_EQ(both->eclairSteps.size(), 1u);
  EXPECT_EQ(both->eclairSteps[0].end, "TIP");
}

TEST_F(SequenceTest, PlayingSkipsMissingPointsAndAimsAtTheDirectionPoint) {
  GenWriter w;
  w.Section("SEQFX", 0).Key("Name", "shot").Key("ActionPoint0", "muzzle").Key("DirActionPoint0", "up");
  w.Key("Effect0", "flash").Key("ActionPoint1", "nowhere").Key("Effect1", "smoke");
  w.Key("ActionPoint2", "tip").Key("Effect2", "smoke");
  auto manager = Read(w);
  auto* shot = static_cast<SequenceAPGenerator*>(manager->FindGenerator("SHOT"));
  shot->Generate(nullptr);  // starts nothing
  EXPECT_EQ(Effect("FLASH")->starts, 0);
  FXSpawnInfo spawn;
  shot->Play(spawn, &object_);
  EXPECT_EQ(Effect("FLASH")->starts, 1);
  // The direction is the direction point minus the start point: (0, 10, 10) - (0, 0, 10) = (0, 10,
  // 0). A unit vector would show 1 here.
  EXPECT_FLOAT_EQ(Effect("FLASH")->direction.y, 10.0f);  // not normalised
  EXPECT_FLOAT_EQ(Effect("FLASH")->at.z, 10.0f);
  EXPECT_EQ(Effect("SMOKE")->starts, 1);  // "nowhere" skipped, "tip" played
  EXPECT_FLOAT_EQ(Effect("SMOKE")->direction.y, 1.0f);  // no direction point: (0, 1, 0)
  EXPECT_FLOAT_EQ(Effect("SMOKE")->at.x, 5.0f);
}

TEST_F(SequenceTest, LightningStepsHangOnTheStartPoint) {
  FXListRegistry lists;
  FXListRegistry* const savedLists = FXListRegistryInstance;
  FXListRegistryInstance = &lists;
  auto* bolts = new EclairFXList;
  lists.AddList(bolts);
  SequenceAPGenerator sequence("ZAP");
  // Steps added directly skip the file reader and its change to upper case, so the names must
  // already match the generator exactly.
  ASSERT_TRUE(sequence.AddEclairStep("MUZZLE", "UP", "TIP", "ARC"));
  EXPECT_FALSE(sequence.AddEclairStep("MUZZLE", "UP", "TIP", "arc"));  // exact names
  // Only the generator is checked when a step is added. The points are looked up when an object is
  // played, so this step is accepted here and makes no bolt later; hence one bolt from two steps.
  ASSERT_TRUE(sequence.AddEclairStep("MUZZLE", "UP", "NOWHERE", "ARC"));
  FXSpawnInfo spawn;
  spawn.passCode = "AB";
  sequence.Play(spawn, &object_);
  ASSERT_EQ(bolts->BoltCount(), 1);
  // The bolt refers to the frame of the node itself instead of copying its position, so it can
  // follow the muzzle as the object moves.
  EXPECT_EQ(bolts->groups->head->frame, &object_.nodes[0]->frame);
  EXPECT_STREQ(bolts->groups->passCode, "AB");
  // The registry is a local of this test, so the global must stop pointing at it before the scope
  // ends.
  FXListRegistryInstance = savedLists;
}

TEST_F(SequenceTest, BadReferencesNameTheEffect) {
  const LogHookFunction savedHook = LogHook;
  // The hook goes in before Read, because the messages are written while the manager is being
  // built.
  LogHook = CaptureLine;
  DebugLines.clear();
  GenWriter w;
  // The section has no Name: the messages show nothing between the brackets, and the generator is
  // filed under DEFAULT. A bad reference drops its step but not the generator, which stays
  // findable with no steps.
  w.Section("SEQFX", 0).Key("ActionPoint0", "muzzle").Key("Effect0", "ghost").Key("Eclair1", "storm");
  auto manager = Read(w);
  EXPECT_NE(DebugLines.find("SequenceAPFX.GEN::<>Bad ActionPoint reference : GHOST"), std::string::npos);
  EXPECT_NE(DebugLines.find("::<>Bad Eclair reference : STORM"), std::string::npos);
  auto* fallback = static_cast<SequenceAPGenerator*>(manager->FindGenerator("DEFAULT"));
  ASSERT_NE(fallback, nullptr);
  EXPECT_TRUE(fallback->actionPointSteps.empty());
  LogHook = savedHook;
}

}  // namespace
