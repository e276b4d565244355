// The body and foot hit tables on small files: tables loaded once by name,
// the keys a section gives, the lookup order of a hit, the default
// generator, and the start rules (the foot's one sound of four), with
// stand-in kinds that count their plays.
#include "fx/hit_tables.h"
#include "fx/wall_hit_table.h"

#include "characters/perso_flags.h"
#include "fx/fx_list_registry.h"
#include "fx/gen_manager_list.h"
#include "fx/tests/recording_kinds.h"
#include "platform/random.h"
#include "resources/gen_writer.h"
#include "tools/testing/test_capture.h"
#include "tools/testing/test_dir.h"
#include "weapons/def_lists.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class HitTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartCapturingTest();
    RecordingPlayLog().clear();
    savedManagers_ = GenManagerList;
    GenManagerList = &managers_;
    savedLists_ = FXListRegistryInstance;
    FXListRegistryInstance = &lists_;
    for (const char* m : {"FlashGenManager", "GerbeGenManager", "TacheGenManager", "ActionPointFXGenManager",
                          "CSoundFXGeneratorManager", "ImpactGenManager"}) {
      auto* manager = new RecordingManager(m);
      managers_.AddManager(manager);
      for (const char* g : {"A", "B", "C", "D"}) manager->Get(g);
    }
    managers_.AddManager(body = new BulletHitBodyGenManager);
    managers_.AddManager(foot = new FootHitWallGenManager);
    savedBullets_ = BulletDefList;
    savedMaterials_ = MaterialDefList;
    savedWalls_ = WallDefList;
    savedFlags_ = PersoFlagDefs;
    BulletDefList = &bullets_;
    MaterialDefList = &materials_;
    WallDefList = &walls_;
    PersoFlagDefs = &flags_;
    bullets_.AddFront("THREE", 3);
    materials_.AddFront("STONE", 2);
    materials_.AddFront("FLESH", 5);
    materials_.AddFront("METAL", 4);
    WallDefNode wall;
    wall.name = "MUD";
    wall.NumWall = 4;
    wall.material = 2;
    walls_.AddFront(wall);
    flags_.flagNames = {"HEAD", "ARM", "TORSO", "LEG", "FOOT"};
    flags_.flagCount = 5;
  }
  void TearDown() override {
    GenManagerList = savedManagers_;
    FXListRegistryInstance = savedLists_;
    BulletDefList = savedBullets_;
    MaterialDefList = savedMaterials_;
    WallDefList = savedWalls_;
    PersoFlagDefs = savedFlags_;
  }
  RecordingGenerator* Ref(const char* manager, const char* name) {
    return static_cast<RecordingManager*>(managers_.FindManager(manager))->Get(name);
  }
  void Write(const char* file, const GenWriter& w) { dir_.Write(std::string("DATAS/GENs/SFX/") + file, w.Text()); }
  // The names the hit started, in order.
  std::string Hit(BodyImpactFile* file, int bullet, int flag, int material) {
    RecordingPlayLog().clear();
    FXSpawnInfo spawn;
    BulletHitBodyGenManager::GenerateHit(file, bullet, flag, material, &spawn);
    return RecordingPlayLog();
  }

  TempGameDir dir_;
  GenManagerListRecord managers_;
  GenManagerListRecord* savedManagers_ = nullptr;
  FXListRegistry lists_;
  FXListRegistry* savedLists_ = nullptr;
  BulletHitBodyGenManager* body = nullptr;
  FootHitWallGenManager* foot = nullptr;
  DefList bullets_, materials_;
  class WallDefList walls_;
  class PersoFlagDefs flags_;
  DefList* savedBullets_ = nullptr;
  DefList* savedMaterials_ = nullptr;
  class WallDefList* savedWalls_ = nullptr;
  class PersoFlagDefs* savedFlags_ = nullptr;
};

TEST_F(HitTablesTest, BodyFileLoadedOnceAndWithoutSectionsLeavesNoRecord) {
  Write("Body.Gen", GenWriter().Section("IMPACTB", 4).Key("TypeBullet", "THREE").Key("Flash0", "A"));
  Write("Late.Gen", GenWriter().Key("MAXFX", 2).Section("IMPACTB", 3).Key("Flash0", "A"));
  // Two character types naming one file share it; the second load reads
  // nothing.
  EXPECT_EQ(body->LoadFile("Body.Gen"), 1);
  BodyImpactFile* file = FindLoadedImpactFile(body, "Body.Gen");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(body->LoadFile("Body.Gen"), 1);
  EXPECT_EQ(FindLoadedImpactFile(body, "Body.Gen"), file);
  EXPECT_EQ(body->fileCount, 1);
  EXPECT_EQ(file->generators.size(), 2u);  // "Default" and 3_-1
  EXPECT_EQ(FindLoadedImpactFile(body, "BODY.GEN"), nullptr);
  EXPECT_EQ(body->LoadFile("Missing.Gen"), 0);
  EXPECT_EQ(body->LoadFile("Late.Gen"), 1);
  EXPECT_EQ(FindLoadedImpactFile(body, "Late.Gen"), nullptr);
  EXPECT_EQ(body->count, 0);  // the manager's own chain stays empty
}

TEST_F(HitTablesTest, BodySectionKeysAndTheLookupOrder) {
  Write("Body.Gen",
        GenWriter()
            // Flag over material.
            .Section("IMPACTB", 0).Key("TypeFlagBody", "ARM").Key("TypeMaterial", "FLESH").Key("Flash0", "A")
            // Unknown flag, no bullet: the "Default" generator.
            .Section("IMPACTB", 1).Key("TypeFlagBody", "TAIL").Key("Flash0", "D")
            // Bullet 3 on any material, any bullet on flag 2 (TORSO).
            .Section("IMPACTB", 2).Key("TypeBullet", "THREE").Key("Gerbe0", "B")
            .Section("IMPACTB", 3).Key("TypeFlagBody", "TORSO").Key("Gerbe0", "C")
            // 3_4 twice: flag 4 (FOOT) and material 4 (METAL).
            .Section("IMPACTB", 4).Key("TypeBullet", "THREE").Key("TypeFlagBody", "FOOT").Key("Tache0", "A")
            .Section("IMPACTB", 5).Key("TypeBullet", "THREE").Key("TypeMaterial", "METAL").Key("Tache0", "B")
            .Section("IMPACTB", 6).Key("TypeMaterial", "FLESH").Key("Flash0", "C"));
  ASSERT_EQ(body->LoadFile("Body.Gen"), 1);
  BodyImpactFile* file = FindLoadedImpactFile(body, "Body.Gen");
  ASSERT_NE(file, nullptr);
  ASSERT_NE(file->defaultGenerator, nullptr);
  EXPECT_EQ(file->defaultGenerator->name, "Default");
  EXPECT_EQ(file->Find(-1, 1, kBodyFlag)->name, "-1_1");
  EXPECT_EQ(file->Find(-1, 5, kBodyMaterial)->name, "-1_5");
  BulletHitBodyGenerator* flagEntry = file->Find(3, 4, kBodyFlag);
  BulletHitBodyGenerator* materialEntry = file->Find(3, 4, kBodyMaterial);
  ASSERT_TRUE(flagEntry && materialEntry);
  EXPECT_NE(flagEntry, materialEntry);
  EXPECT_EQ(flagEntry->name, "3_4");
  EXPECT_EQ(materialEntry->name, "3_4");

  struct Case {
    int bullet, flag, material;
    const char* played;
  };
  const Case cases[] = {
      {3, 2, 5, "B "},   // this bullet on any material before any bullet on the flag
      {7, 2, 5, "C "},   // any bullet on flag 2
      {7, 1, 4, "A "},   // flag 1 (ARM), any bullet
      {3, 4, 9, "A "},   // flag entry 3_4
      {3, 9, 4, "B "},   // bullet 3 on any material wins over the material entry 3_4
      {7, 9, 5, "C "},   // any bullet on FLESH
      {7, 9, 9, "D "},   // nothing fits: the default generator
      {-1, -1, -1, "D "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bullet << " " << c.flag << " " << c.material);
    EXPECT_EQ(Hit(file, c.bullet, c.flag, c.material), c.played);
  }
}

TEST_F(HitTablesTest, BodyReferenceKeysSoundsAndAnEmptyDefault) {
  platform::SRand(5);
  Write("Body.Gen", GenWriter()
                        .Section("IMPACTB", 0)
                        .Key("TypeBullet", "THREE")
                        .Key("Flash7", "A")
                        .Key("ActionPoint0", "B")
                        .Key("ActionPointGen0p", "0")
                        .Key("ActionPoint1", "C")
                        .Key("ActionPoint1p", "0")  // not the probability key of this kind
                        .Key("SoundExclu0", "A")
                        .Key("SoundExclu0p", "1")
                        .Key("Sound0", "B")
                        .Key("Flash8", "D")       // index 8 is never read
                        .Key("Tache0", "NONE"));  // unknown: skipped
  ASSERT_EQ(body->LoadFile("Body.Gen"), 1);
  BodyImpactFile* file = FindLoadedImpactFile(body, "Body.Gen");
  // Newest first: the sound, the action point of probability 1 (its "p"
  // key is not this kind's), the flash; then the one exclusive sound. The
  // action point of probability 0 never plays.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Hit(file, 3, -1, -1), "B C A A ");
  // No default section: the default generator starts nothing.
  EXPECT_EQ(Hit(file, 8, -1, -1), "");
  EXPECT_EQ(Hit(nullptr, 3, -1, -1), "");
}

TEST_F(HitTablesTest, FootSectionsStopAtTheFirstGapAndTheLookupOrder) {
  Write("Steps.Gen", GenWriter()
                         .Section("FOOTW", 0).Key("TypeWall", "MUD").Key("TypeFootAction", 2).Key("Gerbe0", "A")
                         .Section("FOOTW", 1).Key("TypeMaterial", "STONE").Key("Gerbe0", "B")
                         .Key("FreqGenMin", "0.3").Key("FreqGenMax", "0.5")
                         .Section("FOOTW", 3).Key("Gerbe0", "C"));
  ASSERT_EQ(foot->LoadFile("Steps.Gen"), 1);
  EXPECT_EQ(foot->LoadFile("Steps.Gen"), 1);
  FootImpactFile* file = FindLoadedImpactFile(foot, "Steps.Gen");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(foot->fileCount, 1);
  EXPECT_EQ(file->generators.size(), 2u);  // section 3 is never read
  EXPECT_EQ(file->Find(-1, -1, kSurfaceMaterial), nullptr);
  FootHitWallGenerator* stone = file->Find(-1, 2, kSurfaceMaterial);
  ASSERT_NE(stone, nullptr);
  EXPECT_EQ(stone->name, "-1_2_1");
  EXPECT_FLOAT_EQ(stone->repeatMin, 0.3f);
  EXPECT_FLOAT_EQ(stone->repeatRange, 0.2f);
  struct Case {
    int action, wall, material;
    FootHitWallGenerator* expect;
    const char* played;
  };
  const Case cases[] = {
      {2, 4, 2, file->Find(2, 4, kSurfaceWall), "A "},  // step 1
      {5, 4, 2, stone, "B "},                          // step 4: any action on material 2
      {2, 6, 2, stone, "B "},
      {2, 6, 3, nullptr, ""},                          // nothing fits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.action << " " << c.wall << " " << c.material);
    RecordingPlayLog().clear();
    FXSpawnInfo spawn;
    EXPECT_EQ(FootHitWallGenManager::GenerateHit(file, c.action, c.wall, c.material, &spawn), c.expect);
    EXPECT_EQ(file->last, c.expect);
    EXPECT_EQ(RecordingPlayLog(), c.played);
  }
  EXPECT_EQ(foot->LoadFile("Missing.Gen"), 0);
  Write("Gap.Gen", GenWriter().Section("FOOTW", 1).Key("Gerbe0", "A"));
  EXPECT_EQ(foot->LoadFile("Gap.Gen"), 1);
  EXPECT_EQ(FindLoadedImpactFile(foot, "Gap.Gen"), nullptr);
}

TEST_F(HitTablesTest, FootStartsOneOfFourSoundsEvenly) {
  Write("Steps.Gen", GenWriter()
                         .Section("FOOTW", 0)
                         .Key("Sound0", "A").Key("Sound1", "B").Key("Sound2", "C").Key("Sound3", "D")
                         .Key("Impact0", "A").Key("Impact0p", "1"));
  ASSERT_EQ(foot->LoadFile("Steps.Gen"), 1);
  FootImpactFile* file = FindLoadedImpactFile(foot, "Steps.Gen");
  ASSERT_NE(file, nullptr);
  platform::SRand(11);
  constexpr int kSteps = 4000;
  for (int i = 0; i < kSteps; ++i) {
    FXSpawnInfo spawn;
    ASSERT_NE(FootHitWallGenManager::GenerateHit(file, 2, 0, -1, &spawn), nullptr);
  }
  int total = 0;
  for (const char* s : {"A", "B", "C", "D"}) {
    const int plays = Ref("CSoundFXGeneratorManager", s)->plays;
    EXPECT_NEAR(plays, kSteps / 4, kSteps / 20) << s;
    total += plays;
  }
  EXPECT_EQ(total, kSteps);  // exactly one sound per step
  EXPECT_EQ(Ref("ImpactGenManager", "A")->plays, kSteps);
}

}  // namespace
