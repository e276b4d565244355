// Key names and letters: text ids, fixed names, the empty names of keys a
// key box refuses, and the characters of the player's keyboard layout.
#include "frontend/key_names.h"

#include "hud/tests/text_fixture.h"
#include "platform/fake/fake_input.h"
#include "platform/fake/fake_platform.h"

#include <gtest/gtest.h>

namespace {

class KeyNamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::fake::Use();
    platform::fake::Reset();
    LoadTestTexts(TextManagerInstance, {{1816004, "Enter", ""}, {1816006, "Space", ""}, {1816016, "Page down", ""}});
  }
  void TearDown() override { platform::fake::Reset(); }
  static std::string Name(int key) {
    std::string s = "old";
    KeyName(key, s);
    return s;
  }
};

TEST_F(KeyNamesTest, NamesOnTheReferenceLayout) {
  struct Case {
    int key;
    std::string name;
  } cases[] = {{28, "Enter"}, {57, "Space"}, {117, "Page down"}, {2, ""},  {16, ""},     {59, ""},
               {26, "["},     {39, ";"},     {41, "\xE8"},      {52, "~"}, {95, "@"},    {74, "numP -"},
               {83, "numP ."}, {107, "Alt Gr"}, {123, "Shift"}, {0, ""},  {124, ""},    {-1, ""}};
  for (const Case& c : cases) EXPECT_EQ(Name(c.key), c.name) << c.key;
  const std::pair<int, char> letters[] = {{16, 'q'}, {25, 'p'}, {30, 'a'}, {38, 'l'}, {44, 'z'}, {50, 'm'},
                                          {57, ' '}, {39, ' '}, {2, ' '},  {200, ' '}};
  for (const auto& [key, letter] : letters) EXPECT_EQ(KeyToLetter(key), letter) << key;
}

TEST_F(KeyNamesTest, AnAzertyLayoutNamesWhatTheKeysType) {
  platform::fake::SetKeyboardLayout({{0x10, U'a'}, {0x1E, U'q'}, {0x27, U'm'}, {0x32, U','}, {0x29, U'\u00B2'},
                                     {0x1A, U'\u0302'} /* a dead circumflex has no byte */});
  EXPECT_EQ(KeyToLetter(16), 'a');
  EXPECT_EQ(KeyToLetter(30), 'q');
  EXPECT_EQ(KeyToLetter(50), ',');
  EXPECT_EQ(Name(39), "m");
  EXPECT_EQ(Name(41), "\xB2");  // the layout's square sign in Windows-1252
  EXPECT_EQ(Name(26), "[");     // no Windows-1252 form: the reference character
  EXPECT_EQ(Name(27), "]");     // not in the layout
  EXPECT_EQ(Name(28), "Enter");
}

}  // namespace
