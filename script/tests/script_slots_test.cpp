// The script slots: finding a slot for a script, pausing, resuming and
// stopping by name with the owner character, and a removed character's
// slot.
#include "script/script_slots.h"

#include "characters/perso.h"
#include "characters/perso_record.h"
#include "script/tests/script_test_support.h"

#include <gtest/gtest.h>

class ScriptSlotsTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetScriptsForTest(); }
};

namespace {

void GiveOwner(int slot, int row) {
  PersoTable[row].life = 50;
  ScriptSlots[slot].ownerRow = row;
}

}  // namespace

TEST_F(ScriptSlotsTest, FindSlotForScriptLeavesARunningScriptAndResumesAPausedOne) {
  LoadTestScript(0, {72}, "Main");
  LoadTestScript(1, {72}, "Door");
  EXPECT_EQ(FindSlotForScript("Main"), -1);  // running: left alone
  EXPECT_EQ(FindSlotForScript("MAIN"), 2);   // the exact name only
  SetScriptStateByName("MAIN", kScriptPaused);
  EXPECT_EQ(ScriptSlots[0].runState, kScriptPaused);
  EXPECT_EQ(FindSlotForScript("Main"), -1);
  EXPECT_EQ(ScriptSlots[0].runState, kScriptRunning);  // resumed
  for (int i = 2; i < kScriptSlotCount; ++i) LoadTestScript(i, {72}, "S" + std::to_string(i));
  EXPECT_EQ(FindSlotForScript("New"), -1);  // all 64 in use
  ClearScriptSlot(40);
  EXPECT_EQ(FindSlotForScript("New"), 40);
}

TEST_F(ScriptSlotsTest, PausingAndStoppingAScriptActOnTheCharacterItOwns) {
  LoadTestScript(3, {72}, "Guard");
  GiveOwner(3, 5);
  SetScriptStateByName("guard", kScriptPaused);
  EXPECT_TRUE(PersoTable[5].flags & kPersoFlagRemoved);  // out of play
  SetScriptStateByName("Guard", kScriptRunning);
  EXPECT_FALSE(PersoTable[5].flags & kPersoFlagRemoved);
  SetScriptStateByName("Guard", kScriptFree);
  EXPECT_EQ(PersoTable[5].life, 1);  // killed
  EXPECT_EQ(ScriptSlots[3].runState, kScriptFree);
  EXPECT_EQ(ScriptSlots[3].name, "");
  EXPECT_EQ(ScriptSlots[3].ownerRow, -1);
  EXPECT_TRUE(ScriptSlots[3].code.empty());
  SetScriptStateByName("Nobody", kScriptPaused);  // nothing happens
  SetScriptStateByName("", kScriptRunning);       // a free slot is no script
  EXPECT_EQ(ScriptSlots[0].runState, kScriptFree);
}

TEST_F(ScriptSlotsTest, ARemovedCharacterClearsTheFirstSlotItOwns) {
  LoadTestScript(2, {72}, "A");
  LoadTestScript(4, {72}, "B");
  GiveOwner(2, 7);
  GiveOwner(4, 7);
  ScriptSlots[2].waitKind = kWaitTimed;
  RemovePerso(7);
  EXPECT_EQ(ScriptSlots[2].runState, kScriptFree);
  EXPECT_EQ(ScriptSlots[2].waitKind, kWaitNone);
  EXPECT_EQ(ScriptSlots[4].runState, kScriptRunning);
}
