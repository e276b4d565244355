// The bullet-hits-wall table on small files: the sections read, the
// surface keys and their names, one entry per key, the choice of the entry
// for a hit, and the start rule of its references (probabilities, one
// exclusive sound by weight), with stand-in kinds that count their plays.
#include "fx/wall_hit_table.h"

#include "fx/fx_list_registry.h"
#include "fx/gen_manager_list.h"
#include "platform/random.h"
#include "resources/gen_writer.h"
#include "tools/testing/test_capture.h"
#include "tools/testing/test_dir.h"
#include "weapons/def_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string PlayLog;

class CountingGenerator : public FXGenerator {
 public:
  using FXGenerator::FXGenerator;
  FXGenerator* GetObject() override { return this; }
  const char* GetClassName() const override { return "CountingGenerator"; }
  void Generate(FXSpawnInfo*) override {
    ++plays;
    PlayLog += name + " ";
  }
  int plays = 0;
};

class CountingManager : public FXGenManager {
 public:
  explicit CountingManager(const char* managerName) : FXGenManager(managerName) {}
  CountingGenerator* Get(const char* n) { return static_cast<CountingGenerator*>(GetOrCreate(n)); }

 protected:
  FXGenerator* CreateGenerator(const std::string& n) override { return new CountingGenerator(n); }
};

class WallHitTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartCapturingTest();
    PlayLog.clear();
    savedManagers_ = GenManagerList;
    GenManagerList = &managers_;
    savedLists_ = FXListRegistryInstance;
    FXListRegistryInstance = &lists_;
    for (const char* m : {"EtincelleGenManager", "FlashGenManager", "CSoundFXGeneratorManager"}) {
      auto* manager = new CountingManager(m);
      managers_.AddManager(manager);
      for (const char* g : {"A", "B", "C", "D"}) manager->Get(g);
    }
    savedBullets_ = BulletDefList;
    savedMaterials_ = MaterialDefList;
    savedWalls_ = WallDefList;
    BulletDefList = &bullets_;
    MaterialDefList = &materials_;
    WallDefList = &walls_;
    bullets_.AddFront("SEVEN", 7);
    bullets_.AddFront("EIGHT", 8);
    materials_.AddFront("STONE", 2);
    materials_.AddFront("WOOD", 3);
    WallDefNode wall;
    wall.name = "CONCRETE";
    wall.NumWall = 5;
    wall.material = 2;
    walls_.AddFront(wall);
  }
  void TearDown() override {
    GenManagerList = savedManagers_;
    FXListRegistryInstance = savedLists_;
    BulletDefList = savedBullets_;
    MaterialDefList = savedMaterials_;
    WallDefList = savedWalls_;
  }
  void Write(const GenWriter& w) { dir_.Write("DATAS/GENs/SFX/ImpactWall.GEN", w.Text()); }
  CountingGenerator* Ref(const char* manager, const char* name) {
    return static_cast<CountingManager*>(managers_.FindManager(manager))->Get(name);
  }

  TempGameDir dir_;
  GenManagerListRecord managers_;
  GenManagerListRecord* savedManagers_ = nullptr;
  FXListRegistry lists_;
  FXListRegistry* savedLists_ = nullptr;
  DefList bullets_, materials_;
  class WallDefList walls_;
  DefList* savedBullets_ = nullptr;
  DefList* savedMaterials_ = nullptr;
  class WallDefList* savedWalls_ = nullptr;
};

TEST_F(WallHitTableTest, SectionsKeysAndOneEntryPerKey) {
  GenWriter w;
  // No MAXFX: sections 0 to 10; 3 is missing, 11 is beyond.
  w.Section("IMPACTW", 0).Key("TypeWall", "concrete").Key("TypeMaterial", "WOOD").Key("TypeBullet", "SEVEN");
  w.Key("Flash0", "a");
  w.Section("IMPACTW", 1).Key("TypeMaterial", "WOOD");
  w.Section("IMPACTW", 2).Key("TypeWall", "NOSUCH").Key("TypeBullet", "NOBULLET");
  w.Section("IMPACTW", 4).Key("TypeWall", "CONCRETE").Key("TypeBullet", "SEVEN").Key("Flash2", "B");
  w.Key("Etinc0", "MISSING").Key("Mesh1", "X");
  w.Section("IMPACTW", 10).Key("TypeBullet", "DEFAULT");
  w.Section("IMPACTW", 11).Key("TypeMaterial", "STONE");
  Write(w);
  BulletHitWallGenManager table;
  EXPECT_EQ(table.FindGenerator("DEFAULT"), nullptr);
  EXPECT_EQ(table.count, 4);  // 7_5_0 (twice), -1_3_1, -1_-1_0, -1_-1_1
  BulletHitWallGenerator* wallEntry = table.GetOrCreate(7, 5, kSurfaceWall);
  EXPECT_EQ(wallEntry->name, "7_5_0");
  EXPECT_EQ(table.count, 4);  // found, not made
  ASSERT_EQ(wallEntry->independent.size(), 2u);
  EXPECT_EQ(wallEntry->independent[0].generator, Ref("FlashGenManager", "B"));  // the later section's first
  EXPECT_EQ(wallEntry->independent[1].generator, Ref("FlashGenManager", "A"));
  EXPECT_NE(table.FindGenerator("-1_3_1"), nullptr);
  EXPECT_NE(table.FindGenerator("-1_-1_0"), nullptr);  // unknown wall and bullet
  EXPECT_NE(table.FindGenerator("-1_-1_1"), nullptr);  // section 10: any bullet, any material
  EXPECT_EQ(table.FindGenerator("-1_2_1"), nullptr);   // section 11 is not read
  for (const char* line : {"DATAS/GENs/ImpactWall.GEN<>::Unknown Wall type : NOSUCH\n",
                           "DATAS/GENs/ImpactWall.GEN<>::Unknown Bullet type : NOBULLET\n",
                           "DATAS/GENs/ImpactWall.GEN<>::Bad Etincelle reference : MISSING\n",
                           "DATAS/GENs/ImpactWall.GEN<>::Bad Mesh reference : X\n"})
    EXPECT_NE(DebugLines.find(line), std::string::npos) << line;
  // Section 2 has no end of its own (no section 3, no END_2), so it runs on
  // over section 4 and finds that one's references too: the entry of the
  // unknown wall holds them, and their lines come twice, as the file reads.
  const std::string bad = "DATAS/GENs/ImpactWall.GEN<>::Bad Etincelle reference : MISSING\n";
  const size_t first = DebugLines.find(bad);
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(DebugLines.find(bad, first + 1), std::string::npos);
  EXPECT_EQ(table.FindGenerator("-1_-1_0") ? static_cast<BulletHitWallGenerator*>(table.FindGenerator("-1_-1_0"))
                                                 ->independent.size()
                                           : 0u,
            1u);  // section 4's flash B
}

TEST_F(WallHitTableTest, TheEntryForAHit) {
  BulletHitWallGenManager table;  // no file: empty
  EXPECT_EQ(table.count, 0);
  BulletHitWallGenerator* w7 = table.GetOrCreate(7, 5, kSurfaceWall);
  BulletHitWallGenerator* anyAny = table.GetOrCreate(-1, -1, kSurfaceMaterial);
  // Only (7, wall 5) and (any, any material): with a wall group and no
  // material group the any-material group is skipped.
  EXPECT_EQ(table.ChooseEntry(7, 5, 2), w7);
  EXPECT_EQ(table.ChooseEntry(8, 5, 2), nullptr);
  EXPECT_EQ(table.ChooseEntry(8, 6, 2), anyAny);  // no wall group, no material group
  BulletHitWallGenerator* w5any = table.GetOrCreate(-1, 5, kSurfaceWall);
  EXPECT_EQ(table.ChooseEntry(8, 5, 2), w5any);
  BulletHitWallGenerator* m2any = table.GetOrCreate(-1, 2, kSurfaceMaterial);
  BulletHitWallGenerator* d8 = table.GetOrCreate(8, -1, kSurfaceMaterial);
  BulletHitWallGenerator* m2b9 = table.GetOrCreate(9, 2, kSurfaceMaterial);
  struct Case {
    int bullet, wall, material;
    BulletHitWallGenerator* entry;
  };
  const Case cases[] = {
      {7, 5, 2, w7},       // (W, bullet)
      {9, 5, 2, m2b9},     // (M, bullet) before (W, any)
      {8, 5, 2, d8},       // (D, bullet) before (W, any)
      {10, 5, 2, w5any},   // (W, any) before (M, any)
      {10, 6, 2, m2any},   // no wall group: (M, any)
      {8, 6, 2, d8},       // no wall group: (D, bullet) before (M, any)
      {10, 6, 4, anyAny},  // neither: (D, any)
      {8, 6, 4, d8},       // neither: (D, bullet)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.bullet) + " " + std::to_string(c.wall) + " " + std::to_string(c.material));
    EXPECT_EQ(table.ChooseEntry(c.bullet, c.wall, c.material), c.entry);
  }
  // Groups keep their entries in the order added, newest group first.
  ASSERT_NE(table.FindGroup(5, kSurfaceWall), nullptr);
  EXPECT_EQ(table.FindGroup(5, kSurfaceWall)->front(), w7);
  EXPECT_EQ(table.surfaceIndex.front()->front(), m2any);
  EXPECT_EQ(table.FindGroup(-1, kSurfaceMaterial)->back(), d8);
  EXPECT_EQ(table.FindGroup(5, kSurfaceMaterial), nullptr);
}

TEST_F(WallHitTableTest, IndependentReferencesByProbabilityAndOneExclusiveSoundByWeight) {
  GenWriter w;
  w.Key("MAXFX", "0");
  w.Section("IMPACTW", 0).Key("Etinc0", "A").Key("Etinc1", "B").Key("Flash0", "C").Key("Flash3", "D");
  w.Key("Flash3p", "1.0").Key("Sound0", "A").Key("Sound0p", "0.5");
  w.Key("SoundExclu0", "C").Key("SoundExclu0p", "1").Key("SoundExclu2", "D").Key("SoundExclu2p", "3");
  Write(w);
  BulletHitWallGenManager table;
  BulletHitWallGenerator* entry = table.GetOrCreate(-1, -1, kSurfaceMaterial);
  ASSERT_EQ(entry->independent.size(), 5u);
  EXPECT_FLOAT_EQ(entry->totalWeight, 4.0f);
  // Front to back, the last read first.
  const char* order[][2] = {{"CSoundFXGeneratorManager", "A"}, {"FlashGenManager", "D"}, {"FlashGenManager", "C"},
                            {"EtincelleGenManager", "B"}, {"EtincelleGenManager", "A"}};
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(entry->independent[i].generator, Ref(order[i][0], order[i][1])) << i;
  EXPECT_FLOAT_EQ(entry->independent[0].probability, 0.5f);
  FXSpawnInfo spawn;
  platform::SRand(12345);
  const int hits = 4000;
  for (int i = 0; i < hits; ++i) table.GenerateHit(3, 0, 0, &spawn);
  EXPECT_EQ(Ref("EtincelleGenManager", "A")->plays, hits);  // probability 1.0: every hit
  EXPECT_EQ(Ref("FlashGenManager", "D")->plays, hits);
  const int c = Ref("CSoundFXGeneratorManager", "C")->plays, d = Ref("CSoundFXGeneratorManager", "D")->plays;
  EXPECT_EQ(c + d, hits);  // exactly one exclusive sound a hit
  EXPECT_NEAR(double(d) / hits, 0.75, 0.03);
  EXPECT_NEAR(double(Ref("CSoundFXGeneratorManager", "A")->plays) / hits, 0.5, 0.03);
}

}  // namespace
