// The segment and ray queries on the demo level 25 of the demo game
// directory: the floor, portal and wall objects they meet, with their
// faces, points and zone codes.
#include "characters/perso.h"
#include "math/collision/character_collision.h"
#include "math/collision/last_hit.h"
#include "math/collision/ray_query.h"
#include "math/collision/world_segment_queries.h"

#include "platform/fake/fake_platform.h"
#include "resources/archive_manager.h"
#include "resources/level/level_data.h"
#include "resources/level/level_tables.h"
#include "resources/level/object_queries.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr float kEps = 1e-3f;

class DemoLevelQueriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::fake::Use();
    const char* dir = std::getenv("KVX_GAME_DIR");
    char buf[4096];
    previous_ = getcwd(buf, sizeof buf) ? buf : ".";
    ASSERT_TRUE(dir && chdir(dir) == 0) << "the demo game directory is not built";
    TheArchiveManager().AddArchive("Gens", "Datas/Gens.gtz", "");
    LoadLevelData(25, 0, 0);
  }
  void TearDown() override {
    UnloadLevelData();
    TheArchiveManager().CloseArchive("Gens");
    EXPECT_EQ(chdir(previous_.c_str()), 0);
  }
  std::string Zone() const { return std::string(LastHit.name).substr(0, 2); }
  std::string previous_;
};

TEST_F(DemoLevelQueriesTest, FootProbeFindsTheFloorOfRoomOne) {
  const Vec3 above{-1550, -50, -2250}, below{-1550, 50, -2250};
  ASSERT_EQ(CollideSegmentTwoSided(&above, &below), 1);
  EXPECT_STREQ(LastHit.name, "R1_SOL_PART");
  EXPECT_EQ(Zone(), "R1");
  EXPECT_EQ(LastHit.objectIndex, FindObjectIndexByName("R1_SOL_PART"));
  EXPECT_TRUE(LastHit.faceIndex == 4 || LastHit.faceIndex == 5) << LastHit.faceIndex;
  EXPECT_NEAR(LastHit.worldPoint.x, -1550.0f, kEps);
  EXPECT_NEAR(LastHit.worldPoint.y, 0.0f, kEps);
  EXPECT_NEAR(LastHit.worldPoint.z, -2250.0f, kEps);
  EXPECT_NEAR(LastHit.distance, 50.0f, kEps);
}

TEST_F(DemoLevelQueriesTest, ALookAcrossTheRoomsPassesTheDoorwayAndStopsAtTheClosedDoor) {
  // The portals are markers without faces: nothing collides with them, so
  // sight and characters pass a doorway; the closed door blocks both.
  const Vec3 from{-1500, -50, -2300}, to{-800, -50, -2300};
  ASSERT_EQ(CollideSegmentTwoSided(&from, &to), 1);
  EXPECT_STREQ(LastHit.name, "R2_DOR_R3");
  EXPECT_EQ(LastHit.objectIndex, FindObjectIndexByName("R2_DOR_R3"));
  EXPECT_NEAR(LastHit.worldPoint.x, -1105.0f, kEps);
  const Vec3 back = LastHit.worldPoint;
  // The ray query, front faces only, meets the door's near face (its +x
  // side, faces 10 and 11) when looking back from room three: the level's
  // boxes face outwards.
  RayQuery query;
  const Vec3 r3{-800, -50, -2300}, r1{-1500, -50, -2300};
  ASSERT_EQ(RayQueryCast(&query, &r3, &r1), 1);
  EXPECT_EQ(query.name, "R2_DOR_R3");
  EXPECT_EQ(query.hitObjectIndex, FindObjectIndexByName("R2_DOR_R3"));
  EXPECT_EQ(query.hitFace, 11);
  EXPECT_NEAR(query.worldPoint.x, -1095.0f, kEps);
  EXPECT_NEAR(query.distance, 295.0f, kEps);
  Vec3 normal;
  RayQueryGetHitNormal(&query, &normal);
  EXPECT_GT(normal.x, 0.0f);  // towards the start
  // LastHit still holds the two-sided answer.
  EXPECT_STREQ(LastHit.name, "R2_DOR_R3");
  EXPECT_NEAR(LastHit.worldPoint.x, back.x, kEps);
}

TEST_F(DemoLevelQueriesTest, TheHerosZoneChangesWhenHeWalksThroughAPortal) {
  LoadZoneScene("DATAS\\LEVEL25\\ZONES\\ZONES.DB");
  ASSERT_TRUE(ZoneBoxTree && ZoneBoxTree->root);
  Perso* const saved = HeroPerso;
  HeroPerso = &PersoTable[0];
  std::vector<std::string> seen;
  for (float x = -1450.0f; x <= -1000.0f; x += 100.0f) {
    PersoTable[0].position = {x, 0.0f, -2300.0f};
    CheckZoneCollisionHero();
    ASSERT_EQ(HeroState.zoneEntryCount, 1) << x;
    EXPECT_EQ(HeroState.zoneCount, 1);
    if (seen.empty() || seen.back() != HeroState.zoneNames[0]) seen.push_back(HeroState.zoneNames[0]);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"R1", "R2", "R3"}));
  HeroPerso = saved;
  PersoTable[0].position = {0, 0, 0};
  HeroState.Init();
  ReleaseZoneScene();
}

}  // namespace
