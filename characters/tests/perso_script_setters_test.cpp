// The scripts' AI setters: position slots chained along their holders (and
// a chain that loops), the random slot, the two targets, and binding to a
// path by trajectory name.
#include "characters/perso.h"
#include "characters/perso_record.h"
#include "characters/perso_script_setters.h"
#include "platform/random.h"
#include "resources/level/tot_file.h"
#include "resources/level/trajectories.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

class PersoSettersTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetAllPersoRows(); }
  void TearDown() override {
    ResetAllPersoRows();
    for (TrajectEntry& t : TrajectTable) t = TrajectEntry();
    TrajectTotalCount = 0;
  }
  static void Holds(int row, int key, int slot) {
    PersoTable[row].surroundKey = key;
    PersoTable[row].surroundSlot = slot;
  }
  // A loaded trajectory row whose file carries the name.
  static void Trajectory(int row, const char* name) {
    TotDescription d;
    std::memcpy(d.header.data() + kTotHideoutParamOffset, name, std::strlen(name));
    d.hideoutParameters[0] = uint8_t(name[0]);
    d.hideoutParameters[1] = uint8_t(name[1]);
    TrajectTable[row].file = BuildTotFile(d);
    TrajectTable[row].file.push_back(0);
    TrajectTable[row].loaded = 1;
    TrajectTotalCount = std::max(TrajectTotalCount, row + 1);
  }
};

TEST_F(PersoSettersTest, ATakenSlotLinesUpBehindItsHolders) {
  // Slot 3 around row 9 is free.
  SetPersoSurroundSlot(1, 9, 3);
  EXPECT_EQ(PersoTable[1].surroundKey, 9);
  EXPECT_EQ(PersoTable[1].surroundSlot, 3);
  EXPECT_EQ(PersoTable[1].surroundNotice, 0);
  EXPECT_EQ(PersoTable[1].aiMode, 13);
  // Row 2 wants the same: slot 0 around row 1, the holder.
  SetPersoSurroundSlot(2, 9, 3);
  EXPECT_EQ(PersoTable[2].surroundKey, 1);
  EXPECT_EQ(PersoTable[2].surroundSlot, 0);
  // Row 3 too: slot 0 around row 1 is held by row 2, so slot 0 around 2.
  SetPersoSurroundSlot(3, 9, 3);
  EXPECT_EQ(PersoTable[3].surroundKey, 2);
  EXPECT_EQ(PersoTable[3].surroundSlot, 0);
  // Of two holders the later row wins.
  Holds(5, 8, 1);
  Holds(4, 8, 1);
  SetPersoSurroundSlot(6, 8, 1);
  EXPECT_EQ(PersoTable[6].surroundKey, 5);
}

TEST_F(PersoSettersTest, AChainThatComesBackStops) {
  // Rows 1 and 2 hold slot 0 around each other.
  Holds(1, 2, 0);
  Holds(2, 1, 0);
  SetPersoSurroundSlot(3, 1, 0);
  EXPECT_EQ(PersoTable[3].surroundKey, 1);  // 2 holds it, then 1 holds 0 around 2...
  EXPECT_EQ(PersoTable[3].surroundSlot, 0);
  EXPECT_EQ(PersoTable[3].aiMode, 13);
}

TEST_F(PersoSettersTest, RandomSlotIsFreeOrTheLeastUsed) {
  // Free slots: the drawn one, any of 0..4.
  platform::SRand(5);
  bool drawn[5] = {};
  for (int i = 0; i < 60; ++i) {
    ResetAllPersoRows();
    SetPersoRandomSurroundSlot(1, 9);
    ASSERT_GE(PersoTable[1].surroundSlot, 0);
    ASSERT_LE(PersoTable[1].surroundSlot, 4);
    EXPECT_EQ(PersoTable[1].surroundKey, 9);
    drawn[PersoTable[1].surroundSlot] = true;
  }
  for (bool d : drawn) EXPECT_TRUE(d);
  // Every slot held once, slot 3 twice: a draw that finds its slot taken
  // takes the first of the least used, slot 0 (which then chains to its
  // holder).
  ResetAllPersoRows();
  for (int s = 0; s < 5; ++s) Holds(10 + s, 9, s);
  Holds(20, 9, 3);
  for (uint32_t seed = 1; seed < 20; ++seed) {
    platform::SRand(seed);
    SetPersoRandomSurroundSlot(1, 9);
    EXPECT_EQ(PersoTable[1].surroundKey, 10) << seed;
    EXPECT_EQ(PersoTable[1].surroundSlot, 0) << seed;
  }
}

TEST_F(PersoSettersTest, TwoTargetsAndTheFrozenAndDodgeWords) {
  PersoTable[4].life = 100;
  PersoTable[5].opponentRow = 4;
  SetPersoTargetOf(1, 5);
  EXPECT_EQ(PersoTable[1].mode12FirstRow, 5);
  EXPECT_EQ(PersoTable[1].mode12SecondRow, 4);
  EXPECT_EQ(PersoTable[1].aiMode, 12);
  PersoTable[4].life = 1;  // a dead opponent: the hero instead
  SetPersoTargetOf(1, 5);
  EXPECT_EQ(PersoTable[1].mode12SecondRow, HeroRow);
  SetPersoFrozen(1, 1);
  EXPECT_EQ(PersoTable[1].aiAllowed, 0);
  SetPersoFrozen(1, 0);
  EXPECT_EQ(PersoTable[1].aiAllowed, 1);
  SetPersoMayDodge(1, 0);
  EXPECT_EQ(PersoTable[1].mayDodge, 0);
  SetPersoMode8Option(1, 2, 350.0f);
  EXPECT_EQ(PersoTable[1].mode8Option, 2);
  EXPECT_FLOAT_EQ(PersoTable[1].mode8Radius, 350.0f);
  SetPersoSurroundSlotNotice(1, 7, 4);
  EXPECT_EQ(PersoTable[1].surroundNotice, 1);
  EXPECT_EQ(PersoTable[1].surroundSlot, 4);
}

TEST_F(PersoSettersTest, BindingToAPathFindsTheLastTrajectoryOfThatName) {
  Trajectory(0, "ab_patrol");
  Trajectory(2, "AB_PATROL");
  Trajectory(3, "ab_other");
  BindPersoToPath(1, "Ab_Patrol");
  EXPECT_EQ(PersoTable[1].pathBound, 1);
  EXPECT_EQ(PersoTable[1].pathTraject, 2);
  BindPersoToPath(1, "nowhere");  // nothing changes
  EXPECT_EQ(PersoTable[1].pathTraject, 2);
  UnbindPersoPath(1);
  EXPECT_EQ(PersoTable[1].pathBound, 0);
  BindPersoToPath(2, "ab_patro");  // whole names only
  EXPECT_EQ(PersoTable[2].pathBound, 0);
}

}  // namespace
