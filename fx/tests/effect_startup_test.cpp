// Start-up, level start and level end of the effect system: the 27
// managers in their order with their defaults, the 13 lists in theirs, a
// level start that leaves nothing of the previous level, and effect starts
// while there are no lists.
#include "fx/fx_managers.h"
#include "fx/hit_tables.h"
#include "fx/wall_hit_table.h"
#include "script/presentation_commands.h"
#include "tools/testing/test_capture.h"
#include "tools/testing/test_dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class EffectStartup : public ::testing::Test {
 protected:
  // Starts each test with managers and replay records of its own and with no list registry, so
  // that a test has lists only once it has called CreateFXLists.
  void SetUp() override {
    StartCapturingTest();
    savedList_ = GenManagerList;
    savedRegistry_ = FXListRegistryInstance;
    savedReplay_ = FxReplayListInstance;
    GenManagerList = &managers_;
    FXListRegistryInstance = nullptr;
    FxReplayListInstance = &replay_;
  }
  // The order matters. FreeAllGenManagers works on the globals, so they must still point at the
  // fixture's records. It frees the lists but leaves the managers, which is why Release follows.
  // The saved pointers go back last.
  void TearDown() override {
    FreeAllGenManagers();
    managers_.Release();
    GenManagerList = savedList_;
    FXListRegistryInstance = savedRegistry_;
    FxReplayListInstance = savedReplay_;
    LogHook = nullptr;
  }

  TempGameDir dir_;  // no effect files: every manager reads nothing
  GenManagerListRecord managers_;
  FxReplayList replay_;
  GenManagerListRecord* savedList_ = nullptr;
  FXListRegistry* savedRegistry_ = nullptr;
  FxReplayList* savedReplay_ = nullptr;
};

TEST_F(EffectStartup, TheManagersInTheirOrderEachWithItsDefaults) {
  InitAllGenManagers();
  const std::vector<std::string> order = {
      "EtincelleGenManager",   "ImpactGenManager",        "FlashGenManager",
      "GerbeGenManager",       "TacheGenManager",         "ProjectorGenManager",
      "MeshGenManager",        "ParticuleGenManager",     "ParticuleSprayGenManager",
      "EclairsGenManager",     "MeshFXGenManager",        "MeshSprayGenManager",
      "LightGenManager",       "LensFlareGenManager",     "HaloGenManager",
      "LaserGenManager",       "ExplodeMeshGenManager",   "CSoundFXGeneratorManager",
      "FootHitWallGenManager", "ExplodeActionGenManager", "ClignoFXGenManager",
      "GyroFXGenManager",      "ARayGenManager",          "ActionPointFXGenManager",
      "BulletHitWallGenManager", "BulletHitBodyGenManager", "SequenceAPGenManager"};
  ASSERT_EQ(managers_.managerCount, kEffectManagerCount);
  std::vector<std::string> walked;
  // The newest manager is at the head of the chain, so each name is inserted at the front. This
  // turns the walk round into the order in which the managers were added: SequenceAPGenManager is
  // met first and ends last.
  for (FXGenManager* m = managers_.managerHead; m; m = m->next) walked.insert(walked.begin(), m->name);
  EXPECT_EQ(walked, order);
  // The kinds that keep a "DEFAULT" whether or not their file exists.
  const char* withDefault[] = {"EtincelleGenManager", "ImpactGenManager",    "FlashGenManager",
                               "GerbeGenManager",     "TacheGenManager",     "MeshGenManager",
                               "ParticuleGenManager", "MeshFXGenManager",    "MeshSprayGenManager"};
  int defaults = 0;
  for (FXGenManager* m = managers_.managerHead; m; m = m->next) {
    // With no effect files a manager may hold its DEFAULT and nothing else, so its count has to be
    // 1 with one and 0 without.
    const bool has = m->FindGenerator("DEFAULT") != nullptr;
    defaults += has;
    EXPECT_EQ(m->count, has ? 1 : 0) << m->name;
  }
  // The total and the names checked next work together: nine managers have a default, and the nine
  // named here do, so no other manager can have one.
  EXPECT_EQ(defaults, int(std::size(withDefault)));
  for (const char* name : withDefault) EXPECT_NE(managers_.FindManager(name)->FindGenerator("DEFAULT"), nullptr);
  EXPECT_STREQ(managers_.FindManager("FlashGenManager")->FindGenerator("DEFAULT")->GetClassName(), "FlashGenerator");
  EXPECT_EQ(managers_.FindManager("flashgenmanager"), nullptr);
}

// Runs the level start twice, because only the second pass can show that the previous level's
// lists are replaced. Lists added to the old registry would give 26 instead of 13.
TEST_F(EffectStartup, EachLevelStartsWithThirteenFreshListsAndNoEmitters) {
  InitAllGenManagers();
  for (int level = 0; level < 2; ++level) {
    // An emitter that does nothing and never ends by itself, so it can disappear from managers_
    // only because the level start removes it.
    struct Stray : FXEmitter {
      FXEmitter* GetObject() override { return this; }
      void Update(int32_t, float, const char*) override {}
    };
    managers_.AddEmitter(new Stray);
    int32_t id = -1;
    // Leaves a replay record behind for the same reason: the empty record list checked below must
    // be the work of CreateFXLists.
    replay_.AddHaloLight("LAMP", "TOP", "GLOW", &id);
    CreateFXLists(level);
    ASSERT_NE(FXListRegistryInstance, nullptr);
    EXPECT_EQ(FXListRegistryInstance->count, kEffectListCount);
    EXPECT_EQ(managers_.emitterCount, 0);
    EXPECT_EQ(managers_.emitterHead, nullptr);
    EXPECT_EQ(replay_.records, nullptr);
  }
  std::vector<std::string> walked;
  // This chain is compared in the order it is walked, without the reversal used for the managers.
  for (FXList* l = FXListRegistryInstance->first; l; l = l->next) walked.push_back(l->GetName());
  const std::vector<std::string> expected = {"SceneGlare FX", "Projector FX", "Eclair FX",    "Lasers FX",
                                             "PolyPhy FX",    "MeshFX FX",    "Taches FX",    "Gerbe FX",
                                             "Flash FX",      "Impacts FX",   "Etincelle FX", "Particules FX",
                                             "HaloLight FX"};
  EXPECT_EQ(walked, expected);
  EXPECT_EQ(FXListRegistryInstance->FindList("particules fx"), nullptr);
  FXList* particles = FXListRegistryInstance->FindList("Particules FX");
  ASSERT_NE(particles, nullptr);
  EXPECT_STREQ(particles->GetName(), "Particules FX");
  // Every slot of every list is callable with no effect running.
  FXListRegistryInstance->UpdateAll(1, 0.02f);
  FXListRegistryInstance->DrawAll(1, 0.02f, "XX");
  // A null model or node is acceptable here because no effect is running that could be compared
  // with it.
  FXListRegistryInstance->DetachModelAll(nullptr, 0.0f);
  FXListRegistryInstance->DetachNodeAll(nullptr, 0.1f);
  FXListRegistryInstance->PurgeAll(1, 0.02f);
  // Despite its name this drops the lists and keeps the managers. TearDown calls it again, so it
  // also has to work when there is no registry left.
  FreeAllGenManagers();
  EXPECT_EQ(FXListRegistryInstance, nullptr);
  EXPECT_EQ(managers_.managerCount, kEffectManagerCount);  // the managers stay
}

TEST_F(EffectStartup, StartsWithoutListsDoNothingAndSayWhy) {
  InitAllGenManagers();
  ASSERT_EQ(FXListRegistryInstance, nullptr);
  struct Case {
    const char* starter;
    std::function<void()> start;
  };
  FootImpactFile table;
  // The numbers 2, 0, 0 are the ones the GenerateHit calls below ask for, so the table does hold a
  // match.
  FootHitWallGenerator& step = *new FootHitWallGenerator("STEP", 2, 0, 0);
  table.Add(&step);
  // Each case pairs a start with the name its message must begin with. The lambdas capture by
  // reference, so table and managers_ have to outlive the loop.
  const Case cases[] = {
      {"StartActionPointFXOnPerso", [] { StartActionPointFXOnPerso(0, "XX", "A", "AD", "FIRE", 0, 1, 0); }},
      {"BulletHitWallGenManager::GenerateHit",
       [&] {
         FXSpawnInfo spawn;
         static_cast<BulletHitWallGenManager*>(managers_.FindManager("BulletHitWallGenManager"))
             ->GenerateHit(1, 2, 3, &spawn);
       }},
      {"FootHitWallGenManager::GenerateHit",
       [&] {
         FXSpawnInfo spawn;
         // The null result comes from the missing lists and not from a failed search: the same
         // call returns the step once CreateFXLists has run.
         EXPECT_EQ(FootHitWallGenManager::GenerateHit(&table, 2, 0, 0, &spawn), nullptr);
       }},
  };
  for (const Case& c : cases) {
    // Cleared for each case, since the comparison is with the whole captured text. A second line,
    // or one left from the case before, would fail it.
    DebugLines.clear();
    c.start();
    EXPECT_EQ(DebugLines, std::string(c.starter) + ": no effect lists, effect not started\n") << c.starter;
  }
  // A refused start must not be recorded as the table's last one.
  EXPECT_EQ(table.last, nullptr);
  CreateFXLists(0);
  DebugLines.clear();
  FXSpawnInfo spawn;
  // The same arguments as in the refused case, now with lists: the step is returned and nothing is
  // logged.
  EXPECT_EQ(FootHitWallGenManager::GenerateHit(&table, 2, 0, 0, &spawn), &step);
  EXPECT_EQ(DebugLines, "");
}

}  // namespace
