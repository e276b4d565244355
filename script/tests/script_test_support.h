// Shared set-up of the script tests: a fresh machine (slots, lists,
// variables, requests, character rows, debug lines captured), scripts
// assembled from the text form or given as words, and one step or frame of
// a slot.
#pragma once

#include "script/opcode_table.h"
#include "script/script_slots.h"

#include <cstdint>
#include <string>
#include <vector>

// Every slot free, every list empty, `variables` variables and `onceFlags`
// once flags at 0, no request pending, the character rows reset with the
// hero at row 0, the fake platform's debug lines in DebugLines.
void ResetScriptsForTest(size_t variables = 8, size_t onceFlags = 4);
// The text assembled with the current lists (a failure fails the test).
std::vector<uint32_t> AssembleForTest(const std::string& text);
// Slot `slot` running `code` from word 0 under `name`.
ScriptSlot& LoadTestScript(int slot, const std::vector<uint32_t>& code, const std::string& name = "Test");
// One instruction of the slot; returns the yield flag.
int StepTestSlot(int slot);
// One frame of the scripts with this frame time.
void RunScriptFrame(double lapTime);

// The words of one operand whose tags are all `tag` (10, 20, the variable
// tag or another), appended to `code`: variables 1, values 2, list
// positions 0, jumps onto the next instruction, comparisons false.
void AppendTestOperand(std::vector<uint32_t>& code, const ScriptOperand& op, uint32_t tag);
