#include "platform/text_encoding.h"

#include <gtest/gtest.h>

TEST(TextEncoding, Windows1252RoundTrips) {
  struct Case { std::string cp1252; std::string utf8; };
  const Case cases[] = {
      {"plain", "plain"},
      {"\xE9t\xE9", "\xC3\xA9t\xC3\xA9"},          // été
      {"\x80", "\xE2\x82\xAC"},                     // euro sign
      {"\x9C", "\xC5\x93"},                         // oe ligature
      {"\xFF", "\xC3\xBF"},
      {"\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},  // undefined: C1 controls
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::Windows1252ToUtf8(c.cp1252), c.utf8);
    EXPECT_EQ(platform::Utf8ToWindows1252(c.utf8), c.cp1252);
  }
}

TEST(TextEncoding, UnmappableAndBrokenUtf8BecomeQuestionMarks) {
  EXPECT_EQ(platform::Utf8ToWindows1252("\xE4\xB8\xAD"), "?");  // a CJK character
  EXPECT_EQ(platform::Utf8ToWindows1252("a\xC3"), "a?");        // cut sequence
  EXPECT_EQ(platform::Utf8ToWindows1252("\xFFz"), "?z");
}

TEST(TextEncoding, EveryByteHasOneCharacterAndComesBack) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::string utf8 = platform::Windows1252ToUtf8(all);
  EXPECT_EQ(platform::Utf8ToWindows1252(utf8), all);
  EXPECT_EQ(platform::Utf8ToWindows1252Exact(utf8), all);
  for (const char* bad : {"\xE4\xB8\xAD", "a\xC3", "\xFFz", "\xC2\x80"}) {  // U+0080 is not the euro sign's byte
    EXPECT_EQ(platform::Utf8ToWindows1252Exact(bad), std::nullopt) << bad;
  }
}
