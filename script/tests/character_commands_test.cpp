// The character instructions on a few hand-made rows: choosing and loading
// characters, life and death, posture, orientation, the action operands and
// the busy wait, and the flag setters.
#include "characters/action_table.h"
#include "characters/perso.h"
#include "characters/perso_record.h"
#include "math/quaternion.h"
#include "math/tests/vec_expect.h"
#include "script/character_commands.h"
#include "script/script_lists.h"
#include "script/script_vm.h"
#include "script/tests/script_test_support.h"
#include "shell/frame_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

namespace {

// Runs short script texts in slot 0 and checks what they leave in PersoTable, ScriptVars and the
// slot. Row 0 is the hero, row 3 a living guard and row 5 a body with life 1, while "ghost" is a
// listed name that no row carries. Most tests read the state straight after Run; those about
// waiting go on with RunScriptFrame to see whether the slot is held or released.
class CharacterCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetScriptsForTest();
    CharacterIndexList = {"guard", "ghost", "corpse"};
    std::strcpy(PersoTable[0].instanceName, "hero");
    PersoTable[0].life = 100;
    std::strcpy(PersoTable[3].instanceName, "guard");
    PersoTable[3].life = 50;
    std::strcpy(PersoTable[5].instanceName, "corpse");
    PersoTable[5].life = 1;
  }
  void TearDown() override { ResetAllPersoRows(); }
  // Runs the text in slot 0 addressing `row` until it yields or ends.
  static ScriptSlot& Run(const std::string& text, int row = 3) {
    // The added yield gives the stepping loop an end for texts that do not yield. Loading comes
    // before the row is set, since it resets the slot's values.
    ScriptSlot& s = LoadTestScript(0, AssembleForTest(text + "\nyield"));
    s.currentRow = row;
    while (!StepTestSlot(0)) {
    }
    return s;
  }
};

TEST_F(CharacterCommands, SelectChoosesOnlyLivingCharactersAndElseTheHero) {
  // Starts on the hero, so 3 can come from nothing but the selection.
  EXPECT_EQ(Run("select \"guard\"", 0).currentRow, 3);
  // This run and the next start on row 3, so 0 proves the fall back to the hero and not an
  // unchanged row.
  EXPECT_EQ(Run("select \"corpse\"").currentRow, 0);  // a dead body (life 1)
  EXPECT_EQ(Run("select \"ghost\"").currentRow, 0);   // nobody of that name
}

TEST_F(CharacterCommands, LoadingIntoAFullTableChangesNothing) {
  // A row with life 0 is free; giving those rows life 1 leaves no place for a new character.
  for (Perso& p : PersoTable)
    if (p.life == 0) p.life = 1;
  GenIndexList = {"GUARD"};
  ScriptSlot& s = Run("load \"guard\" \"GUARD\"");
  EXPECT_EQ(s.currentRow, 3);
  // With no owner recorded, stopping this script later kills nobody.
  EXPECT_EQ(s.ownerRow, -1);
}

TEST_F(CharacterCommands, LifeIsSetOnlyOnTheLivingAndZeroKills) {
  SetPersoLife(5, 80);
  EXPECT_EQ(PersoTable[5].life, 1);  // dead bodies stay dead
  SetPersoLife(3, 70);
  EXPECT_EQ(PersoTable[3].life, 70);
  // Setting the life refreshes the body parts' life as well.
  EXPECT_GT(PersoTable[3].bodyPartLife[0], 1);
  SetPersoLife(3, 0);
  // A killed character is left with life 1, not 0, so its row stays in use as a body.
  EXPECT_EQ(PersoTable[3].life, 1);
  EXPECT_TRUE(PersoTable[3].flags & kPersoFlagDead);
  EXPECT_EQ(PersoTable[3].stateCode, A_DEADING);
}

TEST_F(CharacterCommands, AddingLifeNeverKillsAndDamageDoes) {
  Run("add_life \"guard\" -60");
  // 50 - 60 gives -10: the sum is neither clamped nor treated as a death.
  EXPECT_EQ(PersoTable[3].life, -10);
  EXPECT_FALSE(PersoTable[3].flags & kPersoFlagDead);
  PersoTable[3].life = 50;
  // 50 - 30 leaves 20 for $1, and the missing character reads as life 0 in $2.
  Run("damage \"guard\" 30\nget_life \"guard\" $1\nget_life \"ghost\" $2");
  EXPECT_EQ(PersoTable[3].life, 20);
  EXPECT_EQ(ScriptVars[1], 20);
  EXPECT_EQ(ScriptVars[2], 0);
}

TEST_F(CharacterCommands, PostureIsRefusedWhileDownOrInALegImpact) {
  PersoTable[3].posture = 2;
  // Mode 19 is the down case. Mode 1 below lifts that refusal, so the leg impact state alone must
  // refuse the second attempt, and walking lets the third through.
  PersoTable[3].aiMode = 19;
  Run("posture 1");
  EXPECT_EQ(PersoTable[3].posture, 2);
  PersoTable[3].aiMode = 1;
  PersoTable[3].stateCode = A_IMPACT_JD2;
  Run("posture 1");
  EXPECT_EQ(PersoTable[3].posture, 2);
  PersoTable[3].stateCode = A_WALK;
  Run("posture 1");
  EXPECT_EQ(PersoTable[3].posture, 1);
}

TEST_F(CharacterCommands, OrientationsAreSetNotAdded) {
  // Two quarter turns that added up would send X to (-1, 0, 0); a set orientation leaves it at (0,
  // 1, 0).
  Run("orient_quarter_z 1\norient_quarter_z 1");
  Quaternion q;
  FrameGetOrientation(&q, &PersoTable[3].placement, WorldFrame());
  Vec3 x;
  QuatRotateVec3(&x, q, UnitX);
  ExpectVecNear(x, Vec3{0.0f, 1.0f, 0.0f}, 1e-5f);
  // The model's frame has to turn together with the placement.
  FrameGetOrientation(&q, &PersoTable[3].model.frame, WorldFrame());
  QuatRotateVec3(&x, q, UnitX);
  ExpectVecNear(x, Vec3{0.0f, 1.0f, 0.0f}, 1e-5f);
  Run("orient_identity 0");
  FrameGetOrientation(&q, &PersoTable[3].placement, WorldFrame());
  QuatRotateVec3(&x, q, UnitX);
  ExpectVecNear(x, UnitX, 1e-5f);
}

TEST_F(CharacterCommands, ActionOperandsResolveByNameAndStrafeNamesToNone) {
  EXPECT_EQ(ScriptActionId(1), A_WALK);
  EXPECT_EQ(ScriptActionId(132), A_RELOAD);
  // These positions hold names that resolve to no action, reported as -1.
  for (uint32_t position : {15u, 16u, 81u, 82u, 138u}) EXPECT_EQ(ScriptActionId(position), -1) << position;
  // A name without an action starts nothing and waits for nothing.
  PersoTable[3].stateCode = A_STAT;
  ScriptSlot& s = Run("action_wait A_STRAFE_L");
  EXPECT_EQ(s.waitKind, kWaitNone);
  EXPECT_FALSE(PersoTable[3].flags & kPersoFlagBusy);
}

TEST_F(CharacterCommands, AnActionThatNeverEndsHoldsTheSlotForEver) {
  ScriptSlot& s = Run("action_wait A_WALK\nset $1 0 7");
  EXPECT_EQ(s.waitKind, kWaitPersoBusy);
  EXPECT_TRUE(PersoTable[3].flags & kPersoFlagBusy);
  // Five seconds of frames: the wait depends on the busy flag and not on time, so the set after it
  // must not have run.
  for (int frame = 0; frame < 50; ++frame) RunScriptFrame(0.1);
  EXPECT_EQ(ScriptVars[1], 0);
  PersoTable[3].flags &= ~kPersoFlagBusy;  // what the action's end does
  // One frame is enough, because the slot goes on in the frame that finds the flag cleared.
  RunScriptFrame(0.1);
  EXPECT_EQ(ScriptVars[1], 7);
}

TEST_F(CharacterCommands, FlagSettersByValue) {
  struct Case {
    const char* mnemonic;
    bool second;  // flags2
    uint32_t bit;
    bool setByOne;
  };
  const Case cases[] = {{"flag2_200", true, 0x200, false}, {"no_damage", false, 0x4000, true},
                        {"flag_2", false, 0x2, true},       {"target_marker", false, 0x10000, true},
                        {"not_enemy", false, 0x20000, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mnemonic);
    uint32_t& word = c.second ? PersoTable[3].flags2 : PersoTable[3].flags;
    // The value 2 shows that the setters test for exactly 1: no_damage clears its bit for 2 just
    // as for 0, while flag2_200 works the other way round and sets its bit for both.
    for (uint32_t v : {1u, 2u, 0u}) {
      Run(std::string(c.mnemonic) + " \"guard\" " + std::to_string(v));
      EXPECT_EQ((word & c.bit) != 0, (v == 1) == c.setByOne) << v;
    }
  }
  PersoTable[3].targetMarkerTime = 3.0f;
  // Switching the marker off also drops the time it had left.
  Run("target_marker \"guard\" 0");
  EXPECT_EQ(PersoTable[3].targetMarkerTime, 0.0f);
  Run("set_running \"guard\"");
  EXPECT_TRUE(PersoTable[3].flags & kPersoFlagRunning);
  Run("clear_running \"guard\"");
  EXPECT_FALSE(PersoTable[3].flags & kPersoFlagRunning);
}

TEST_F(CharacterCommands, ReadingsOfAMissingCharacterStoreTheirNotFoundValues) {
  PersoTable[3].position = Vec3{12.9f, -3.7f, 100.2f};
  Run("get_position \"guard\" $1 $2 $3\nget_position \"ghost\" $4 $5 $6\npatrol_point \"ghost\" $7");
  // Coordinates are cut toward zero: 12.9 gives 12 and -3.7 gives -3, where rounding down would
  // give -4.
  EXPECT_EQ(ScriptVars[1], 12);
  EXPECT_EQ(ScriptVars[2], -3);
  EXPECT_EQ(ScriptVars[3], 100);
  EXPECT_EQ(ScriptVars[4], -1);
  EXPECT_EQ(ScriptVars[6], -1);
  EXPECT_EQ(ScriptVars[7], -1);
}

TEST_F(CharacterCommands, TheHerosScriptedMoveHoldsTheSlotAndANamelessActionDoesNothing) {
  // Starts enabled so that the refused move can be seen to leave control alone and the accepted
  // one to take it away.
  HeroControlEnabled = 1;
  ScriptSlot& none = Run("hero_move A_STRAFE_R 10.0 0.0 20.0 1024", 0);
  EXPECT_EQ(none.waitKind, kWaitNone);
  EXPECT_EQ(HeroControlEnabled, 1);
  EXPECT_FALSE(PersoTable[0].flags & kPersoFlagBusy);
  ScriptSlot& s = Run("hero_move A_WALK 10.0 0.0 20.0 1024", 0);
  EXPECT_EQ(s.waitKind, kWaitPersoBusy);
  EXPECT_EQ(HeroControlEnabled, 0);
  EXPECT_EQ(PersoTable[0].aiKind, 2);
  const uint32_t bits = kPersoFlagBusy | kPersoFlagInvulnerable | kPersoFlagNotEnemy;
  // Comparing with the whole mask requires the three bits together; a plain test for non-zero
  // would pass with one.
  EXPECT_EQ(PersoTable[0].flags & bits, bits);
  EXPECT_FLOAT_EQ(PersoTable[0].position.x, 10.0f);
  // TearDown resets the character rows but not this global, so it is put back here for later
  // tests.
  HeroControlEnabled = 1;
}

TEST_F(CharacterCommands, WaitingForAnIdleCharacterRetriesUntilItPatrolsNowhere) {
  PersoTable[3].aiMode = 8;
  // A trajectory of 2 keeps the character from counting as idle in mode 8; -1 below releases the
  // wait.
  PersoTable[3].patrolTraject = 2;
  ScriptSlot& s = LoadTestScript(0, AssembleForTest("wait_idle\nset $1 0 5\nyield"));
  s.currentRow = 3;
  for (int frame = 0; frame < 3; ++frame) RunScriptFrame(0.1);
  // Each retry puts the program counter back on the instruction, here word 0.
  EXPECT_EQ(s.pc, 0);
  PersoTable[3].patrolTraject = -1;
  RunScriptFrame(0.1);
  EXPECT_EQ(ScriptVars[1], 5);
}

}  // namespace
