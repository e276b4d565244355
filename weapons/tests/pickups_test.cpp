// Pickups: the fall and its bounces, a pickup over empty space, taking one
// after another, ammunition by difficulty and a table of pickups that never
// expire.
#include "weapons/pickups.h"

#include "characters/perso.h"
#include "math/collision/tests/collision_fixture.h"
#include "resources/level/item_defs.h"
#include "shell/frame_state.h"
#include "weapons/inventory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

constexpr int kAmmo = 40;
constexpr int kThing = 61;

// Two item rows are borrowed, one for ammunition and one plain, with a living hero at the origin
// in zone "XX". GereAllItems drives the pickups by LapTime, here 0.05 s: they fall, lie, are taken
// when the hero is near and in the same zone, and are then freed.
class PickupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetPickups();
    ClearInventory();
    ItemDefTable[kAmmo].kind = kItemReload;
    ItemDefTable[kAmmo].quantity = 10;
    ItemDefTable[kThing].kind = kItemDummy;
    HeroPerso = &PersoTable[0];
    Perso& hero = PersoTable[0];
    hero.life = 100;
    hero.flags = 0;
    // Three bytes copy the two letters and their terminator.
    std::memcpy(hero.zoneCode, "XX", 3);
    hero.position = Vec3{0.0f, 0.0f, 0.0f};
    LapTime = 0.05;
  }
  void TearDown() override {
    ResetPickups();
    ClearInventory();
    ItemDefTable[kAmmo].kind = ItemDefTable[kThing].kind = -1;
    PersoTable[0].life = 0;
    PersoTable[0].flags = kPersoFlagsDefault;
    HeroPerso = nullptr;
    Difficulty = 0;
  }
};

TEST_F(PickupTest, DroppedFromAboveBouncesUntilTheReboundIsSmall) {
  CollisionLevel level;
  // The floor's centre is at y = 10 with a half-height of 10, so its top is at y = 0. Y grows
  // downwards, which puts the pickup at -300 above it.
  level.Add("aa_floor", Vec3{500, 10, 500}, Vec3{0, 10, 0}, 0x3);
  level.Build();
  PersoTable[0].position = Vec3{5000.0f, 0.0f, 0.0f};  // out of reach
  const int n = SpawnPickup(kThing, 1, Vec3{0.0f, -300.0f, 0.0f});
  ASSERT_GE(n, 0);
  EXPECT_STREQ(PickupTable[n].zoneCode, "aa");
  EXPECT_NEAR(PickupTable[n].groundY, 0.0f, 1e-3f);
  std::vector<float> rebounds;
  // The frame limit, 100 s of play, ends the loop if the pickup never comes to rest.
  for (int frame = 0; frame < 2000 && PickupTable[n].state == kPickupFalling; ++frame) {
    GereAllItems();
    // The height equals groundY exactly on a frame of contact, and the speed read then is already
    // the rebound's.
    if (PickupTable[n].position.y == PickupTable[n].groundY) rebounds.push_back(PickupTable[n].fallSpeed);
  }
  EXPECT_EQ(PickupTable[n].state, kPickupLying);
  ASSERT_GE(rebounds.size(), 2u);
  // A rebound faster than 4 starts another bounce; the first at or below 4 ends the fall, so only
  // the last one recorded may be that slow.
  for (size_t i = 0; i + 1 < rebounds.size(); ++i) EXPECT_GT(std::fabs(rebounds[i]), 4.0f);
  EXPECT_LE(std::fabs(rebounds.back()), 4.0f);
  EXPECT_LT(rebounds.front(), 0.0f);  // reversed: upward
}

TEST_F(PickupTest, OverEmptySpaceItLiesWhereItIsInZoneXX) {
  // No collision level is built here, so there is no ground to find below the pickup.
  const int n = SpawnPickup(kThing, 1, Vec3{0.0f, -50.0f, 0.0f});
  std::memcpy(PersoTable[0].zoneCode, "aa", 3);
  GereAllItems();
  EXPECT_EQ(PickupTable[n].state, kPickupLying);
  EXPECT_EQ(PickupTable[n].position.y, -50.0f);
  EXPECT_STREQ(PickupTable[n].zoneCode, "XX");
  GereAllItems();
  EXPECT_EQ(PickupTable[n].state, kPickupLying);  // another zone's hero cannot take it
  std::memcpy(PersoTable[0].zoneCode, "XX", 3);
  GereAllItems();
  EXPECT_EQ(PickupTable[n].state, kPickupTaken);
  EXPECT_EQ(GetInventoryQuantity(kThing), 1);
}

TEST_F(PickupTest, TakingASecondFreesTheFirstAndTakenSlotsFreeAfterThreeSeconds) {
  // Both lie 10 units from the hero and are taken in the same call. The second taking frees the
  // first one's slot at once, without the three seconds' wait.
  const int a = SpawnPickup(kThing, 1, Vec3{10.0f, 0.0f, 0.0f}, -1.0f, 0);
  const int b = SpawnPickup(kAmmo, 1, Vec3{-10.0f, 0.0f, 0.0f}, -1.0f, 0);
  GereAllItems();
  EXPECT_EQ(PickupTable[a].state, kPickupFree);
  EXPECT_EQ(PickupTable[b].state, kPickupTaken);
  for (int i = 0; i < 58; ++i) GereAllItems();  // 2.9 s
  EXPECT_EQ(PickupTable[b].state, kPickupTaken);
  // This makes 61 frames, 3.05 s, so the limit is passed even if the summed frame times round
  // down.
  for (int i = 0; i < 3; ++i) GereAllItems();
  EXPECT_EQ(PickupTable[b].state, kPickupFree);
}

TEST_F(PickupTest, AmmunitionCountsTripleOnlyOnTheEasiestDifficulty) {
  struct Case {
    int difficulty, rounds;
  };
  for (const Case& c : {Case{0, 30}, Case{1, 20}, Case{2, 10}, Case{3, 10}}) {
    // Without this the rounds of the earlier cases would add up.
    ClearInventory();
    Difficulty = c.difficulty;
    // With -1 as the quantity the item's own 10 rounds are the base: 30 on difficulty 0, 20 on 1
    // and 10 above that.
    SpawnPickup(kAmmo, -1, Vec3{0.0f, 0.0f, 0.0f}, -1.0f, 0);
    GereAllItems();
    EXPECT_EQ(GetInventoryQuantity(kAmmo), c.rounds) << "difficulty " << c.difficulty;
  }
}

TEST_F(PickupTest, FullTableReusesTheNearestToExpireButNeverAPermanentOne) {
  PersoTable[0].life = 1;  // nobody takes anything
  // A life of 0 never expires, so a table full of these has no slot to give up and the next spawn
  // returns -1.
  for (int i = 0; i < kPickupCount; ++i) ASSERT_EQ(SpawnPickup(kThing, 1, Vec3{0, 0, 0}, 0.0f, 0), i);
  EXPECT_EQ(SpawnPickup(kThing, 1, Vec3{0, 0, 0}, 5.0f, 0), -1);
  // Slots 7 and 9 now have 3 s and 2 s left, so 9 is reused. The other slots hold a smaller
  // number, 0, but that must not count as the nearest to expire.
  PickupTable[7].life = 3.0f;
  PickupTable[9].life = 2.0f;
  EXPECT_EQ(SpawnPickup(kAmmo, 1, Vec3{0, 0, 0}, 5.0f, 0), 9);
  EXPECT_EQ(PickupTable[9].item, kAmmo);
}

}  // namespace
