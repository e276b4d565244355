// The script machine: tagged operands, comparisons and conditions, the
// arithmetic instruction, waits (timed, skippable, character busy), the
// scheduler's order, and the slots it stops when a script goes wrong.
#include "script/script_vm.h"

#include "characters/action_table.h"
#include "characters/perso.h"
#include "script/level_script_data.h"
#include "script/script_decode.h"
#include "script/script_lists.h"
#include "script/script_slots.h"
#include "script/tests/script_test_support.h"
#include "tools/testing/test_capture.h"
#include "tools/testing/test_dir.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr uint32_t V = kTagVariable;
constexpr uint32_t kMinus(int32_t v) { return uint32_t(v); }

}  // namespace

class ScriptMachine : public ::testing::Test {
 protected:
  void SetUp() override { ResetScriptsForTest(); }
  // Runs one instruction of `code` in slot 0 and returns its program counter.
  int32_t StepFrom(const std::vector<uint32_t>& code) {
    LoadTestScript(0, code);
    StepTestSlot(0);
    return ScriptSlots[0].pc;
  }
};

TEST_F(ScriptMachine, TaggedOperandsAndWhatTheyConsume) {
  ScriptVars[2] = -7;
  struct Case {
    std::vector<uint32_t> words;
    int32_t asInt;
    float asFloat;
    int32_t consumed;
  };
  const Case cases[] = {
      {{10, kMinus(-12)}, -12, -12.0f, 2},
      {{20, 2, 500000}, 2, 2.5f, 3},  // 2.5 rounds to even
      {{20, 3, 500000}, 4, 3.5f, 3},
      {{20, kMinus(-1), kMinus(-250000)}, -1, -1.25f, 3},
      {{V, 2}, -7, -7.0f, 2},
      {{30, 99}, 0, 0.0f, 1},  // any other tag: 0, the tag alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words[0]);
    LoadTestScript(0, c.words);
    CurrentScriptSlot = &ScriptSlots[0];
    EXPECT_EQ(ReadIntOperand(), c.asInt);
    EXPECT_EQ(ScriptSlots[0].pc, c.consumed);
    ScriptSlots[0].pc = 0;
    EXPECT_EQ(ReadFloatOperand(), c.asFloat);
    EXPECT_EQ(ScriptSlots[0].pc, c.consumed);
  }
}

TEST_F(ScriptMachine, ComparisonsAndConnectives) {
  ScriptVars[0] = 3;
  struct Case {
    std::vector<uint32_t> condition;
    int32_t holds;  // the skip past the two-word jump
  };
  const Case cases[] = {
      {{V, 0, 10, 3, kCompareEqual}, 1},
      {{V, 0, 10, 4, kCompareLess}, 1},
      {{V, 0, 10, 4, kCompareGreater}, 0},
      {{V, 0, 20, 3, kCompareGreaterEqual}, 1},
      {{10, 2, V, 0, kCompareLessEqual}, 1},
      {{V, 0, 10, 3, kCompareNotEqual}, 0},
      {{V, 0, 10, 3, kCompareNever}, 0},  // 253 is always false
      {{V, 0, 10, 3, 247}, 0},            // no comparison code
      // Two comparisons: '%' both, '&' either.
      {{V, 0, 10, 3, kCompareEqual, V, 0, 10, 9, kCompareEqual, kConnectiveBoth}, 0},
      {{V, 0, 10, 3, kCompareEqual, V, 0, 10, 9, kCompareEqual, kConnectiveEither}, 1},
      {{V, 0, 10, 1, kCompareEqual, V, 0, 10, 9, kCompareEqual, kConnectiveEither}, 0},
      {{V, 0, 10, 3, kCompareEqual, 10, 3, 10, 3, kCompareEqual, kConnectiveBoth}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.condition));
    std::vector<uint32_t> code = {31};
    code.insert(code.end(), c.condition.begin(), c.condition.end());
    code.insert(code.end(), {kOpcodeJump, 2, 66, 66, 66});
    const int32_t after = int32_t(c.condition.size()) + 1;
    EXPECT_EQ(StepFrom(code), c.holds ? after + 2 : after);
  }
  // A third connective ends the game.
  const std::vector<uint32_t> bad = {31, 10, 1, 10, 1, kCompareEqual, 10, 1, 10, 1, kCompareEqual, '$', 72};
  EXPECT_EQ(ThrownBy([&] { StepFrom(bad); }), "Variable comparison code error");
}

TEST_F(ScriptMachine, TheJumpAfterASingleComparisonIsGivenBack) {
  // 67 is read as the second comparison's tag, is no value tag, and is the
  // next instruction after all.
  for (int32_t value : {3, 4}) {
    ScriptVars[0] = value;
    const std::vector<uint32_t> code = {31, V, 0, 10, 3, kCompareEqual, kOpcodeJump, 3, 66, 72, 72, 66};
    EXPECT_EQ(StepFrom(code), value == 3 ? 8 : 6);
    StepTestSlot(0);
    EXPECT_EQ(ScriptSlots[0].pc, value == 3 ? 9 : 11);  // 66 or the jump's target
  }
}

TEST_F(ScriptMachine, ArithmeticForms) {
  struct Case {
    const char* what;
    std::vector<uint32_t> code;
    int32_t result;
    int32_t pc;
  };
  const Case cases[] = {
      {"assignment", {14, V, 1, 0, 10, 6, 66}, 6, 6},
      {"assignment of a variable", {14, V, 1, 0, V, 0, 66}, 5, 6},
      {"add", {14, V, 1, 0, 10, 6, 10, 4, kOperatorAdd}, 10, 9},
      {"subtract", {14, V, 1, 0, 10, 6, 10, 4, kOperatorSubtract}, 2, 9},
      {"multiply 244", {14, V, 1, 0, 10, 6, 10, 4, kOperatorMultiply}, 24, 9},
      {"multiply 245", {14, V, 1, 0, 20, 6, 20, 4, kOperatorMultiply2}, 24, 9},
      {"B naming d is A", {14, V, 1, 0, 10, 6, V, 1, kOperatorAdd}, 12, 9},
      {"wraps around", {14, V, 1, 0, 10, 0x7FFFFFFF, 10, 1, kOperatorAdd}, INT32_MIN, 9},
      {"no operator: given back", {14, V, 1, 0, 10, 6, 10, 4, 66}, 6, 8},
      {"A with another tag stores nothing", {14, V, 1, 0, 7, 66}, 99, 5},
      {"no destination", {14, 7, 0, 10, 6, 66}, 99, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptVars[0] = 5;
    ScriptVars[1] = 99;
    EXPECT_EQ(StepFrom(c.code), c.pc);
    EXPECT_EQ(ScriptVars[1], c.result);
    EXPECT_EQ(ScriptSlots[0].runState, kScriptRunning);
  }
}

TEST_F(ScriptMachine, ATimedWaitEndsInTheFrameItsTimeIsUpAndRunsOn) {
  // 150 hundredths: 24 frames of 1/16 s after the one that starts it.
  LoadTestScript(0, {64, 10, 150, 14, V, 0, 0, 10, 1, 66, 66});
  RunScriptFrame(0.25);
  EXPECT_EQ(ScriptSlots[0].waitKind, kWaitTimed);
  for (int frame = 1; frame < 24; ++frame) RunScriptFrame(0.0625);
  EXPECT_EQ(ScriptVars[0], 0);
  RunScriptFrame(0.0625);
  EXPECT_EQ(ScriptSlots[0].waitKind, kWaitNone);
  EXPECT_EQ(ScriptVars[0], 1);  // the next instruction ran in the same frame
  EXPECT_EQ(ScriptSlots[0].pc, 10);
}

TEST_F(ScriptMachine, SkippableWaitsEndOnEscapeOrTheirTime) {
  const std::vector<uint32_t> code = {197, 10, 1000, 14, V, 0, 0, 10, 1, 66, 66};
  LoadTestScript(0, code);
  LoadTestScript(1, code);
  RunScriptFrame(0.01);
  EXPECT_EQ(KeyWaitPending, 1);
  EXPECT_EQ(ScriptSlots[1].waitKind, kWaitSkippable);
  ReleaseKeyWaitScripts();  // Escape
  EXPECT_EQ(KeyWaitPending, 0);
  EXPECT_EQ(ScriptVars[0], 0);
  RunScriptFrame(0.01);
  EXPECT_EQ(ScriptVars[0], 1);  // both went on in the next frame
  EXPECT_EQ(ScriptSlots[0].pc, 10);
  EXPECT_EQ(ScriptSlots[1].pc, 10);

  // 197 with 0 releases every skippable wait itself and does not yield.
  LoadTestScript(0, {197, 10, 500, 66});
  LoadTestScript(1, {197, 10, 500, 66});
  RunScriptFrame(0.01);
  LoadTestScript(2, {197, 10, 0, 14, V, 0, 0, 10, 2, 66});
  CurrentScriptSlot = &ScriptSlots[2];
  RunScriptSlot();
  EXPECT_EQ(ScriptSlots[0].waitKind, kWaitNone);
  EXPECT_EQ(ScriptSlots[1].waitKind, kWaitNone);
  EXPECT_EQ(ScriptVars[0], 2);

  // A wait that simply times out leaves the request set, for the next Escape
  // to clear.
  ClearScriptSlot(1);
  ClearScriptSlot(2);
  LoadTestScript(0, {197, 10, 5, 66, 66});
  RunScriptFrame(0.01);
  RunScriptFrame(0.1);
  EXPECT_EQ(ScriptSlots[0].waitKind, kWaitNone);
  EXPECT_EQ(KeyWaitPending, 1);
}

TEST_F(ScriptMachine, ABusyCharacterHoldsItsSlot) {
  PersoTable[4].flags |= kPersoFlagBusy;
  ScriptSlot& s = LoadTestScript(0, {66, 66});
  s.currentRow = 4;
  s.waitKind = kWaitPersoBusy;
  RunScriptFrame(0.01);
  EXPECT_EQ(s.pc, 0);
  PersoTable[4].flags &= ~kPersoFlagBusy;
  RunScriptFrame(0.01);
  EXPECT_EQ(s.waitKind, kWaitNone);
  EXPECT_EQ(s.pc, 1);
}

TEST_F(ScriptMachine, SlotsRunInOrderAndStartedScriptsJoinByTheirIndex) {
  TempGameDir dir;
  dir.Write("DATAS/Level7/Count.dio", WriteDioCode({14, V, 0, 0, V, 0, 10, 1, kOperatorAdd, 66, 72}));
  ScriptLevelName = "Level7";
  ScriptIndexList = {"Count", "Paused"};
  // Slot 0 starts Count into slot 1, which runs in the same frame; slot 5
  // starts it again later (it runs: nothing happens).
  LoadTestScript(0, {68, 0, 66, 66});
  LoadTestScript(5, {84, 1, 66});
  LoadTestScript(7, {14, V, 1, 0, 10, 1, 66}, "Paused");
  RunScriptFrame(0.01);
  EXPECT_EQ(ScriptSlots[1].name, "Count");
  EXPECT_EQ(ScriptVars[0], 1);
  EXPECT_EQ(ScriptSlots[7].runState, kScriptPaused);
  EXPECT_EQ(ScriptVars[1], 0);  // paused during the pass: skipped
  // A script started into a lower slot first runs in the next frame.
  ClearScriptSlot(1);
  LoadTestScript(0, {66, 66});
  LoadTestScript(5, {68, 0, 66});
  ScriptVars[0] = 0;
  RunScriptFrame(0.01);
  EXPECT_EQ(ScriptSlots[1].name, "Count");
  EXPECT_EQ(ScriptVars[0], 0);
  RunScriptFrame(0.01);
  EXPECT_EQ(ScriptVars[0], 1);
}

TEST_F(ScriptMachine, EndStopsTheSlotAndItsCharacter) {
  PersoTable[6].life = 40;
  ScriptSlot& s = LoadTestScript(2, {66, 72, 66}, "Guard");
  s.ownerRow = 6;
  RunScriptFrame(0.01);
  RunScriptFrame(0.01);
  EXPECT_EQ(s.runState, kScriptFree);
  EXPECT_EQ(PersoTable[6].life, 1);
  // 71 takes the slot out of its wait.
  ScriptSlot& t = LoadTestScript(3, {71, 14, V, 0, 0, 10, 8, 66});
  t.waitKind = kWaitTimed;
  t.waitTime = 5.0f;
  StepTestSlot(3);
  EXPECT_EQ(t.waitKind, kWaitNone);
}

TEST_F(ScriptMachine, EachInstructionAddressesTheSlotsCharacter) {
  ScriptSlot& s = LoadTestScript(0, {66, 66, 66});
  s.currentRow = 5;
  StepTestSlot(0);
  EXPECT_EQ(ScriptPersoRow, 5);
  EXPECT_EQ(ScriptPerso, &PersoTable[5]);
  s.currentRow = -1;
  StepTestSlot(0);
  EXPECT_EQ(ScriptPersoRow, -1);
  EXPECT_EQ(ScriptPerso, &PersoTable[5]);  // the last record stays
}

TEST_F(ScriptMachine, NamesFindLivingOrDeadCharactersAndActions) {
  std::strcpy(PersoTable[0].instanceName, "hero");
  std::strcpy(PersoTable[3].instanceName, "guard");
  std::strcpy(PersoTable[9].instanceName, "guard");
  PersoTable[3].life = 0;
  PersoTable[9].life = 1;  // a dead body still answers to its name
  HeroRow = 2;
  PersoTable[2].life = 80;
  EXPECT_EQ(FindPersoRowByName("guard"), 9);
  EXPECT_EQ(FindPersoRowByName("hero"), 0);  // row 0 lives by the hero's life
  EXPECT_EQ(FindPersoRowByName("Guard"), -1);
  PersoTable[2].life = 0;
  EXPECT_EQ(FindPersoRowByName("hero"), -1);

  LoadTestScript(0, {1, 15, 138});
  CurrentScriptSlot = &ScriptSlots[0];
  EXPECT_STREQ(ScriptActionName(), "A_WALK");
  EXPECT_EQ(FindActionIdByName(ScriptActionName()), -1);  // "A_STRAFE_L" is no action
  EXPECT_STREQ(ScriptActionName(), "");
}

TEST_F(ScriptMachine, AScriptThatGoesWrongIsStoppedWithADebugLine) {
  struct Case {
    const char* what;
    std::vector<uint32_t> code;
    int frames;
    std::string line;
  };
  const Case cases[] = {
      {"reads past its end", {66, 14, V, 0, 0, 10}, 2, "word 1: read past the end of the code"},
      {"runs off its end", {66}, 2, "word 1: read past the end of the code"},
      {"jumps outside", {66, kOpcodeJump, 100}, 2, "word 1: jump outside the code"},
      {"jumps before its start", {kOpcodeJump, kMinus(-3)}, 1, "word 0: jump outside the code"},
      {"stores outside the variables", {14, V, 8, 0, 10, 1, 66}, 1, "word 0: variable 8 outside the 8 variables"},
      {"reads outside the variables", {64, V, 99}, 1, "word 0: variable 99 outside the 8 variables"},
      {"tests outside the once flags", {82, 4, kOpcodeJump, 0, 0, 66}, 1,
       "word 0: once flag 4 outside the 4 once flags"},
      {"never yields", {kOpcodeJump, kMinus(-2)}, 1, "100000 instructions in one frame without a yield"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DebugLines.clear();
    PersoTable[6].life = 40;
    ScriptSlot& s = LoadTestScript(4, c.code, "Broken");
    s.ownerRow = 6;
    for (int f = 0; f < c.frames; ++f) RunScriptFrame(0.01);
    EXPECT_EQ(s.runState, kScriptFree);
    EXPECT_EQ(PersoTable[6].life, 1);  // stopped as END stops it
    EXPECT_NE(DebugLines.find("Script Broken stopped at word "), std::string::npos);
    EXPECT_NE(DebugLines.find(c.line), std::string::npos) << DebugLines;
  }
  EXPECT_EQ(ScriptVars, std::vector<int32_t>(8, 0));  // nothing half-done was stored
}
