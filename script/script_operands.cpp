// Reading code words and operands for the machine, the variables and the
// conditions; see script_vm.h.
#include "script/level_script_data.h"
#include "script/opcode_table.h"
#include "script/script_decode.h"
#include "script/script_slots.h"
#include "script/script_vm.h"
#include "shell/fatal_error.h"

#include <cmath>
#include <string>

namespace {

std::string g_fault;

// i + f millionths, in single precision.
float FixedValue(uint32_t i, uint32_t f) {
  return static_cast<float>(int32_t(i)) + static_cast<float>(int32_t(f)) * 0.000001f;
}

// Rounded to the nearest integer, ties to even; a value no int32 holds
// gives the processor's "integer indefinite" 0x80000000.
int32_t RoundToInt(float v) {
  const float r = std::nearbyint(v);
  if (!(r >= -2147483648.0f && r < 2147483648.0f)) return INT32_MIN;
  return int32_t(r);
}

// A short-form operand (comparisons and arithmetic): false, with only the
// tag read, when the tag is no value tag.
bool ReadShortOperand(int32_t* value) {
  const uint32_t tag = ReadWord();
  if (tag == kTagInt || tag == kTagFixed) {
    *value = int32_t(ReadWord());
    return true;
  }
  if (tag == kTagVariable) {
    *value = LoadScriptVariable(ReadWord());
    return true;
  }
  return false;
}

}  // namespace

bool ScriptFaultPending = false;

void ScriptFault(std::string_view reason) {
  if (ScriptFaultPending) return;
  ScriptFaultPending = true;
  g_fault = reason;
}

void ScriptReadPastEnd() { ScriptFault(kScriptReadPastEnd); }

std::string TakeScriptFault() {
  ScriptFaultPending = false;
  std::string reason;
  reason.swap(g_fault);
  return reason;
}

uint32_t ReadOpcode() {
  CurrentScriptSlot->instructionStart = CurrentScriptSlot->pc;
  return ReadWord();
}

float ReadWordAsFloat() { return static_cast<float>(int32_t(ReadWord())); }

void UnreadWord() {
  if (!ScriptFaulted()) --CurrentScriptSlot->pc;
}

int32_t ReadIntOperand() {
  const uint32_t tag = ReadWord();
  if (tag == kTagInt) return int32_t(ReadWord());
  if (tag == kTagFixed) {
    const uint32_t i = ReadWord();
    return RoundToInt(FixedValue(i, ReadWord()));
  }
  if (tag == kTagVariable) return LoadScriptVariable(ReadWord());
  return 0;
}

float ReadFloatOperand() {
  const uint32_t tag = ReadWord();
  if (tag == kTagInt) return ReadWordAsFloat();
  if (tag == kTagFixed) {
    const uint32_t i = ReadWord();
    return FixedValue(i, ReadWord());
  }
  if (tag == kTagVariable) return static_cast<float>(LoadScriptVariable(ReadWord()));
  return 0.0f;
}

void ScriptVariableFault(uint32_t index) { ScriptFault(ScriptVariableOutside(index, ScriptVars.size())); }

void StoreVariable(int32_t value) {
  ReadWord();  // the variable tag, not tested
  StoreScriptVariable(ReadWord(), value);
}

int EvalComparison() {
  int32_t a = 0, b = 0;
  if (!ReadShortOperand(&a)) return -1;
  ReadShortOperand(&b);
  switch (ReadWord()) {
    case kCompareEqual: return a == b;
    case kCompareLess: return a < b;
    case kCompareGreater: return a > b;
    case kCompareGreaterEqual: return a >= b;
    case kCompareLessEqual: return a <= b;
    case kCompareNotEqual: return a != b;
    default: return 0;  // 253 and any other code
  }
}

int EvalCondition() {
  const int r1 = EvalComparison();
  const int r2 = EvalComparison();
  if (r2 == -1) {
    UnreadWord();  // that tag word starts the next instruction
    return r1;
  }
  const uint32_t connective = ReadWord();
  if (ScriptFaulted()) return 0;
  if (connective == kConnectiveBoth) return r1 != 0 && r2 != 0 ? 1 : 0;
  if (connective == kConnectiveEither) return r1 != 0 || r2 != 0 ? 1 : 0;
  RaiseGameError(0, kScriptConnectiveError);
}

void ScriptSkip() {
  CurrentScriptSlot->pc += 2;
  CurrentScriptSlot->instructionStart = CurrentScriptSlot->pc;
}

void ScriptRetry() {
  CurrentScriptSlot->pc = CurrentScriptSlot->instructionStart;
  ScriptYield = 1;
}

void ScriptJumpBy(int32_t offset) {
  ScriptSlot& s = *CurrentScriptSlot;
  const int64_t target = int64_t(s.pc) + offset;
  if (target < 0 || target >= int64_t(s.code.size())) {
    ScriptFault(kScriptJumpOutside);
    return;
  }
  s.pc = int32_t(target);
}
