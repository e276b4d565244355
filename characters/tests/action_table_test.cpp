// The action table: ids the code names agree with the table's names, and
// the two name searches (exact, and upper-casing in place).
#include "characters/action_table.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ActionTable, NamedIdsMatchTheirEntries) {
  const struct {
    int id;
    const char* name;
  } cases[] = {{A_STAT, "A_STAT"},         {A_WALK, "A_WALK"},       {A_RUN, "A_RUN"},
               {A_SHOOT, "A_SHOOT"},       {A_FALL, "A_FALL"},       {A_STAT_1, "A_STAT_1"},
               {A_STAT_2, "A_STAT_2"},     {A_STICK, "A_STICK"},     {A_STICK_4, "A_STICK_4"},
               {A_ESCAPE, "A_ESCAPE"},     {A_STICKUP, "A_STICKUP"}, {A_STARTRELOAD, "A_STARTRELOAD"},
               {A_REPULSE, "A_REPULSE"}};
  for (const auto& c : cases) {
    EXPECT_STREQ(ActionTable[c.id].name, c.name);
    EXPECT_EQ(FindActionIdByName(c.name), c.id) << c.name;
  }
  EXPECT_EQ(ActionKind(A_ESCAPE), 20);
  EXPECT_EQ(ActionKind(-1), 0);
  EXPECT_EQ(ActionKind(kActionTableSize), 0);
}

TEST(ActionTable, FindActionByNameUpperCasesInPlace) {
  std::string text = "a_Shoot_1";
  EXPECT_EQ(FindActionByName(text.data()), 44);
  EXPECT_EQ(text, "A_SHOOT_1");
  EXPECT_EQ(FindActionIdByName("a_shoot_1"), -1);  // the exact search keeps case
  std::string unknown = "a_nothing";
  EXPECT_EQ(FindActionByName(unknown.data()), -1);
  EXPECT_EQ(unknown, "A_NOTHING");
  EXPECT_EQ(FindActionByName(nullptr), -1);
  std::string empty;
  EXPECT_EQ(FindActionByName(empty.data()), -1);
}

}  // namespace
