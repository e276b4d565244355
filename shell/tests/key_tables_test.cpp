/*
 * Checks the tables that translate between key codes and key numbers in both code modes, and the
 * key names. InitKeyTables builds the starting state with mode 0, and SelectKeyCodes switches the
 * global tables, so the fixture rebuilds them before and after each test.
 */
#include "shell/key_tables.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class KeyTablesTest : public ::testing::Test {
 protected:
  void SetUp() override { InitKeyTables(); }
  void TearDown() override { InitKeyTables(); }
};

TEST_F(KeyTablesTest, VirtualKeyMode) {
  EXPECT_EQ(KeyCodeMode, 0);
  struct Case { int code; int number; };
  const Case cases[] = {
      {0x11, 121},  // generic control
      {0xA2, 29},   // left control
      {0x41, 30},   // "a"
      {0xFF, 106},  // shared "no key" code: the highest number wins
      {0x6E, 104},  // decimal and numpad comma share a code
      {0x1B, 1},
      {0x07, 0},    // used by no key
  };
  // Several key numbers can share one code, so the table from code to number can hold just one of
  // them; a code that no key uses gives 0.
  for (const Case& c : cases) EXPECT_EQ(KeyNumberTable[c.code], c.number) << c.code;
  EXPECT_EQ(KeyCodeTable[109], 0x26);  // up
}

TEST_F(KeyTablesTest, DirectInputMode) {
  SelectKeyCodes(1);
  EXPECT_EQ(KeyCodeMode, 1);
  struct Case { int code; int number; };
  const Case cases[] = {
      {0x1D, 121}, {0x38, 122}, {0x2A, 123},  // left modifiers give the generic numbers
      {0x9D, 103}, {0xB8, 107}, {0x36, 54},
      {0x57, 84},  {0xDD, 120}, {0x54, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyNumberTable[c.code], c.number) << c.code;
  // Going from number to code and back need not return the same number: 29 gives 0x1D, but 0x1D
  // gives 121. Number 84 and code 0x57 do map to each other.
  EXPECT_EQ(KeyCodeTable[29], 0x1D);
  EXPECT_EQ(KeyCodeTable[84], 0x57);
}

TEST_F(KeyTablesTest, OtherModesChangeNothingAndNamesAreKept) {
  SelectKeyCodes(1);
  // Mode 2 is not known, so the call must leave mode 1 and its table in place.
  SelectKeyCodes(2);
  EXPECT_EQ(KeyCodeMode, 1);
  EXPECT_EQ(KeyCodeTable, DirectInputKeyCodes);
  EXPECT_EQ(std::string(KeyNameMap[83]), "numapdDecimal");
  EXPECT_EQ(std::string(KeyNameMap[123]), "shift");
  EXPECT_EQ(std::string(KeyNameMap[0]), "");
  const std::pair<int, const char*> named[] = {{1, "escape"}, {28, "enter"}, {62, "f4"},    {109, "up"},
                                               {111, "left"},  {112, "right"}, {114, "down"}};
  for (const auto& [key, name] : named) EXPECT_EQ(std::string(KeyNameMap[key]), name) << key;
}

}  // namespace
