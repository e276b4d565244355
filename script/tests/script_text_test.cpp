// The tool's text form: dumped code assembles back to the same words (every
// opcode in every tag form, odd and random code), the assembler's errors
// and warnings, and the level source.
#include "script/tools/level_source.h"
#include "script/tools/script_assembler.h"
#include "script/tools/script_dump.h"
#include "script/tools/script_text.h"

#include "script/opcode_table.h"
#include "script/tests/script_test_support.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Checks that code words and the tool's text form convert into each other without loss, and that
// bad text is refused with the right message. Code goes through the dump and back through the
// assembler, with lists so that names can be printed and without them so that plain numbers must
// do. The lists built here are awkward on purpose: a repeated name, an empty one, quotes, a space,
// a tab and a byte outside ASCII, none of which may change the words that come back.
ScriptListSet NamedLists() {
  ScriptListSet lists;
  for (int id = 0; id < kScriptListCount; ++id)
    lists[size_t(id)] = {"first", "Zone \"2\"", "", "first", "caf\xE9\t"};
  lists[kVarsList] = {"count", "x", "two words", "count"};
  return lists;
}

// Dumps and assembles again; the words must come back.
void ExpectRoundTrip(const std::vector<uint32_t>& code, const ScriptListSet* lists) {
  const std::string text = DumpScript(code, lists);
  AssembledScript again;
  std::string error;
  // Without lists the assembler gets an empty set, so the dump must not depend on names either. A
  // failed ASSERT leaves only this helper, and the caller goes on with its next case.
  ASSERT_TRUE(AssembleScript(text, lists ? *lists : ScriptListSet(), again, &error)) << error << "\n" << text;
  EXPECT_EQ(again.code, code) << text;
}

std::string AssembleError(const std::string& text) {
  AssembledScript out;
  std::string error;
  // Text that assembles after all fails here with the text shown, before the caller compares the
  // message.
  EXPECT_FALSE(AssembleScript(text, NamedLists(), out, &error)) << text;
  return error;
}

}  // namespace

TEST(ScriptText, EveryOpcodeInEveryTagFormComesBackFromItsDump) {
  std::vector<uint32_t> code;
  for (uint32_t opcode = kFirstScriptOpcode; opcode <= kLastScriptOpcode; ++opcode) {
    const ScriptOpcodeInfo* info = FindScriptOpcode(opcode);
    // Besides the three value tags, 7 stands for a tag that carries no value.
    for (uint32_t tag : {kTagInt, kTagFixed, kTagVariable, 7u}) {
      code.push_back(opcode);
      // An opcode without an entry has no known operands, so its tag forms would be identical; the
      // bare word is tried once.
      if (!info) break;
      for (int k = 0; k < info->operandCount; ++k) AppendTestOperand(code, info->operands[k], tag);
    }
  }
  // Some instructions look at the word behind them, so the last opcode needs one to follow it.
  code.push_back(72);
  const ScriptListSet lists = NamedLists();
  ExpectRoundTrip(code, &lists);
  ExpectRoundTrip(code, nullptr);
}

TEST(ScriptText, OddCodeComesBackToo) {
  const ScriptListSet lists = NamedLists();
  // Jump offsets count from the word after the jump. In {67, 1, 66, 66} the target is 2 + 1 = 3,
  // the start of an instruction, so a label can stand there. In the next case the jump at word 2
  // goes to 4 - 1 = 3, its own operand, so the offset has to stay a number.
  const std::vector<std::vector<uint32_t>> cases = {
      {},
      {67, 1, 66, 66},                                // a jump into the middle of nothing: a label
      {68, 3, 67, 0xFFFFFFFF, 66},                    // a jump into an instruction: a number
      {67, 100},                                      // outside the code
      {82, 0, 5, 6, 2, 66},                           // a jump pair that is no jump
      {14, 7, 0, 20, 4, 20, 5, 245, 66},              // no destination, short tag 20, 245
      {64, 20, 1, 0xFFFFFFFB},                        // tag 20 no decimal holds
      {64, 20, 0, 0xFFFFFFFB, 64, 20, 0xFFFFFFFE, 0},  // -0.000005 and -2.000000
      {31, 7, 66},                                    // a lone tag
      {31, 10, 1, 7, 253, 10, 1, 10, 1, 999, 40},      // B without value, codes and connective unknown
      {49, 137, 49, 138, 45, 3, 9},                   // actions and positions past the lists
      {14, kTagVariable, 2, 0, kTagVariable, 3, 66},  // variables without a usable name
      {249, 3, 0, 1, 4, 34, 3, 30, 1, 7, 20, 2, 66},
      {214, 1, 2, 10, 1, 10, 2, 10, 3, 4, 0xFFFFFFFF, 214, 0, 0, 7, 7, 7, 0, 5, 6},
      {72, 14, kTagVariable, 0, 0, 10},               // ends in the middle of an instruction
      {87, 300, 0},
  };
  for (const auto& code : cases) {
    // The round trip prints only the dump on failure; this adds the original words.
    SCOPED_TRACE(testing::PrintToString(code));
    ExpectRoundTrip(code, &lists);
    ExpectRoundTrip(code, nullptr);
  }
}

TEST(ScriptText, RandomCodeComesBackFromItsDump) {
  // The seed is fixed and the numbers are reduced with %, not a library distribution, so each run
  // builds the same code and a failure can be repeated.
  std::mt19937 random(32);
  // Opcodes, tags, comparison and operator codes and small values are mixed, so that random picks
  // often form nearly valid instructions; arbitrary 32-bit words would rarely do so.
  const uint32_t words[] = {14, 31, 34, 35, 64, 67, 68, 72, 82, 87, 89, 152, 188, 214, 229, 247, 249,
                            10, 20, kTagVariable, 30, 7, 0, 1, 2, 3, 0xFFFFFFFF, 0xFFFFFFFE, 37, 38,
                            244, 245, 246, 247, 248, 253, 1000000};
  const ScriptListSet lists = NamedLists();
  for (int n = 0; n < 400; ++n) {
    // Lengths run from 0 to 39, so empty code and code cut off inside an instruction both occur.
    std::vector<uint32_t> code(random() % 40);
    for (uint32_t& w : code) w = words[random() % std::size(words)];
    SCOPED_TRACE(testing::PrintToString(code));
    ExpectRoundTrip(code, &lists);
  }
}

TEST(ScriptText, TheDumpReadsLikeTheSource) {
  ScriptListSet lists = NamedLists();
  lists[kZoneList] = {"R1", "R2"};
  const std::string source =
      "  wait 20\n"
      "top:\n"
      "  set $count 0 $count 1 +\n"
      "  once_zone 0 @done \"R2\"\n"
      "  jump @done\n"
      "  if $x >= 20:2 or $count == -3\n"
      "  jump @top\n"
      "done:\n"
      "  end\n";
  AssembledScript out;
  std::string error;
  ASSERT_TRUE(AssembleScript(source, lists, out, &error)) << error;
  EXPECT_EQ(out.code[0], 64u);
  // Label names are not kept in the words, so the dump names them by position. The wait takes
  // words 0 to 2, which puts `top` at 3; set takes 9 words, once_zone 5, the jump 2, the condition
  // 12 and the last jump 2, which puts `done` at 33. With `end` that makes 34 words.
  EXPECT_EQ(DumpScript(out.code, &lists),
            "; 34 code words\n"
            "  wait 20\n"
            "L3:\n"
            "  set $count 0 $count 1 +\n"
            "  once_zone 0 @L33 \"R2\"\n"
            "  jump @L33\n"
            "  if $x >= 20:2 or $count == -3\n"
            "  jump @L3\n"
            "L33:\n"
            "  end\n");
}

TEST(ScriptText, AssemblerErrorsNameTheLine) {
  // The look-ahead cases: `op 20` puts a value tag right behind a single comparison, where it
  // would start a second one; opcode 244 is also a multiply code, so after two values it would be
  // taken as their operator. A condition at the very end has no next word to look at.
  const std::pair<const char*, const char*> cases[] = {
      {"wait 20\nfly 3", "line 2: unknown instruction fly"},
      {"jump @nowhere", "line 1: no label nowhere"},
      {"a:\na:", "line 2: label a given twice"},
      {"start \"Absent\"", "line 1: no entry \"Absent\" in the scripts"},
      {"set $nobody 0 1", "line 1: no variable $nobody"},
      {"wait", "line 1: missing an operand"},
      {"yield 3", "line 1: too many operands"},
      {"wait 12x", "line 1: expected a number, not '12x'"},
      {"wait 20:1", "line 1: tag 20 takes 2 word(s) here"},
      {"op 64", "line 1: opcode 64 has operands: use its name"},
      {"if 1 == 1\nop 20\nyield\nyield\nyield\nyield",
       "line 1: the word after this instruction would be read as part of it"},
      {"set $x 0 1 2\nstop_fx_244 first", "line 1: the word after this instruction would be read as part of it"},
      {"end\nif 1 == 2", "line 2: the machine would read past the end of the script here"},
      {"if 1 == 2 and 7:", "line 1: the second comparison starts with a value"},
      {"say 1 \"x", "line 1: unterminated string"},
  };
  for (const auto& [text, message] : cases) EXPECT_EQ(AssembleError(text), message) << text;
}

TEST(ScriptText, WarningsForWhatLiesOutsideTheLists) {
  AssembledScript out;
  std::string error;
  // Positions given as numbers need no name, so they assemble with a warning where an unknown name
  // is an error. NamedLists has 4 variables (0 to 3) and 5 scripts (0 to 4).
  ASSERT_TRUE(AssembleScript("set $9 0 1\nstart #5\nend", NamedLists(), out, &error)) << error;
  EXPECT_EQ(out.warnings, (std::vector<std::string>{"line 1: variable 9 outside the 4 variables",
                                                    "line 2: position 5 outside the 5 scripts"}));
}

TEST(ScriptText, LevelSourceReadsAndWritesItsLists) {
  LevelSource source;
  source.level = 25;
  source.magic = "talvorn2.5";
  source.onceFlags = 3;
  source.doorSounds = 2;
  source.lists[kScriptList] = {"Main", "Door Two"};
  // An entry that looks like a list header and an empty one must come back as entries, as must the
  // script name with a space above.
  source.lists[kRoomList] = {"r1", "[r2]", ""};
  LevelSource back;
  std::string error;
  ASSERT_TRUE(ParseLevelSource(FormatLevelSource(source), back, &error)) << error;
  EXPECT_EQ(back.level, 25);
  EXPECT_EQ(back.magic, "talvorn2.5");
  EXPECT_EQ(back.onceFlags, 3u);
  EXPECT_EQ(back.doorSounds, 2u);
  // Comparing the whole set also shows that the lists left empty stay empty.
  EXPECT_EQ(back.lists, source.lists);

  const std::pair<const char*, const char*> errors[] = {
      {"[scripts]\nMain\n", "line 1: no level number"},
      {"level 2\n[things]\n", "line 2: unknown list [things]"},
      {"level 2\n[zones]\n[zones]\n", "line 3: list [zones] given twice"},
      {"level 2\nspeed 3\n", "line 2: unknown setting speed"},
      {"level 300\n", "line 1: levels are numbered 0 to 255"},
      {"level 2\n[zones]\nR1 R2\n", "line 3: one entry a line (quote names with spaces)"},
  };
  for (const auto& [text, message] : errors) {
    EXPECT_FALSE(ParseLevelSource(text, back, &error)) << text;
    EXPECT_EQ(error, message);
  }
}
