// Reading a compiled script without running it: the instruction at a
// position split into its pieces by the opcode table, as the machine would
// consume its words, and the faults the machine would stop a slot on. The
// tool's dump and check and the assembler's own check read scripts this way.
#pragma once

#include "script/opcode_table.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class ScriptPiece : uint8_t {
  kOpcode,       // the opcode word
  kWord,         // one raw word (W, list entries, actions, jump offsets)
  kTagged,       // a tag and the words its tag takes (I, F, T; comparison and arithmetic operands)
  kVariable,     // V: a tag word and a variable index
  kDestination,  // opcode 14's first words: the variable tag and an index, or any other word alone
  kCompareCode,
  kConnective,
  kOperator,     // opcode 14's arithmetic operator
  kJumpPair,     // the jump word and its offset inside opcodes 82 and 89
  kCount,        // the count of opcodes 34, 247 and 249
  kTagItem,      // an item of opcode 34: its tag and, for 10, 20, 30 and the variable tag, one word
};

struct ScriptPieceRef {
  ScriptPiece piece = ScriptPiece::kWord;
  ScriptOperandKind kind = ScriptOperandKind::kWord;  // the operand it belongs to
  ScriptListId list = kGenList;                        // for list entries
  size_t first = 0;
  size_t length = 0;
};

struct DecodedScriptInstruction {
  size_t start = 0;
  size_t length = 0;  // words, the opcode included
  uint32_t opcode = 0;
  const ScriptOpcodeInfo* info = nullptr;  // null: a one-word instruction that does nothing
  // The machine would read past the last code word; the instruction then
  // takes every word up to the end.
  bool truncated = false;
  std::vector<ScriptPieceRef> pieces;  // the opcode first
};

DecodedScriptInstruction DecodeScriptInstruction(const uint32_t* code, size_t count, size_t start);

// The debug line of a slot the machine stops: "Script <name> stopped at word
// <position>: <reason>".
std::string ScriptFaultMessage(const std::string& script, size_t position, const std::string& reason);
inline constexpr const char* kScriptReadPastEnd = "read past the end of the code";
inline constexpr const char* kScriptJumpOutside = "jump outside the code";
std::string ScriptVariableOutside(uint32_t index, size_t count);
std::string ScriptOnceFlagOutside(uint32_t index, size_t count);
// The fatal error of a connective other than '%' and '&'.
inline constexpr const char* kScriptConnectiveError = "Variable comparison code error";

// Goes through the whole script as the machine could meet it and returns
// the first message it would give (a fault line, or the fatal connective
// error), or an empty text: every instruction within the code, every jump
// onto a word of the code, every variable and once flag written as a
// constant index within the level's counts.
std::string FindScriptFault(const std::vector<uint32_t>& code, const std::string& script, size_t variableCount,
                            size_t onceFlagCount);
