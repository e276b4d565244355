// Character rows: the free-row search, presence against alive, the resets,
// the position check, the script's kill and the removal of a free row.
#include "characters/perso.h"
#include "characters/perso_record.h"
#include "characters/perso_types.h"
#include "platform/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

class PersoRecordTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetAllPersoRows(); }
  void TearDown() override { ResetAllPersoRows(); }
};

TEST_F(PersoRecordTest, FreeRowIsTheFirstWithoutLifeRowZeroIncluded) {
  EXPECT_EQ(FindFreePersoRow(), 0);  // before the hero is loaded
  for (Perso& p : PersoTable) p.life = 1;
  EXPECT_EQ(FindFreePersoRow(), -1);
  PersoTable[63].life = 0;
  EXPECT_EQ(FindFreePersoRow(), 63);
  PersoTable[5].life = 0;
  EXPECT_EQ(FindFreePersoRow(), 5);
}

TEST_F(PersoRecordTest, DeadBodiesArePresentButNotAlive) {
  const struct {
    int life;
    uint32_t flags;
    int present, alive;
  } cases[] = {
      {0, 0, 0, 0},    {1, 0, 1, 0},
      {2, 0, 1, 1},    {100, 0, 1, 1},
      {100, kPersoFlagRemoved, 0, 0}, {1, kPersoFlagRemoved, 0, 0},
  };
  for (const auto& c : cases) {
    Perso& p = PersoTable[3];
    p.life = c.life;
    p.flags = c.flags;
    EXPECT_EQ(IsPersoPresent(&p), c.present) << c.life << " " << c.flags;
    EXPECT_EQ(IsPersoAlive(&p), c.alive) << c.life << " " << c.flags;
  }
}

TEST_F(PersoRecordTest, ResetGivesTheTableValuesAndDrawsWithinBounds) {
  for (uint32_t seed : {1u, 7u, 12345u, 99u}) {
    platform::SRand(seed);
    Perso& p = PersoTable[9];
    p.life = 80;
    p.headingWord = 0xAB123456;
    p.zoneCode[0] = 'q';
    p.mode12Moving = 1;
    p.flags = 0xFFFFFFFF;
    ResetPersoRecord(9);
    EXPECT_EQ(p.row, 9);
    EXPECT_EQ(p.life, 0);
    EXPECT_STREQ(p.zoneCode, "XX");
    EXPECT_EQ(p.headingWord, 0xAB000000u);  // only bits 24..31 are kept
    EXPECT_EQ(p.flags, 0x01010002u);
    EXPECT_EQ(p.aiMode, 1);
    EXPECT_EQ(p.aiKind, 1);
    EXPECT_EQ(p.currentWeapon, -1);
    EXPECT_FLOAT_EQ(p.viewDistance, 800.0f);
    EXPECT_EQ(p.fieldOfView, 2000u);
    EXPECT_EQ(p.morale, 75);
    EXPECT_EQ(p.maxMorale, 75);
    EXPECT_EQ(p.moraleStep, 7);
    EXPECT_EQ(p.hideWeight, 70);
    EXPECT_EQ(p.mode12Moving, 0);
    EXPECT_EQ(p.surroundSlot, -1);
    EXPECT_GE(p.hideDuration, 5.0f);
    EXPECT_LE(p.hideDuration, 40.0f);
    EXPECT_GE(p.maxHides, 3);
    EXPECT_LE(p.maxHides, 11);
    EXPECT_TRUE(p.floorRandomBit == 0 || p.floorRandomBit == 1);
  }
}

// What the model and the type binding gave a row survives its reset (the
// hero's at every new game); the start-up reset frees the binding.
// A row's next occupant (a character a new game's script loads into it, or
// the hero of the next game) has no target and no attacker: it does not
// take over those of the character that fought in it before.
TEST_F(PersoRecordTest, ARowsNextOccupantHasNoTargetOrAttackerOfTheLastOne) {
  Perso& p = PersoTable[1];
  p.life = 60;
  p.targetRow = 0;
  p.lastAttackerRow = 0;
  ResetPersoRecord(1);
  EXPECT_EQ(p.targetRow, -1);
  EXPECT_EQ(p.lastAttackerRow, -1);
}

TEST_F(PersoRecordTest, ResetKeepsTheModelAndTypeBinding) {
  Perso& p = PersoTable[0];
  Frame torso;
  p.bodyNodes[kBodyNodeTorso] = &torso;
  p.animHandles[0][0] = 12;
  p.drawStyle = NewDrawStyle(DrawStyleKind::kCorvan);
  ResetPersoRecord(0);
  EXPECT_EQ(p.bodyNodes[kBodyNodeTorso], &torso);
  EXPECT_EQ(p.animHandles[0][0], 12);
  ASSERT_NE(p.drawStyle, nullptr);
  ResetAllPersoRows();
  EXPECT_EQ(p.drawStyle, nullptr);
  EXPECT_EQ(p.bodyNodes[kBodyNodeTorso], nullptr);
  EXPECT_EQ(p.animHandles[0][0], -1);
}

TEST_F(PersoRecordTest, OnlyAnInfiniteXIsLethal) {
  Perso& p = PersoTable[4];
  p.life = 100;
  p.position = {0.0f, std::numeric_limits<float>::infinity(), std::nanf("")};
  EXPECT_EQ(CheckPersoPosValid(&p), 1);
  EXPECT_EQ(p.life, 100);
  p.position.x = -std::numeric_limits<float>::infinity();
  EXPECT_EQ(CheckPersoPosValid(&p), 0);
  EXPECT_EQ(p.life, 1);
  // A removed row (row -1) is not hurt.
  p.life = 100;
  p.row = -1;
  EXPECT_EQ(CheckPersoPosValid(&p), 0);
  EXPECT_EQ(p.life, 100);
}

TEST_F(PersoRecordTest, KilledByScriptTheBodyGoesAtTheNextRemovalPass) {
  Perso& p = PersoTable[6];
  p.life = 70;
  p.deadBodyTime = 6.0f;
  KillPersoByScript(6);
  EXPECT_EQ(p.life, 1);
  EXPECT_FLOAT_EQ(p.deadBodyTime, 0.0f);
  EXPECT_NE(p.flags & kPersoFlagDead, 0u);
  EXPECT_EQ(p.stateCode, 8);  // A_DEADING
  EXPECT_EQ(IsPersoPresent(&p), 1);
  EXPECT_EQ(IsPersoAlive(&p), 0);
}

TEST_F(PersoRecordTest, RemovingAFreeRowReleasesOnlyItsDrawStyleAndBinding) {
  Perso& p = PersoTable[7];
  p.row = 7;
  p.drawStyle = NewDrawStyle(DrawStyleKind::kHuman);
  p.ammo = new PersoAmmo;
  p.animHandles[1][2] = 3;
  p.modelSlot = 4;
  RemovePerso(7);
  EXPECT_EQ(p.drawStyle, nullptr);
  EXPECT_EQ(p.ammo, nullptr);
  EXPECT_EQ(p.row, 7);
  EXPECT_EQ(p.animHandles[1][2], 3);
  EXPECT_EQ(p.modelSlot, 4);

  // A dead body goes entirely.
  p.life = 1;
  p.animHandles[1][2] = -1;
  p.modelSlot = -1;
  p.lightMap.Add(3, Vec4{1.0f, 1.0f, 1.0f, 1.0f});
  RemovePerso(7);
  EXPECT_EQ(p.life, 0);
  EXPECT_EQ(p.row, -1);
  EXPECT_TRUE(p.lightMap.empty());
}

}  // namespace
