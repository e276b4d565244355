// The opcode table against the machine: every opcode from 14 to 256, with
// its tagged operands in each tag form, moves the program counter by exactly
// its layout; and the rows whose reading is special (34, 87, 152, 188, 229).
#include "script/opcode_table.h"

#include "frontend/credits.h"
#include "frontend/menus.h"
#include "frontend/tests/open_menu_panel.h"
#include "script/level_script_data.h"
#include "script/script_commands.h"
#include "script/script_lists.h"
#include "script/script_slots.h"
#include "script/script_vm.h"
#include "script/tests/script_test_support.h"
#include "shell/frame_state.h"
#include "shell/scheduler.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t kOtherTag = 7;  // a tag that takes no value

}  // namespace

class OpcodeTable : public ::testing::Test {
 protected:
  void SetUp() override { ResetScriptsForTest(); }
  void TearDown() override {
    FrameTask.Stop();
    MenuTask.Stop();
    DestroyMenus();
    ResetTaskLoopForTests();
  }
};

TEST_F(OpcodeTable, EveryOpcodeReadsExactlyItsLayoutInEveryTagForm) {
  ScriptLevelNumber = 25;
  for (uint32_t opcode = 10; opcode <= 260; ++opcode) {
    const ScriptOpcodeInfo* info = FindScriptOpcode(opcode);
    if (opcode == 72) continue;  // END goes back to its start (tested with the machine)
    // The waits for a camera and for an idle character retry from their
    // start until done (tested with the commands).
    if (opcode == 61 || opcode == 65) continue;
    for (uint32_t tag : {kTagInt, kTagFixed, kTagVariable, kOtherTag}) {
      SCOPED_TRACE(testing::Message() << "opcode " << opcode << " tag " << tag);
      std::vector<uint32_t> code = {opcode};
      if (info)
        for (int k = 0; k < info->operandCount; ++k) AppendTestOperand(code, info->operands[k], tag);
      const int32_t layout = int32_t(code.size());
      code.insert(code.end(), {66, 66, 66});
      LoadTestScript(0, code);
      StepTestSlot(0);
      EXPECT_EQ(ScriptSlots[0].pc, layout);
      EXPECT_EQ(ScriptSlots[0].runState, kScriptRunning);
      ScriptVars.assign(8, 0);
      ScriptOnceFlags.assign(4, 0);
    }
  }
}

TEST_F(OpcodeTable, TheTableNamesEachAssignedOpcodeOnce) {
  int assigned = 0;
  for (uint32_t opcode = kFirstScriptOpcode; opcode <= kLastScriptOpcode; ++opcode) {
    const ScriptOpcodeInfo* info = FindScriptOpcode(opcode);
    if (!info) continue;
    ++assigned;
    EXPECT_EQ(info->opcode, opcode);
    EXPECT_EQ(FindScriptMnemonic(info->mnemonic), info);
  }
  EXPECT_EQ(assigned, 209);
  for (uint32_t unassigned : {15u, 30u, 32u, 33u, 36u, 44u, 48u, 53u, 55u, 57u, 69u, 70u, 87u})
    EXPECT_EQ(FindScriptOpcode(unassigned), nullptr) << unassigned;
  EXPECT_EQ(FindScriptOpcode(13), nullptr);
  EXPECT_EQ(FindScriptOpcode(257), nullptr);
}

TEST_F(OpcodeTable, RowsWithTheirOwnWayOfReading) {
  // 87 is a one-word instruction between two others.
  LoadTestScript(0, {66, 87, 66});
  RunScriptFrame(0.01);
  RunScriptFrame(0.01);
  EXPECT_EQ(ScriptSlots[0].pc, 3);
  // 34 with two items, tags 30 and the variable tag: five words, nothing changed.
  LoadTestScript(0, {34, 2, kTagListItem, 7, kTagVariable, 1, 66});
  StepTestSlot(0);
  EXPECT_EQ(ScriptSlots[0].pc, 6);
  EXPECT_EQ(ScriptVars, std::vector<int32_t>(8, 0));
  // 152 for a name no living character has: all seven words still read.
  CharacterIndexList = {"nobody"};
  LoadTestScript(0, {152, 10, 1700020, 1, 2, 0, 3, 4, 66});
  StepTestSlot(0);
  EXPECT_EQ(ScriptSlots[0].pc, 8);
  // 188 for such a name stores -1 three times; 92 stores 0.
  ScriptVars[4] = 5;
  LoadTestScript(0, {188, 0, kTagVariable, 1, kTagVariable, 2, kTagVariable, 3, 92, 0, kTagVariable, 4, 66});
  StepTestSlot(0);
  StepTestSlot(0);
  EXPECT_EQ(ScriptVars, (std::vector<int32_t>{0, -1, -1, -1, 0, 0, 0, 0}));
}

TEST_F(OpcodeTable, TheEndOfTheGameAfterSevenOperandsRunsTheCreditsAndTheMainMenu) {
  BuildMenuTree(2);
  LoadTestScript(0, {229, 10, 1, 10, 2, 10, 3, 20, 4, 5, kTagVariable, 0, 7, 9, 66});
  EXPECT_EQ(StepTestSlot(0), 1);  // yields
  EXPECT_EQ(ScriptSlots[0].pc, 14);
  EXPECT_EQ(OpenMenuPanel(), "");  // the menus destroyed for the credits
  EXPECT_FALSE(FrameTask.active);
  ASSERT_NE(Credits, nullptr);
  EXPECT_EQ(Credits->resetFlag, 1);
  EXPECT_TRUE(CreditsTask.active);
  LeaveCredits();
  EXPECT_FALSE(CreditsTask.active);
  EXPECT_EQ(Credits, nullptr);
  EXPECT_EQ(OpenMenuPanel(), "main");
}

TEST_F(OpcodeTable, LevelFlowRequests) {
  ScriptLevelNumber = 25;
  // The same level: no request, no yield.
  LoadTestScript(0, {143, 10, 25, 143, 10, 13, 198, 256, 1, 66});
  EXPECT_EQ(StepTestSlot(0), 0);
  EXPECT_EQ(LevelChangeRequested, 0);
  EXPECT_EQ(StepTestSlot(0), 1);
  EXPECT_EQ(LevelChangeRequested, 1);
  EXPECT_EQ(RequestedLevel, 13);
  EXPECT_EQ(StepTestSlot(0), 1);
  EXPECT_EQ(MenuRequestA, 1);  // the level's end
  StepTestSlot(0);
  EXPECT_EQ(AnimSounds2D, 1);
  // 199, 204 and 208 store 0.
  ScriptVars[1] = ScriptVars[2] = ScriptVars[3] = 9;
  LoadTestScript(0, {199, kTagVariable, 1, 204, kTagVariable, 2, 208, kTagVariable, 3, 66});
  for (int i = 0; i < 3; ++i) StepTestSlot(0);
  EXPECT_EQ(ScriptVars[1] + ScriptVars[2] + ScriptVars[3], 0);
}
