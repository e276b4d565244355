/*
 * Checks how a command line is split into arguments and where the count is capped.
 */
#include "shell/command_line.h"

#include <gtest/gtest.h>

namespace {

using Args = std::vector<std::string>;

TEST(CommandLine, SplitsLikeTheGame) {
  // A quoted argument ends at its closing quote, so "ab"cd gives two arguments, while quotes
  // inside a word just vanish, so x""y gives one. An empty pair still counts as an argument.
  struct Case { const char* line; Args args; };
  const Case cases[] = {
      {"", {}},
      {" \t  ", {}},
      {"KVX", {"KVX"}},
      {"a  \"b c\"  d", {"a", "b c", "d"}},
      {"\"unclosed text", {"unclosed text"}},
      {"x\"\"y", {"xy"}},
      {"ab\"c d", {"abc", "d"}},
      {"\"ab\"cd", {"ab", "cd"}},
      {"\"\" x", {"", "x"}},
      {"\t a\tb \t", {"a", "b"}},
      {"\"/opt/my games/KVX\" -w", {"/opt/my games/KVX", "-w"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitCommandLine(std::string(c.line)), c.args) << c.line;
}

// Of 300 arguments the first 256 survive, a0 to a255, and the rest are dropped without an error.
TEST(CommandLine, KeepsAtMost256Arguments) {
  std::string line;
  for (int i = 0; i < 300; ++i) line += "a" + std::to_string(i) + " ";
  Args args = SplitCommandLine(line);
  ASSERT_EQ(args.size(), 256u);
  EXPECT_EQ(args.front(), "a0");
  EXPECT_EQ(args.back(), "a255");
}

}  // namespace
