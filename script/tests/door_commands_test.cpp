// The scripts' door commands on two paired doors: open and close with the
// partner, the locks, the block, the door's sound kind, and the door
// operations the animation events use by name.
#include "script/level_script_data.h"
#include "script/script_lists.h"
#include "script/tests/script_test_support.h"
#include "script/world_commands.h"
#include "weapons/object_actions.h"

#include <gtest/gtest.h>

namespace {

// Runs door instructions against two hinged doors whose names differ in their LEFT and RIGHT
// endings, which makes them partners. Scripts name a door through ObjectIndexList, whose second
// entry matches no door. The last test calls the by-name operations directly, without a script.
// The door tables are global, so SetUp refills them and TearDown empties them.
class ScriptDoorCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetScriptsForTest();
    DoorSoundTable.clear();
    ObjActionCount = 2;
    for (int i = 0; i < 2; ++i) {
      // A fresh record wipes the lock, block and state an earlier test left.
      ObjActionTable[i] = ObjAction();
      ObjActionTable[i].kind = kObjActionHinged;
    }
    ObjActionTable[0].name = "AA_DOR_BB_LEFT";
    ObjActionTable[1].name = "AA_DOR_BB_RIGHT";
    ObjectIndexList = {"AA_DOR_BB_LEFT", "NO_SUCH_DOOR"};
  }
  void TearDown() override {
    ObjActionCount = 0;
    DoorSoundTable.clear();
    ObjectIndexList.clear();
  }
  static void Run(const std::string& text) {
    LoadTestScript(0, AssembleForTest(text + "\nend"));
    while (!StepTestSlot(0)) {
    }
  }
};

TEST_F(ScriptDoorCommands, LocksBlocksAndOpenAndCloseWithThePartner) {
  Run("lock_door \"AA_DOR_BB_LEFT\"\nblock_door \"AA_DOR_BB_LEFT\"");
  EXPECT_EQ(ObjActionTable[0].lock, kDoorLocked);
  EXPECT_EQ(ObjActionTable[0].blocked, 1);
  Run("open_door \"AA_DOR_BB_LEFT\"");  // a script opens even a locked, blocked door
  EXPECT_EQ(ObjActionTable[0].state, kDoorOpening);
  EXPECT_EQ(ObjActionTable[1].state, kDoorOpening);
  // Opening also releases the lock set above.
  EXPECT_EQ(ObjActionTable[0].lock, kDoorFree);
  EXPECT_EQ(ObjActionTable[0].opener, -1);
  Run("unblock_door \"AA_DOR_BB_LEFT\"\npartial_lock_door \"AA_DOR_BB_LEFT\"\nclose_door \"AA_DOR_BB_LEFT\"");
  EXPECT_EQ(ObjActionTable[0].blocked, 0);
  EXPECT_EQ(ObjActionTable[0].lock, kDoorPartialLock);
  // The partner closes too, although the instruction names the left door.
  EXPECT_EQ(ObjActionTable[1].state, kDoorClosing);
  Run("fire_lock_door \"AA_DOR_BB_LEFT\"");
  EXPECT_EQ(ObjActionTable[0].lock, kDoorFireLock);
  // The second instruction names a missing door and must pass without effect.
  Run("unlock_door \"AA_DOR_BB_LEFT\"\nopen_door \"NO_SUCH_DOOR\"");
  EXPECT_EQ(ObjActionTable[0].lock, kDoorFree);
}

TEST_F(ScriptDoorCommands, TheDoorSoundKindIsSetOnceAndReplaced) {
  // Kind 0 replaces 15 in the door's entry instead of adding a second one, and the missing door
  // gets no entry.
  Run("door_sound \"AA_DOR_BB_LEFT\" 15\ndoor_sound \"AA_DOR_BB_LEFT\" 0\ndoor_sound \"NO_SUCH_DOOR\" 0");
  ASSERT_EQ(DoorSoundTable.size(), 1u);
  EXPECT_EQ(DoorSoundTable[0].door, 0);
  EXPECT_EQ(DoorSoundTable[0].kind, 0);
}

TEST_F(ScriptDoorCommands, TheAnimationEventsOpenAndCloseDoorsByName) {
  OpenDoorByName("AA_DOR_BB_RIGHT");
  // The right door was named, so the left one opening shows that the partner follows.
  EXPECT_EQ(ObjActionTable[0].state, kDoorOpening);
  CloseDoorByName("AA_DOR_BB_RIGHT");
  EXPECT_EQ(ObjActionTable[1].state, kDoorClosing);
  OpenDoorByName("aa_dor_bb_right");  // names are compared exactly
  // Still closing from the call before, as the lower-case name matched no door.
  EXPECT_EQ(ObjActionTable[1].state, kDoorClosing);
  // Has no expectation after it: returning from a null name is the check.
  OpenDoorByName(nullptr);
}

}  // namespace
