// The instruction set of the script machine: for every opcode from 14 to
// 256 the operand words it reads, in order, its family and its name in the
// tool's text form. The compiled .dio files depend on these layouts word for
// word; the machine, the tool's assembler and its dump all read them here.
#pragma once

#include "script/script_files.h"

#include <cstdint>
#include <string_view>

inline constexpr int kFirstScriptOpcode = 14;
inline constexpr int kLastScriptOpcode = 256;
inline constexpr int kMaxScriptOperands = 8;

// Operand tags and the code words of conditions and arithmetic.
inline constexpr uint32_t kTagInt = 10;
inline constexpr uint32_t kTagFixed = 20;  // integer and millionths
inline constexpr uint32_t kTagListItem = 30;  // one more tagged item of opcode 34
inline constexpr uint32_t kTagVariable = 0x8011;
inline constexpr uint32_t kCompareEqual = 248;
inline constexpr uint32_t kCompareLess = 249;
inline constexpr uint32_t kCompareGreater = 250;
inline constexpr uint32_t kCompareGreaterEqual = 251;
inline constexpr uint32_t kCompareLessEqual = 252;
inline constexpr uint32_t kCompareNever = 253;
inline constexpr uint32_t kCompareNotEqual = 254;
inline constexpr uint32_t kConnectiveBoth = '%';
inline constexpr uint32_t kConnectiveEither = '&';
inline constexpr uint32_t kOperatorMultiply = 244;
inline constexpr uint32_t kOperatorMultiply2 = 245;
inline constexpr uint32_t kOperatorSubtract = 246;
inline constexpr uint32_t kOperatorAdd = 247;
inline constexpr uint32_t kOpcodeJump = 67;
// The two instructions that name a once flag (their first word).
inline constexpr uint32_t kOpcodeOnceZone = 82;
inline constexpr uint32_t kOpcodeOnce = 89;
inline constexpr bool IsOnceOpcode(uint32_t opcode) { return opcode == kOpcodeOnceZone || opcode == kOpcodeOnce; }

enum class ScriptOperandKind : uint8_t {
  kWord,        // W: one raw word
  kInt,         // I: a tagged integer
  kFloat,       // F: a tagged float
  kTime,        // T: a tagged float of hundredths of a second
  kVariable,    // V: a tag word and a variable index to store into
  kListEntry,   // a position in one of the level's lists (see `list`)
  kAction,      // a position in ScriptActionNames
  kJumpOffset,  // opcode 67's signed offset in words
  kJumpPair,    // the two-word jump (67, offset) inside opcodes 82 and 89
  kCondition,   // one comparison, or two and a connective
  kArithmetic,  // opcode 14's destination, ignored word, A and [B, operator]
  kTagList,     // opcode 34's count and tagged items
  kObjectList,  // a count, then that many object list positions
  kEffectPoints,  // opcode 214's action point a and, when a is not -1, b
};

struct ScriptOperand {
  ScriptOperandKind kind = ScriptOperandKind::kWord;
  ScriptListId list = kGenList;  // for kListEntry
};

enum class ScriptFamily : uint8_t { kUnassigned, kFlow, kCharacter, kWorld, kPresentation };

struct ScriptOpcodeInfo {
  uint16_t opcode = 0;
  std::string_view mnemonic;
  ScriptFamily family = ScriptFamily::kUnassigned;
  // A family instruction that always ends the slot's run for the frame.
  bool yields = false;
  uint8_t operandCount = 0;
  ScriptOperand operands[kMaxScriptOperands] = {};
};

// The entry of an opcode; null for a word outside 14..256 and for the
// unassigned opcodes (both are one-word instructions that do nothing).
const ScriptOpcodeInfo* FindScriptOpcode(uint32_t opcode);
// The entry with that mnemonic; null when none.
const ScriptOpcodeInfo* FindScriptMnemonic(std::string_view mnemonic);

// Words that follow a tag in a tagged operand: one for 10 and the variable
// tag, two for 20 (one in comparisons and arithmetic, `shortForm`), none
// for any other tag.
inline constexpr int TaggedValueWords(uint32_t tag, bool shortForm) {
  if (tag == kTagInt || tag == kTagVariable) return 1;
  if (tag == kTagFixed) return shortForm ? 1 : 2;
  return 0;
}
inline constexpr bool IsValueTag(uint32_t tag) { return tag == kTagInt || tag == kTagFixed || tag == kTagVariable; }
