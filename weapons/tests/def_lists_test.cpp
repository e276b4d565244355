// The bullet, material and wall type lists: reading their files (materials
// before walls), duplicates, and the wall getters the collision reads.
#include "resources/gen_file.h"
#include "shell/debug_stream.h"
#include "tools/testing/test_dir.h"
#include "weapons/def_lists.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The fixture points the global list pointers at its own empty lists, so the Load functions fill
// objects a test can inspect, and it gathers log lines in one string that the tests search. The
// first test writes three GEN files, loads them through those pointers and checks lookups and wall
// getters. The second loads with no files present, then hands text straight to the wall reader.
// The string outlives the fixture, so it is cleared before each test.
std::string Notes;
void Capture(const char* line) { Notes += line; }

class DefListsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Notes.clear();
    LogHook = Capture;
    BulletDefList = &bullets;
    MaterialDefList = &materials;
    WallDefList = &walls;
  }
  void TearDown() override {
    BulletDefList = MaterialDefList = nullptr;
    WallDefList = nullptr;
    LogHook = nullptr;
  }
  TempGameDir dir;
  DefList bullets, materials;
  // The class keyword is needed here because the global pointer has the same name as the type and
  // hides it.
  class WallDefList walls;
};

TEST_F(DefListsTest, ListsFromTheirFilesWithTheLaterDuplicateFirst) {
  // BULLET_0 and BULLET_2 carry the same name once case is ignored. Both count towards the 3
  // entries, but the lookup gives 5, from the later one. BULLET_3 is absent, so BULLET_4 is never
  // reached.
  dir.Write("DATAS/GENs/Flag/BulletDefs.GEN",
            "BULLET_0 :\r\nName : colt\r\nNumBullet : 3\r\nBULLET_1 :\r\nName : Laser\r\nNumBullet : 9\r\n"
            "BULLET_2 :\r\nName : COLT\r\nNumBullet : 5\r\nBULLET_4 :\r\nName : LOST\r\nNumBullet : 7\r\n");
  dir.Write("DATAS/GENs/Flag/MaterialDefs.GEN",
            "MATERIAL_0 :\r\nName : Stone\r\nNumMaterial : 2\r\nMATERIAL_1 :\r\nName : GLASS\r\nNumMaterial : 6\r\n");
  dir.Write("DATAS/GENs/Flag/WallDefs.GEN",
            "WALL_0 :\r\nName : wall\r\nNumWall : 1\r\nMaterial : stone\r\n"
            "WALL_1 :\r\nName : PANE\r\nNumWall : 4\r\nMaterial : GLASS\r\nVTransparency : 1\r\nStopBullet : 0\r\n"
            "WALL_2 :\r\nName : MUD\r\nNumWall : 8\r\nMaterial : CLAY\r\n"
            "WALL_3 :\r\nName : DEFAULTED\r\nNumWall : 11\r\n");
  // A wall's material name is turned into a number from the material list, so that list must be
  // filled first. "stone" finds "Stone" and gives 2, whatever the case.
  LoadMaterialDefs();
  LoadBulletDefs();
  LoadWallDefs();
  EXPECT_EQ(bullets.count, 3);  // the gap ends the file
  EXPECT_EQ(FindDefNumberByName(&bullets, "COLT"), 5);
  EXPECT_EQ(FindDefNumberByName(&bullets, "colt"), -1);  // callers pass upper case
  EXPECT_EQ(FindDefNumberByName(&bullets, "LOST"), -1);
  EXPECT_EQ(FindDefNumberByName(nullptr, "COLT"), -1);
  EXPECT_NE(Notes.find("DATAS/GENs/BulletDefs.GEN<>::Error Bullet already exit :COLT"), std::string::npos);

  EXPECT_EQ(FindWallNumber(&walls, "PANE"), 4);
  EXPECT_EQ(FindWallNumber(&walls, "GLASS"), -1);
  const struct {
    int wall, material, stopBullet, vTransparency;
  } cases[] = {
      {1, 2, 1, 0},    // without StopBullet a wall stops bullets
      {4, 6, 0, 1},    // a see-through pane
      {8, -1, 1, 0},   // its material names no material
      {11, -1, 1, 0},  // "Default" names no material either
      {99, -1, 1, 0},  // a wall nobody defines
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetWallMaterial(&walls, c.wall), c.material) << c.wall;
    EXPECT_EQ(GetWallStopBullet(&walls, c.wall), c.stopBullet) << c.wall;
    EXPECT_EQ(GetWallVTransparency(&walls, c.wall), c.vTransparency) << c.wall;
  }
  // A null list gives the same answer as an unknown wall: bullets are stopped.
  EXPECT_EQ(GetWallStopBullet(nullptr, 4), 1);
}

TEST_F(DefListsTest, MissingFilesLeaveTheListsEmptyAndDuplicateNumbersAreNoted) {
  LoadMaterialDefs();
  LoadBulletDefs();
  LoadWallDefs();
  EXPECT_EQ(bullets.count + materials.count + walls.count, 0);
  GenFile gen;
  const std::string text = "WALL_0 :\r\nName : A\r\nNumWall : 3\r\nWALL_1 :\r\nName : B\r\nNumWall : 3\r\n";
  gen.LoadText(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  // The material list is passed in directly and is empty here. The second wall reuses number 3,
  // which is noted in the log while A can still be found under 3.
  ReadWallDefList(walls, gen, &materials);
  EXPECT_EQ(FindWallNumber(&walls, "A"), 3);
  EXPECT_NE(Notes.find("DATAS/GENs/WallDefs.GEN<>::Error WallNumber 3 is already used"), std::string::npos);
  walls.FreeAll();
  EXPECT_EQ(walls.head, nullptr);
  EXPECT_EQ(walls.count, 0);
}

}  // namespace
