// The frame task's own two steps: carrying out an inventory choice, and the
// zone rule and reaction timer of MangeDummyStuffs.
#include "characters/perso.h"
#include "characters/perso_record.h"
#include "shell/game/hero_input.h"
#include "shell/game/play_steps.h"
#include "shell/frame_state.h"
#include "shell/game/tests/game_test_env.h"
#include "weapons/inventory.h"
#include "weapons/world_objects.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Runs single frame steps straight on the global tables, without the frame task. Row 0 is the
// hero, with life and position set to values the tests can recognise later, and the two indices
// start at -1 so that a request or a shown pickup stands out.
class FrameStepsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGameForTest();
    ResetAllPersoRows();
    HeroPerso = &PersoTable[0];
    HeroRow = 0;
    PersoTable[0].life = 50;
    PersoTable[0].position = Vec3{10.0f, 0.0f, 20.0f};
    ClearInventory();
    ResetPickups();
    RequestedWeapon = -1;
    DisplayedPickupIndex = -1;
  }
  // The tables are globals that outlive the fixture, so they are emptied again and HeroPerso is
  // not left pointing at a cleared row.
  void TearDown() override {
    ResetAllPersoRows();
    HeroPerso = nullptr;
    ClearInventory();
    ResetPickups();
  }
  // Adds an entry of the kind and selects it for use.
  void Choose(int kind, int item, int quantity = 1) {
    AddToInventory(item, quantity);
    // The kind is written straight into the entry, so any item number can stand for any kind here.
    InventoryTable[FindInventoryEntry(item)].kind = kind;
    SelectedInventoryIndex = FindInventoryEntry(item);
    InventoryUsePending = 1;
  }
};

TEST_F(FrameStepsTest, AChosenWeaponBecomesTheRequestedOne) {
  Choose(kInventoryWeapon, 4);
  GereInventorySelection();
  EXPECT_EQ(RequestedWeapon, 4);
  EXPECT_EQ(InventoryUsePending, 0);
}

TEST_F(FrameStepsTest, AChosenObjectIsShownDroppedAndTakenBack) {
  // A weapon in the hand gives the holstering something to change.
  PersoTable[0].currentWeapon = 2;
  Choose(kInventoryObject, 61);
  GereInventorySelection();
  EXPECT_EQ(PersoTable[0].currentWeapon, -1);  // holstered
  EXPECT_EQ(DisplayedItemNumber, 61);
  EXPECT_EQ(DroppedItemDisplayFlag, 1);
  ASSERT_GE(DisplayedPickupIndex, 0);
  const Pickup& pickup = PickupTable[DisplayedPickupIndex];
  EXPECT_EQ(pickup.state, 3);
  EXPECT_EQ(pickup.item, 61);
  EXPECT_EQ(pickup.position.x, 10.0f);

  // The display runs for one second of frame time.
  LapTime = 0.5;
  // 0.5 s leaves the object on show. The second 0.5 s makes exactly 1.0, with no rounding in the
  // sum, and clears both the number and the flag.
  GereInventorySelection();
  EXPECT_EQ(DisplayedItemNumber, 61);
  LapTime = 0.5;
  GereInventorySelection();
  EXPECT_EQ(DisplayedItemNumber, -1);
  EXPECT_EQ(DroppedItemDisplayFlag, 0);
}

// One use adds 20 to the life of 50 and takes one medikit from the two, so a quantity is left to
// read.
TEST_F(FrameStepsTest, AMedikitHealsAndIsUsedUp) {
  Choose(kInventoryMedikit, 100, 2);
  GereInventorySelection();
  EXPECT_EQ(PersoTable[0].life, 70);
  EXPECT_EQ(GetInventoryQuantity(100), 1);
}

TEST_F(FrameStepsTest, AChoiceOutsideTheInventoryStaysPending) {
  Choose(kInventoryWeapon, 4);
  // Choose filled a single entry of the emptied table, so index 5 points past it. The step then
  // neither requests a weapon nor consumes the pending choice.
  SelectedInventoryIndex = 5;
  GereInventorySelection();
  EXPECT_EQ(InventoryUsePending, 1);
  EXPECT_EQ(RequestedWeapon, -1);
}

// The rule depends on the hero's zone code: the first call, with the code not yet set, leaves the
// guard alone. In SD it brings him to life 1, not 0, and clears his invulnerable bit.
TEST_F(FrameStepsTest, InZoneSdTheRazoveGuardIsKilled) {
  Perso& guard = PersoTable[7];
  std::strcpy(guard.instanceName, "sd_Razove1B_02");
  guard.life = 100;
  guard.flags = kPersoFlagInvulnerable;
  MangeDummyStuffs();
  EXPECT_EQ(guard.life, 100);  // the hero is elsewhere
  std::snprintf(PersoTable[0].zoneCode, sizeof PersoTable[0].zoneCode, "SD");
  MangeDummyStuffs();
  EXPECT_EQ(guard.life, 1);
  EXPECT_EQ(guard.flags & kPersoFlagInvulnerable, 0);
}

// Without a weapon in the hand the timer stays at 0; with one, a single call lifts it to 1.
TEST_F(FrameStepsTest, AnArmedHeroKeepsItsReactionTimerUp) {
  HeroReactionTimer = 0.0f;
  MangeDummyStuffs();
  EXPECT_EQ(HeroReactionTimer, 0.0f);
  PersoTable[0].currentWeapon = 1;
  MangeDummyStuffs();
  EXPECT_EQ(HeroReactionTimer, 1.0f);
}

}  // namespace
