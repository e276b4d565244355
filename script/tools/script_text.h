// The tool's text form of a level's scripts: the tokens that the assembler
// reads and the dump writes. A script source (.kvs) holds one instruction a
// line:
//
//   ; a comment, to the end of the line
//   walk:                      a label (a jump target)
//   wait 20                    a mnemonic, then its operands in the table's order
//   op 87                      a one-word instruction that does nothing
//   words 1 2 3                code words as they stand (what the dump cannot read)
//
// Operands:
//   W          a number: 12, -3, 0x8011
//   I, F, T    12 (tag 10), 2.500000 (tag 20: 2 and 500000 millionths),
//              $name or $3 (a variable), TAG:WORD,... (a tag and the words it
//              takes: 20:2,500000, or 7: for a tag that takes none)
//   V          $name or $3, or TAG:INDEX for a tag word other than 0x8011
//   lists      "an entry" or a bare entry (the first of that name), #3 (position)
//   actions    A_WALK, or #3
//   jumps      @label, or an offset in words; inside once_zone and once the
//              jump word and its offset: @label, or {WORD WORD}
//   conditions A == B, A != B, A < B ... (cmp:N for any code word), or two
//              of them joined by `and` (%) or `or` (&) (conn:N for any
//              other word); A and B are 12, 20:12, $var or TAG: (no value);
//              a first comparison of a lone TAG: is false without operands
//   set        $d X A [B OP]: X the word the machine ignores, OP one of
//              * (244) ** (245) - (246) + (247); $d may be TAG: (a lone word)
//   tags       items 12, 20:W, 30:W, $var, TAG:
//   object lists and effect points: their entries (the count is implied)
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A token of a source line: a quoted string (unquoted in `text`), a {...}
// group (its inside), or a run of other characters.
struct ScriptToken {
  enum Kind { kBare, kQuoted, kGroup } kind = kBare;
  std::string text;
};

// Splits a line into tokens, up to a `;` outside quotes; false (with the
// reason) for an unterminated string or group or a bad escape.
bool TokenizeScriptLine(std::string_view line, std::vector<ScriptToken>& tokens, std::string* error);

// "text" with \" \\ and \xHH for control bytes; the bytes above 0x7F stay.
std::string QuoteScriptText(std::string_view text);
// Whether a name may stand bare (letters, digits, '_', '.', '-').
bool IsPlainScriptName(std::string_view text);
bool IsScriptIdentifier(std::string_view text);

// A number: decimal (with a sign) or 0x hexadecimal, as a code word.
std::optional<uint32_t> ParseScriptNumber(std::string_view text);
// A word as a signed decimal number.
std::string FormatScriptWord(uint32_t word);

// Tag 20's two words as "I.FFFFFF" when they read back the same, else
// nothing.
std::optional<std::string> FormatFixedValue(uint32_t i, uint32_t f);
// "I.F" with up to six decimals: both words negative for a negative value.
bool ParseFixedValue(std::string_view text, uint32_t* i, uint32_t* f);

// The comparison, connective and operator words and their tokens.
std::string FormatCompareCode(uint32_t word);
std::optional<uint32_t> ParseCompareCode(std::string_view token);
std::string FormatConnective(uint32_t word);
std::optional<uint32_t> ParseConnective(std::string_view token);
std::string FormatOperator(uint32_t word);  // one of the four
std::optional<uint32_t> ParseOperator(std::string_view token);
