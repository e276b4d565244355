// The hero's zone test on small zone scenes: which zone names it records,
// in which case, how often and how many.
#include "math/collision/character_collision.h"

#include "characters/perso.h"
#include "math/collision/tests/collision_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class HeroZoneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedHero_ = HeroPerso;
    HeroPerso = &PersoTable[0];
    HeroState.Init();
  }
  void TearDown() override {
    HeroPerso = savedHero_;
    PersoTable[0].position = {0, 0, 0};
    HeroState.Init();
  }
  std::vector<std::string> Names() const {
    return std::vector<std::string>(HeroState.zoneNames, HeroState.zoneNames + HeroState.zoneEntryCount);
  }
  CollisionLevel level;
  Perso* savedHero_ = nullptr;
};

TEST_F(HeroZoneTest, RecordsTheZonesUnderTheHeroOnceEachInUpperCase) {
  // Room volumes side by side; the hero stands on the floor (y 0) of one.
  level.AddZone("r1", {100, 100, 100}, {0, -100, 0});
  level.AddZone("r2", {100, 100, 100}, {200, -100, 0});
  level.Build();
  PersoTable[0].position = {50, 0, 0};
  CheckZoneCollisionHero();
  EXPECT_EQ(HeroState.zoneCount, 1);
  EXPECT_EQ(Names(), (std::vector<std::string>{"R1"}));
  // Walking across the boundary changes the zone.
  PersoTable[0].position = {150, 0, 0};
  CheckZoneCollisionHero();
  EXPECT_EQ(Names(), (std::vector<std::string>{"R2"}));
  // Out of every volume: no zone, and the flag drops.
  PersoTable[0].position = {900, 0, 0};
  CheckZoneCollisionHero();
  EXPECT_EQ(HeroState.zoneCount, 0);
  EXPECT_EQ(HeroState.zoneEntryCount, 0);
}

TEST_F(HeroZoneTest, AZoneCrossedByTwoFacesCountsOnce) {
  // A thin slab: the segment (y -100 .. +30) passes through both its faces.
  level.AddZone("slab", {100, 5, 100}, {0, -20, 0});
  level.Build();
  CheckZoneCollisionHero();
  EXPECT_EQ(Names(), (std::vector<std::string>{"SLAB"}));
}

TEST_F(HeroZoneTest, KeepsAtMostNineNames) {
  for (int i = 0; i < 10; ++i) level.AddZone("z" + std::to_string(i), {100, 2, 100}, {0, -90.0f + 10.0f * i, 0});
  level.Build();
  CheckZoneCollisionHero();
  EXPECT_EQ(HeroState.zoneEntryCount, 9);
  EXPECT_EQ(HeroState.zoneCount, 1);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(HeroState.zoneNames[i].size(), 2u);
}

TEST_F(HeroZoneTest, NoZoneSceneMeansNoZone) {
  HeroState.zoneEntryCount = 3;
  HeroState.zoneCount = 1;
  CheckZoneCollisionHero();
  EXPECT_EQ(HeroState.zoneEntryCount, 0);
  EXPECT_EQ(HeroState.zoneCount, 0);
}

}  // namespace
