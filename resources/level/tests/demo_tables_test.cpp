// The demo game's tables as start-up and a level load of level 25 read
// them: every row of the GEN files defined, the models loaded, the names
// resolved across the tables, and level 25's trajectories with their kinds.
#include "fx/effect_sequences.h"
#include "fx/gen_manager_list.h"
#include "platform/fake/fake_platform.h"
#include "resources/archive_manager.h"
#include "resources/level/definition_tables.h"
#include "script/script_lists.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

class DemoTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* binary = std::getenv("KVX_BINARY_DIR");
    const fs::path game = fs::path(binary ? binary : ".") / "game";
    if (!fs::exists(game / "Datas" / "Gens.gtz")) GTEST_SKIP() << "the demo game directory is not built";
    platform::fake::Use();
    platform::fake::Reset();
    previous_ = fs::current_path();
    fs::current_path(game);
    ArchiveManager& archives = TheArchiveManager();
    archives.AddArchive("Objects", "Datas\\objects.gtz", "");
    archives.AddArchive("Trajects", "Datas\\Trajects.gtz", "");
    archives.AddArchive("Gens", "Datas\\Gens.gtz", "");
  }
  void TearDown() override {
    if (previous_.empty()) return;
    ReleaseLevelTrajects();
    ReleaseAllTrajects();
    ReleaseWeapons();
    ReleaseItems();
    ReleaseBullets();
    TheArchiveManager().CloseAll();
    fs::current_path(previous_);
  }
  fs::path previous_;
};

TEST_F(DemoTablesTest, StartUpTablesAndLevel25Trajectories) {
  // The colt's round names its firing sequence; the effects' own files are
  // not read here, so the sequence stands by its name alone.
  GenManagerListRecord managers;
  GenManagerListRecord* const saved = GenManagerList;
  GenManagerList = &managers;
  auto* sequences = new SequenceAPGenManager;
  FXGenerator* coltFire = sequences->GetOrCreate("COLTFIRE");
  managers.AddManager(sequences);
  InitAllBullets();
  GenManagerList = saved;
  EXPECT_EQ(BulletDefTable[0].effectSequence, coltFire);
  InitAllItems();
  InitAllWeapons();
  EXPECT_EQ(BulletDefTable[0].name, "COLT_BULLET");
  EXPECT_GE(BulletDefTable[0].modelSlot, 0);
  EXPECT_EQ(BulletDefTable[1].physics, 1);
  EXPECT_EQ(ItemDefTable[0].kind, kItemWeapon);  // the colt: a weapon is its own item
  EXPECT_EQ(ItemDefTable[2].kind, kItemMedikit);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ItemDefTable[i].loaded, 1) << i;
  const WeaponDef& colt = WeaponDefTable[0];
  EXPECT_EQ(colt.loaded, 1);
  EXPECT_EQ(colt.bullet, 0);
  EXPECT_EQ(colt.reloadItem, FindItemByName("COLT_AMMO"));
  EXPECT_NE(colt.fireFrame, nullptr);
  EXPECT_NE(colt.targetFrame, nullptr);

  TrajectIndexList.clear();
  InitAllTraject();
  EXPECT_EQ(TrajectTotalCount, 1);
  EXPECT_EQ(TrajectTable[0].kind, kTrajectFromGen);
  InitLevelTrajects(25);
  ASSERT_EQ(TrajectTotalCount, 9);
  EXPECT_EQ(LevelTrajectOffset, 1);
  int kinds = 0;
  for (int row = 1; row < 4; ++row) kinds |= TrajectTable[row].kind;
  EXPECT_EQ(kinds, kTrajectHideouts | kTrajectClosedPath | kTrajectAttackPositions);
  for (int row = 4; row < 8; ++row) EXPECT_EQ(TrajectTable[row].kind, kTrajectOther) << row;
  // The slow-motion camera's path where the game looks for it, as the
  // level's eighth trajectory: times and focal values.
  const TrajectEntry& camera = TrajectTable[LevelTrajectOffset + 7];
  EXPECT_EQ(camera.kind, kTrajectOther);
  ASSERT_EQ(camera.PointCount(), 4);
  EXPECT_EQ(camera.PointWord(3, kTotTimeWord), 1000.0f);
  EXPECT_EQ(camera.PointWord(2, kTotFocalWord), 420.0f);
}

}  // namespace
