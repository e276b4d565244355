// The effect managers found by name and the body and foot hit tables they
// load once by file name.
#include "fx/fx_managers.h"
#include "fx/hit_tables.h"
#include "tools/testing/test_dir.h"

#include <gtest/gtest.h>

namespace {

TEST(HitTables, ManagersByExactNameAndTablesLoadedOnce) {
  GenManagerListRecord list;
  GenManagerList = &list;
  InitAllGenManagers();
  EXPECT_EQ(list.managerCount, kEffectManagerCount);
  auto* body = static_cast<BulletHitBodyGenManager*>(list.FindManager("BulletHitBodyGenManager"));
  auto* foot = static_cast<FootHitWallGenManager*>(list.FindManager("FootHitWallGenManager"));
  ASSERT_NE(body, nullptr);
  ASSERT_NE(foot, nullptr);
  EXPECT_EQ(list.FindManager("bullethitbodygenmanager"), nullptr);

  TempGameDir dir;
  dir.Write("DATAS/GENs/SFX/Body.Gen", "MAXFX : 4\r\nIMPACTB_4 :\r\nTypeBullet : COLT\r\n");
  dir.Write("DATAS/GENs/SFX/Late.Gen", "MAXFX : 2\r\nIMPACTB_3 :\r\nTypeBullet : COLT\r\n");
  dir.Write("DATAS/GENs/SFX/Steps.Gen", "FOOTW_0 :\r\nTypeWall : MUD\r\n");
  dir.Write("DATAS/GENs/SFX/Gap.Gen", "FOOTW_1 :\r\nTypeWall : MUD\r\n");
  EXPECT_EQ(body->LoadFile("Body.Gen"), 1);
  EXPECT_EQ(body->LoadFile("Body.Gen"), 1);
  EXPECT_EQ(body->fileCount, 1);
  EXPECT_NE(FindLoadedImpactFile(body, "Body.Gen"), nullptr);
  EXPECT_EQ(FindLoadedImpactFile(body, "BODY.GEN"), nullptr);  // names compare exactly
  EXPECT_EQ(body->LoadFile("Missing.Gen"), 0);
  // Opened but without a section up to its MAXFX: nothing is registered.
  EXPECT_EQ(body->LoadFile("Late.Gen"), 1);
  EXPECT_EQ(FindLoadedImpactFile(body, "Late.Gen"), nullptr);

  EXPECT_EQ(foot->LoadFile("Steps.Gen"), 1);
  FootImpactFile* steps = FindLoadedImpactFile(foot, "Steps.Gen");
  ASSERT_NE(steps, nullptr);
  EXPECT_EQ(foot->LoadFile("Gap.Gen"), 1);
  EXPECT_EQ(FindLoadedImpactFile(foot, "Gap.Gen"), nullptr);
  // A loaded table holds no entry yet: nothing plays.
  FXSpawnInfo spawn;
  EXPECT_EQ(FootHitWallGenManager::GenerateHit(steps, 2, 1, 1, &spawn), nullptr);
  EXPECT_EQ(FootHitWallGenManager::GenerateHit(nullptr, 2, 1, 1, &spawn), nullptr);

  FreeAllGenManagers();  // a level's end keeps the managers and tables
  EXPECT_EQ(list.FindManager("FootHitWallGenManager"), foot);
  list.Release();
  EXPECT_EQ(list.managerCount, 0);
  GenManagerList = nullptr;
}

}  // namespace
