// Running the slots: one instruction, one slot for a frame, every slot, the
// waits; see script_vm.h.
#include "script/script_vm.h"

#include "characters/perso.h"
#include "script/level_script_data.h"
#include "script/script_action_names.h"
#include "script/script_commands.h"
#include "script/script_decode.h"
#include "script/script_slots.h"
#include "shell/debug_stream.h"
#include "shell/frame_state.h"

#include <cstring>

// Runs the scripts a frame at a time. GereAllScript points CurrentScriptSlot at a running slot,
// RunScriptSlot polls its wait, and ScriptStep then executes instructions until one yields, the
// slot is freed or the budget runs out. Reads, waits and stops work on CurrentScriptSlot, so it
// must be set first. A fault is just marked while an instruction runs; ScriptStep turns it into a
// stop afterwards.
int ScriptPersoRow = 0;
Perso* ScriptPerso = &PersoTable[0];
int ScriptYield = 0;

namespace {

// A family instruction's operands, read by its layout.
void ReadLayoutOperands(const ScriptOpcodeInfo& info, ScriptOperands& ops) {
  ops.count = info.operandCount;
  // The loop ends at the first fault, so later operands stay unread.
  for (int k = 0; k < info.operandCount && !ScriptFaulted(); ++k) {
    ScriptOperandValue& v = ops.v[k];
    switch (info.operands[k].kind) {
      case ScriptOperandKind::kInt: v.i = ReadIntOperand(); break;
      case ScriptOperandKind::kFloat:
      case ScriptOperandKind::kTime: v.f = ReadFloatOperand(); break;
      case ScriptOperandKind::kVariable:
        // The tag still has to be consumed, or it would be taken for the index.
        ReadWord();  // the variable tag, not tested
        v.word = ReadWord();
        break;
      case ScriptOperandKind::kObjectList: {
        ScriptSlot& s = *CurrentScriptSlot;
        v.word = ReadWord();
        ops.listFirst = size_t(s.pc);
        // The count is compared with the words left, which avoids overflow in pc + count: with 10
        // words and pc at 4, a count of 7 exceeds 6 and faults.
        if (ScriptFaulted() || v.word > s.code.size() - size_t(s.pc)) {
          ScriptFault(kScriptReadPastEnd);
          break;
        }
        // The items stay in the code, found through listFirst; skipping them puts pc on the next
        // operand.
        s.pc += int32_t(v.word);
        break;
      }
      case ScriptOperandKind::kEffectPoints:
        v.word = ReadWord();
        // A first word of 0xFFFFFFFF has no second word after it, and reading one would swallow a
        // word of what follows.
        v.i = v.word != 0xFFFFFFFFu ? int32_t(ReadWord()) : -1;
        break;
      default: v.word = ReadWord(); break;  // raw words, list positions, actions
    }
  }
}

void RunOpcode(const ScriptOpcodeInfo& info) {
  // Flow instructions get no operand block, so the program counter is left just after the opcode
  // for them.
  if (info.family == ScriptFamily::kFlow) {
    RunFlowOpcode(info.opcode);
    return;
  }
  ScriptOperands ops;
  ReadLayoutOperands(info, ops);
  // A command must not act on half-read operands.
  if (ScriptFaulted()) return;
  switch (info.family) {
    case ScriptFamily::kCharacter: RunCharacterCommand(info.opcode, ops); break;
    case ScriptFamily::kWorld: RunWorldCommand(info.opcode, ops); break;
    case ScriptFamily::kPresentation: RunPresentationCommand(info.opcode, ops); break;
    default: break;
  }
  if (info.yields) ScriptYield = 1;
}

// Stops the current slot as END does, with the debug line.
void StopCurrentSlot(const std::string& reason) {
  ScriptSlot& s = *CurrentScriptSlot;
  // The message is built before StopScriptSlot clears the slot and its name.
  DebugStream << ScriptFaultMessage(s.name, size_t(s.instructionStart), reason) << "\n";
  s.pc = s.instructionStart;
  s.waitKind = kWaitNone;
  StopScriptSlot(int(CurrentScriptSlot - ScriptSlots));
  ScriptYield = 1;
}

}  // namespace

int ScriptStep() {
  ScriptYield = 0;
  ScriptPersoRow = CurrentScriptSlot->currentRow;
  // With an invalid row ScriptPerso keeps pointing at the previous record.
  if (ScriptPersoRow != -1 && ValidPersoRow(ScriptPersoRow)) ScriptPerso = &PersoTable[ScriptPersoRow];
  const uint32_t opcode = ReadOpcode();
  if (!ScriptFaulted()) {
    if (const ScriptOpcodeInfo* info = FindScriptOpcode(opcode)) RunOpcode(*info);
  }
  if (ScriptFaulted()) StopCurrentSlot(TakeScriptFault());
  return ScriptYield;
}

void RunScriptSlot() {
  ScriptSlot& s = *CurrentScriptSlot;
  // A wait that ends now lets the script go on in this same frame.
  if (s.waitKind != kWaitNone && CheckScriptWait()) return;
  for (int steps = 0; s.runState != kScriptFree; ++steps) {
    if (steps == kScriptStepBudget) {
      // Makes the debug line name the instruction that would have run next.
      s.instructionStart = s.pc;
      StopCurrentSlot(std::to_string(kScriptStepBudget) + " instructions in one frame without a yield");
      return;
    }
    if (ScriptStep()) return;
  }
}

void GereAllScript() {
  for (ScriptSlot& s : ScriptSlots) {
    CurrentScriptSlot = &s;
    // The state is read when the slot is reached: a script started by slot 2 into slot 5 runs this
    // frame, into slot 1 not before the next.
    if (s.runState == kScriptRunning) RunScriptSlot();
  }
}

void SetWaitTime(float seconds) {
  CurrentScriptSlot->waitTime = seconds;
  CurrentScriptSlot->waitKind = kWaitTimed;
}

void SetWaitKey(float seconds) {
  CurrentScriptSlot->waitTime = seconds;
  CurrentScriptSlot->waitKind = kWaitSkippable;
}

void SetWaitPerso() { CurrentScriptSlot->waitKind = kWaitPersoBusy; }

int CheckScriptWait() {
  ScriptSlot& s = *CurrentScriptSlot;
  switch (s.waitKind) {
    case kWaitTimed:
    case kWaitSkippable:
      // With 0.25 s to wait and laps of 0.1 s the third check ends the wait; the overshoot is
      // dropped.
      s.waitTime = static_cast<float>(s.waitTime - LapTime);
      if (s.waitTime > 0.0f) return 1;
      s.waitTime = 0.0f;
      s.waitKind = kWaitNone;
      return 0;
    case kWaitPersoBusy: {
      const int row = s.currentRow < 1 ? HeroRow : s.currentRow;
      // A row that is not valid ends the wait instead of holding the slot.
      if (ValidPersoRow(row) && (PersoTable[row].flags & kPersoFlagBusy)) return 1;
      s.waitKind = kWaitNone;
      return 0;
    }
    default: return 0;
  }
}

void ReleaseKeyWaitScripts() {
  for (ScriptSlot& s : ScriptSlots) {
    if (s.waitKind != kWaitSkippable) continue;
    s.waitTime = 0.0f;
    s.waitKind = kWaitNone;
  }
  KeyWaitPending = 0;
}

int FindPersoRowByName(std::string_view name) {
  for (int row = 0; row < kPersoCount; ++row) {
    // Row 0 stands for the hero, wherever the hero's row is.
    const int lifeRow = row == 0 && ValidPersoRow(HeroRow) ? HeroRow : row;
    const char* instance = PersoTable[row].instanceName;
    // The length is bounded because a name may fill its field without a terminator.
    if (PersoTable[lifeRow].life >= 1 && name == std::string_view(instance, strnlen(instance, kPersoNameSize)))
      return row;
  }
  return -1;
}

int ScriptPersoRowOrHero() { return ScriptPersoRow < 1 ? HeroRow : ScriptPersoRow; }

const char* ScriptActionName() {
  const uint32_t position = ReadWord();
  return position < uint32_t(kScriptActionNameCount) ? ScriptActionNames[position] : "";
}
