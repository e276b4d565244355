// Footstep effects: the effect lookup order, the per-foot landing and delay
// rule, and the ground probe under a foot against a small level.
#include "math/collision/footsteps.h"

#include "fx/foot_impact_file.h"
#include "fx/hit_tables.h"
#include "fx/fx_list_registry.h"
#include "math/collision/segment_query_state.h"
#include "math/collision/tests/collision_fixture.h"
#include "math/frame.h"
#include "resources/scene/mesh_object.h"
#include "shell/frame_state.h"
#include "weapons/def_lists.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {


// An entry that counts its plays; the table it is added to owns it.
struct TestGenerator : FootHitWallGenerator {
  TestGenerator(int a, int k, int kind, float delay = 0.0f) : FootHitWallGenerator("STEP", a, k, kind) {
    repeatMin = delay;
  }
  void Generate(FXSpawnInfo* info) override {
    ++plays;
    FootHitWallGenerator::Generate(info);
  }
  int plays = 0;
};

// The level's effect lists for the length of a test: footsteps start
// nothing without them.
class LevelEffectLists {
 public:
  LevelEffectLists() : saved_(FXListRegistryInstance) { FXListRegistryInstance = &lists_; }
  ~LevelEffectLists() { FXListRegistryInstance = saved_; }

 private:
  FXListRegistry lists_;
  FXListRegistry* saved_;
};

TEST(FootImpactFileTest, WallBeforeMaterialSpecificBeforeAny) {
  FootImpactFile table;
  // Added most specific first (so listed least specific first): the order
  // comes from the lookup.
  auto& actionWall = *new TestGenerator(2, 7, 0);
  auto& anyWall = *new TestGenerator(-1, 7, 0);
  auto& actionMaterial = *new TestGenerator(2, 3, 1);
  auto& anyMaterial = *new TestGenerator(-1, 3, 1);
  for (TestGenerator* g : {&actionWall, &anyWall, &actionMaterial, &anyMaterial}) table.Add(g);
  struct Case {
    int action, wall, material;
    FootHitWallGenerator* expect;
  };
  const Case cases[] = {
      {2, 7, 3, &actionWall},    {5, 7, 3, &anyWall},     {2, 8, 3, &actionMaterial},
      {5, 8, 3, &anyMaterial},   {5, 8, 4, nullptr},      {2, -1, -1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.action << " " << c.wall << " " << c.material);
    FXSpawnInfo spawn;
    EXPECT_EQ(table.GenerateHit(c.action, c.wall, c.material, &spawn), c.expect);
  }
  EXPECT_EQ(actionWall.plays + anyWall.plays + actionMaterial.plays + anyMaterial.plays, 4);
}

TEST(FootEffectTest, StepPlaysOnLandingAndWaitsForItsDelay) {
  LevelEffectLists lists;
  // 'G' on wall 7, 'A' in the air; the step's delay is 0.5 s.
  struct Case {
    const char* frames;
    float dt;
    int expectStepPlays;
    int expectAirPlays;
    bool withAirEffect;
  };
  const Case cases[] = {
      {"GGGG", 0.1f, 1, 0, false},     // standing: once, on landing
      {"GAGA", 0.1f, 1, 0, false},     // one frame up, then down within the delay
      {"GAGA", 0.3f, 2, 0, false},     // down again after the delay ran out
      {"GAAG", 0.1f, 2, 0, false},     // a frame fully in the air forgets the step
      {"GAAAG", 0.1f, 2, 1, true},     // the air effect plays once, then the step again
      {"AAAAAA", 0.1f, 0, 2, true},    // air effect repeats after its own delay
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.frames << " dt " << c.dt);
    FootImpactFile table;
    auto& step = *new TestGenerator(2, 7, 0, 0.5f);
    table.Add(&step);
    auto airEntry = std::make_unique<TestGenerator>(5, -1, 0, 0.25f);
    TestGenerator& air = *airEntry;
    if (c.withAirEffect) table.Add(airEntry.release());
    FootEffectState state;
    state.impactFile = &table;
    for (const char* f = c.frames; *f; ++f) {
      FXSpawnInfo spawn;
      if (*f == 'G')
        UpdateFootEffect(&state, kFootActionGround, 7, 3, 1, &spawn, c.dt);
      else
        UpdateFootEffect(&state, kFootActionAir, -1, -1, 1, &spawn, c.dt);
      EXPECT_EQ(state.feet[1].onGround, *f == 'G' ? 1 : 0);
    }
    EXPECT_EQ(step.plays, c.expectStepPlays);
    EXPECT_EQ(air.plays, c.expectAirPlays);
    EXPECT_EQ(state.feet[0].onGround, 0);  // the other foot untouched
  }
}

// A floor slab of wall 7 (material 3) whose upper face lies at y = 9.
class FootProbeTest : public ::testing::Test {
 protected:
  LevelEffectLists lists_;
  void SetUp() override {
    floor = level.Add("aa_floor", {50, 1, 50}, {0, 10, 0}, 0x3, 1.0f, {0, 0, 0, 1}, 7);
    level.Build();
    CollisionCandidates.clear();  // earlier tests may leave theirs behind
    for (uint16_t face = 0; face < 12; ++face) CollisionCandidates.push_back({level.Node(floor), face, floor});
    walls.AddFront({"FLOOR", 3, 0, 1, 7});
    WallDefList = &walls;
  }
  void TearDown() override {
    CollisionCandidates.clear();
    WallDefList = nullptr;
  }
  class WallDefList walls;
  CollisionLevel level;
  int floor = -1;
};

TEST_F(FootProbeTest, GroundUnderTheFootGivesWallMaterialAndSpawnRecord) {
  FXSpawnInfo spawn;
  int wall = 0, material = 0;
  ASSERT_EQ(ProbeFootGround({2, 0, 1}, &spawn, &wall, &material), kFootActionGround);
  EXPECT_EQ(wall, 7);
  EXPECT_EQ(material, 3);
  EXPECT_EQ(spawn.passCode, "aa_floor");
  EXPECT_EQ(spawn.secondCode, "  ");
  EXPECT_EQ(spawn.ownerModel, level.Node(floor)->mesh);
  EXPECT_EQ(spawn.frameNode, &level.Node(floor)->frame);
  EXPECT_NEAR(spawn.position.y, 9.0f, kEps);
  for (const Vec3& d : {spawn.shotDirection, spawn.normal, spawn.bounceDirection}) EXPECT_NEAR(d.y, -1.0f, kEps);

  struct Case {
    float footY;
    int expectAction;
  };
  const Case cases[] = {{8.9f, kFootActionGround}, {-5.9f, kFootActionGround},
                        {-6.0f, kFootActionAir}, {-20.0f, kFootActionAir}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.footY);
    FXSpawnInfo s;
    EXPECT_EQ(ProbeFootGround({0, c.footY, 0}, &s, &wall, &material), c.expectAction);
    if (c.expectAction == kFootActionAir) {
      EXPECT_EQ(wall, -1);
      EXPECT_EQ(material, -1);
      EXPECT_EQ(s.passCode, "XX");
    }
  }
}

TEST_F(FootProbeTest, BothFeetLandingOnAWallWithoutOwnEntryPlayItsMaterial) {
  FootImpactFile table;
  auto& byMaterial = *new TestGenerator(2, 3, 1, 1.0f);
  table.Add(&byMaterial);
  FootEffectState state;
  state.impactFile = &table;
  Frame left(WorldFrame(), {-3, 2, 0}, {0, 0, 0, 1}, 1.0f);
  Frame right(WorldFrame(), {3, -30, 0}, {0, 0, 0, 1}, 1.0f);
  const double savedLapTime = LapTime;
  LapTime = 0.1;
  RunFootEffects(&state, &left, &right);
  EXPECT_EQ(byMaterial.plays, 1);
  EXPECT_EQ(state.feet[0].onGround, 1);
  EXPECT_EQ(state.feet[1].onGround, 0);
  FrameSetPosition(&right, WorldFrame(), {3, 2, 0});
  RunFootEffects(&state, &left, &right);
  EXPECT_EQ(byMaterial.plays, 2);
  EXPECT_EQ(state.feet[1].lastGenerator, &byMaterial);
  LapTime = savedLapTime;
}

}  // namespace
