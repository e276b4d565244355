// The script machine: it runs the level's compiled scripts in their slots,
// once per frame while the game is not paused. An instruction is an opcode
// word and its operand words (opcode_table.h); tagged operands, conditions,
// waits, jumps, skips, retries and yields are here, the instructions' own
// effects in the flow and command files.
//
// A script that reads past its code, jumps outside it, names a variable or
// once flag the level does not have, or runs too many instructions in one
// frame without yielding is stopped as END stops it, with a debug line
// naming the script and the word.
#pragma once

#include "script/level_script_data.h"
#include "script/script_slots.h"

#include <cstdint>
#include <string>
#include <string_view>

struct Perso;

// The current slot's character, copied from the slot before every
// instruction; ScriptPerso keeps the last valid row's record.
extern int ScriptPersoRow;
extern Perso* ScriptPerso;
// Set by an instruction that ends the slot's run for this frame.
extern int ScriptYield;

// Instructions one slot may run in one frame before it is stopped.
inline constexpr int kScriptStepBudget = 100000;

// Set while the current instruction has faulted (ScriptFault).
extern bool ScriptFaultPending;
// Marks the current instruction's read past the end of the code.
void ScriptReadPastEnd();

// Reading the current slot's code. Past the last word the reads give 0 and
// the slot is marked to stop after the instruction.
inline uint32_t ReadWord() {
  ScriptSlot& s = *CurrentScriptSlot;
  if (uint32_t(s.pc) >= s.code.size()) {
    ScriptReadPastEnd();
    return 0;
  }
  return s.code[size_t(s.pc++)];
}
uint32_t ReadOpcode();
float ReadWordAsFloat();
// Moves the program counter back over the word just read.
void UnreadWord();
int32_t ReadIntOperand();
float ReadFloatOperand();
// Reads a variable destination and stores the value there.
void StoreVariable(int32_t value);
// Marks the current instruction's use of a variable the level does not have.
void ScriptVariableFault(uint32_t index);
// A variable by index; outside ScriptVars the slot is marked to stop (and
// 0 is read, nothing stored).
inline int32_t LoadScriptVariable(uint32_t index) {
  if (index < ScriptVars.size()) return ScriptVars[index];
  ScriptVariableFault(index);
  return 0;
}
inline void StoreScriptVariable(uint32_t index, int32_t value) {
  if (index >= ScriptVars.size()) ScriptVariableFault(index);
  if (!ScriptFaultPending) ScriptVars[index] = value;
}
// 1 true, 0 false, -1 when the first operand's tag is no value tag.
int EvalComparison();
// 1 when the condition holds.
int EvalCondition();

// Flow shared by the instructions.
void ScriptSkip();   // past the two-word jump that follows a test
void ScriptRetry();  // the same instruction again next frame
void ScriptJumpBy(int32_t offset);
// Marks the current slot to stop after this instruction, for the reason.
void ScriptFault(std::string_view reason);
inline bool ScriptFaulted() { return ScriptFaultPending; }
// The reason the current instruction faulted (empty when none), cleared.
std::string TakeScriptFault();

void SetWaitTime(float seconds);
void SetWaitKey(float seconds);
void SetWaitPerso();
// 1 while the current slot must keep waiting; 0 once its wait is over.
int CheckScriptWait();

int ScriptStep();
void RunScriptSlot();
// Runs every running slot, in slot order (the frame task's first step).
void GereAllScript();
// Ends every skippable wait and clears KeyWaitPending (Escape, opcode 197).
void ReleaseKeyWaitScripts();

// The first row, hero included, of a character with life of 1 or more and
// exactly that instance name; -1 when none.
int FindPersoRowByName(std::string_view name);
// The current character's row, the hero for a row below 1.
int ScriptPersoRowOrHero();
// The action name at the position the next code word gives (empty outside
// the names).
const char* ScriptActionName();
