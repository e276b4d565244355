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

TEST(TextEncoding, OnlyTheShortestFormOfAScalarValueIsUtf8) {
  // Each broken sequence stands for as many characters as it has bytes that
  // belong to it; nothing hides a character behind a longer form.
  struct Case {
    const char* utf8;
    const char* cp1252;
  };
  const Case cases[] = {
      {"\xC0\xAF", "??"},              // '/' in two bytes
      {"\xE0\x80\xAF", "???"},        // '/' in three
      {"\xF0\x80\x80\xAF", "????"},  // '/' in four
      {"\xC1\x81", "??"},              // 'A' in two
      {"\xE0\x82\xAC", "???"},        // U+00AC in three
      {"\xED\xA0\x80", "???"},        // a surrogate
      {"\xED\xBF\xBF", "???"},
      {"\xF4\x90\x80\x80", "????"},  // past U+10FFFF
      {"\xF5\x80", "??"},
      {"a\xE2\x82", "a?"},            // cut: its two bytes are one broken character
      {"\xE2\x82z", "?z"},
      {"\x80\xBF", "??"},              // stray continuation bytes
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::Utf8ToWindows1252(c.utf8), c.cp1252) << c.cp1252;
    EXPECT_EQ(platform::Utf8ToWindows1252Exact(c.utf8), std::nullopt) << c.cp1252;
  }
  // The edges of the ranges that stay.
  EXPECT_EQ(platform::Utf8ToWindows1252("\xC2\xA0\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"),
            "\xA0?????");
  char32_t cp = 0;
  size_t length = 0;
  EXPECT_TRUE(platform::DecodeUtf8("\xF4\x8F\xBF\xBF", 0, cp, length));
  EXPECT_EQ(cp, char32_t(0x10FFFF));
  EXPECT_EQ(length, 4u);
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
