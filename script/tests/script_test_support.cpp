// Shared set-up of the script tests; see script_test_support.h.
#include "script/tests/script_test_support.h"

#include "characters/perso.h"
#include "characters/perso_record.h"
#include "script/level_script_data.h"
#include "script/opcode_table.h"
#include "script/script_lists.h"
#include "script/script_vm.h"
#include "script/tools/script_assembler.h"
#include "shell/frame_state.h"
#include "tools/testing/test_capture.h"

#include <gtest/gtest.h>

// Puts the script machine's globals into a known state, then loads code into slots and runs it by
// the instruction or by the frame. The reset has to come first, because slots, lists, variables
// and character rows would otherwise carry over from the test before. Names in assembled text are
// looked up in the lists as they stand at the call, so a test fills its lists between the reset
// and the assembly. The operand builder only appends words and touches no machine state.
void ResetScriptsForTest(size_t variables, size_t onceFlags) {
  StartCapturingTest();
  for (int slot = 0; slot < kScriptSlotCount; ++slot) ClearScriptSlot(slot);
  for (int id = 0; id < kScriptListCount; ++id) ScriptIndexListById(ScriptListId(id)).clear();
  ScriptVars.assign(variables, 0);
  ScriptOnceFlags.assign(onceFlags, 0);
  DoorSoundTable.clear();
  KeyWaitPending = LevelChangeRequested = AnimSounds2D = 0;
  RequestedLevel = 0;
  ScriptLevelNumber = 0;
  ScriptLevelName.clear();
  MenuRequestA = 0;
  LapTime = 0.0;
  ScriptYield = 0;
  ResetAllPersoRows();
  HeroRow = 0;
  HeroPerso = &PersoTable[0];
}

std::vector<uint32_t> AssembleForTest(const std::string& text) {
  ScriptListSet lists;
  for (int id = 0; id < kScriptListCount; ++id) lists[size_t(id)] = ScriptIndexListById(ScriptListId(id));
  AssembledScript out;
  std::string error;
  // The check is not fatal: after a failure the caller still gets whatever words `out` holds.
  EXPECT_TRUE(AssembleScript(text, lists, out, &error)) << error;
  return out.code;
}

ScriptSlot& LoadTestScript(int slot, const std::vector<uint32_t>& code, const std::string& name) {
  ScriptSlot& s = ScriptSlots[slot];
  // Clearing comes first because only three fields are set below; the program counter, wait and
  // owner of an earlier script must not survive.
  ClearScriptSlot(slot);
  s.name = name;
  s.code = code;
  s.runState = kScriptRunning;
  return s;
}

int StepTestSlot(int slot) {
  // ScriptStep takes no slot, so it is chosen through this global.
  CurrentScriptSlot = &ScriptSlots[slot];
  return ScriptStep();
}

void RunScriptFrame(double lapTime) {
  LapTime = lapTime;
  GereAllScript();
}

// The words of one operand whose tags are all `tag` (10, 20, the variable
// tag or another), appended to `code`; comparisons are false.
void AppendTestOperand(std::vector<uint32_t>& code, const ScriptOperand& op, uint32_t tag) {
  // Tag 10 appends 10 2; tag 20 appends 20 2 2, or 20 2 in the short form; a variable appends its
  // tag and index 1.
  auto tagged = [&](bool shortForm) {
    code.push_back(tag);
    if (tag == kTagVariable) code.push_back(1);
    for (int k = 0; k < TaggedValueWords(tag, shortForm) && tag != kTagVariable; ++k) code.push_back(2);
  };
  switch (op.kind) {
    case ScriptOperandKind::kInt:
    case ScriptOperandKind::kFloat:
    case ScriptOperandKind::kTime: tagged(false); break;
    case ScriptOperandKind::kVariable: code.insert(code.end(), {kTagVariable, 1}); break;
    case ScriptOperandKind::kJumpOffset: code.push_back(0); break;  // onto the next instruction
    case ScriptOperandKind::kJumpPair: code.insert(code.end(), {kOpcodeJump, 0}); break;
    case ScriptOperandKind::kCondition:
      tagged(true);
      // A tag that is no value tag ends the condition by itself, so no second value or comparison
      // code may follow it.
      if (IsValueTag(tag)) {
        tagged(true);
        code.push_back(kCompareNever);
      }
      break;
    case ScriptOperandKind::kArithmetic:
      code.insert(code.end(), {kTagVariable, 1, 0});
      tagged(true);
      break;
    case ScriptOperandKind::kTagList:
      code.push_back(2);
      tagged(true);
      code.insert(code.end(), {kTagListItem, 5});
      break;
    case ScriptOperandKind::kObjectList: code.insert(code.end(), {2, 0, 1}); break;
    case ScriptOperandKind::kEffectPoints:
      code.push_back(tag == kTagInt ? 3 : 0xFFFFFFFFu);
      if (tag == kTagInt) code.push_back(4);
      break;
    default: code.push_back(0); break;  // W, list positions, actions
  }
}
