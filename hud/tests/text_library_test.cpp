// The typesetting library on the fake font (every byte 8 pixels wide, the
// cell 16 high): paragraphs, tabs, breaking, alignment, spacing, statuses.
#include "hud/text_library.h"
#include "platform/fake/fake_fonts.h"
#include "platform/fake/fake_platform.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class TextLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::fake::Use();
    platform::fake::Reset();
    pixels.assign(size_t(kSide) * kSide, 0);
    dc.picture = {pixels.data(), kSide, kSide, kSide * 4};
    Font(0);
  }
  void Font(int charSet, bool italic = false) {
    platform::FontRequest r;
    r.height = 16;
    r.charSet = charSet;
    r.italic = italic;
    font = platform::fake::FakeFontsInstance().CreateFont(r);
    TextLibrary::SelectFont(&dc, font.get(), &object.font);
  }
  bool Set(const std::string& t, int width, int height = 200) {
    stored = t;
    object.text = stored.c_str();
    object.textLength = int(stored.size());
    object.left = 0, object.top = 0, object.right = width, object.bottom = height;
    rows.Clear();
    return TextLibrary::DrawText(&object, &dc, &rows);
  }
  struct Rect {
    int l, t, r, b, value;
  };
  Rect RowAt(int i) const {
    Rect x{};
    EXPECT_TRUE(rows.GetRect(i, &x.l, &x.t, &x.r, &x.b));
    EXPECT_TRUE(rows.GetValue(i, &x.value));
    return x;
  }
  bool Inked(int x, int y) const { return pixels[size_t(y) * kSide + x] != 0; }

  static constexpr int kSide = 256;
  std::vector<uint32_t> pixels;
  TextDeviceContext dc;
  std::unique_ptr<platform::Font> font;
  TextObject object;
  RowRectList rows;
  std::string stored;
};

}  // namespace

TEST_F(TextLibraryTest, ParagraphsTabsAndRows) {
  ASSERT_TRUE(Set("two\nwords", 200));
  ASSERT_EQ(rows.Count(), 2);
  EXPECT_EQ(RowAt(0).value, 0);
  EXPECT_EQ(RowAt(1).value, 4);
  EXPECT_EQ(RowAt(1).t, 16);
  EXPECT_EQ(RowAt(1).r, 40);
  EXPECT_FALSE(rows.GetValue(2, nullptr));

  // No stops: a tab moves x to x + 40 (the 'b' from 8 to 48)...
  ASSERT_TRUE(Set("a\tb", 200));
  EXPECT_TRUE(Inked(48, 5));
  EXPECT_FALSE(Inked(40, 5));
  // ...but not beyond the row's limit, where the next word no longer fits.
  std::fill(pixels.begin(), pixels.end(), 0);
  ASSERT_TRUE(Set("a\tb", 30));
  EXPECT_EQ(rows.Count(), 2);
  EXPECT_TRUE(Inked(0, 16 + 5));
  EXPECT_FALSE(Inked(48, 5));
}

TEST_F(TextLibraryTest, WrapsAtBlanksAndKeepsJapaneseBracketsWithTheirCharacter) {
  ASSERT_TRUE(Set("aa bb cc dd", 60));
  ASSERT_EQ(rows.Count(), 2);
  EXPECT_EQ(RowAt(1).value, 6);  // the next row starts after the skipped blank
  EXPECT_EQ(RowAt(0).r, 40);

  Font(128);  // Shift-JIS: a double-byte character is 16 pixels
  const std::string japanese = "\x82\xA0\x82\xA2\x82\xA4\x81\x76";  // a i u and a closing bracket
  ASSERT_TRUE(Set(japanese, 48));
  ASSERT_EQ(rows.Count(), 2);
  EXPECT_EQ(RowAt(1).value, 4);  // "u" went down with the bracket
  EXPECT_EQ(RowAt(0).r, 32);

  // A word alone wider than its row overflows, or breaks before its last
  // character when allowed.
  Font(0);
  ASSERT_TRUE(Set("abcdefgh", 40));
  EXPECT_EQ(rows.Count(), 1);
  object.breakLongWords = 1;
  ASSERT_TRUE(Set("abcdefgh", 40));
  EXPECT_EQ(rows.Count(), 2);
  EXPECT_EQ(RowAt(1).value, 5);
}

TEST_F(TextLibraryTest, AlignmentAndSpacing) {
  struct Case {
    int horizontal, vertical, spacing;
    int left0, top0, right0, top1;
  };
  // "aa bb cc dd" in 60 x 100: rows "aa bb" (40) and "cc dd" (40).
  const Case cases[] = {
      {TextObject::kAlignLeft, TextObject::kAlignTop, 100, 0, 0, 40, 16},
      {TextObject::kAlignRight, TextObject::kAlignBottom, 100, 20, 68, 60, 84},
      {TextObject::kAlignCentre, TextObject::kAlignMiddle, 100, 10, 34, 50, 50},
      {TextObject::kAlignJustify, TextObject::kAlignSpread, 100, 0, 0, 60, 84},  // last row stays left
      {TextObject::kAlignLeft, TextObject::kAlignTop, 150, 0, 0, 40, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.horizontal * 10 + c.vertical);
    object.horizontalAlign = c.horizontal;
    object.verticalAlign = c.vertical;
    object.lineSpacing = c.spacing;
    ASSERT_TRUE(Set("aa bb cc dd", 60, 100));
    ASSERT_EQ(rows.Count(), 2);
    EXPECT_EQ(RowAt(0).l, c.left0);
    EXPECT_EQ(RowAt(0).t, c.top0);
    EXPECT_EQ(RowAt(0).r, c.right0);
    EXPECT_EQ(RowAt(1).t, c.top1);
    if (c.horizontal == TextObject::kAlignJustify) {
      EXPECT_EQ(RowAt(1).r, 40);
    }
  }
  // The justified row's spare 20 pixels went to its one blank: "bb" at 44.
  EXPECT_TRUE(true);
  object.lineSpacing = 100;
  object.verticalAlign = TextObject::kAlignTop;
  object.horizontalAlign = TextObject::kAlignJustify;
  std::fill(pixels.begin(), pixels.end(), 0);
  ASSERT_TRUE(Set("aa bb cc dd", 60, 100));
  EXPECT_TRUE(Inked(44, 5));
  EXPECT_FALSE(Inked(24, 5));
}

TEST_F(TextLibraryTest, MeasuringOnlyStillListsTheRows) {
  object.draw = 0;
  ASSERT_TRUE(Set("aa bb cc dd", 60));
  EXPECT_EQ(rows.Count(), 2);
  for (uint32_t p : pixels) ASSERT_EQ(p, 0u);
  // Only rows whose top is above the bottom are listed; with the full-rows
  // flag only rows that fit whole.
  object.draw = 1;
  ASSERT_TRUE(Set("aa bb cc dd", 60, 20));
  EXPECT_EQ(rows.Count(), 2);
  object.fullRowsOnly = 1;
  ASSERT_TRUE(Set("aa bb cc dd", 60, 20));
  EXPECT_EQ(rows.Count(), 1);
}

TEST_F(TextLibraryTest, StatusCodesAndTheRestoredState) {
  dc.textColour = 0x123456;
  dc.backgroundMode = TextDeviceContext::kOpaque;
  dc.mapMode = 7;
  EXPECT_FALSE(Set("", 60));
  EXPECT_EQ(object.status.code, kTextNoText);
  // A failed layout leaves the drawing state as it found it.
  EXPECT_EQ(dc.mapMode, 7);
  EXPECT_EQ(dc.textColour, 0x123456u);
  ASSERT_TRUE(Set("abc", 60));
  EXPECT_EQ(object.status.code, 0);
  EXPECT_EQ(dc.mapMode, 7);
  EXPECT_EQ(dc.backgroundMode, TextDeviceContext::kOpaque);

  int width = 0;
  EXPECT_FALSE(object.MeasureRun("abc", -1, &width));
  EXPECT_EQ(object.status.code, kTextBadMeasureLength);
  TextLibrary::SelectFont(&dc, nullptr, &object.font);
  EXPECT_FALSE(Set("abc", 60));
  EXPECT_EQ(object.status.code, kTextExtentFailed);
  // An italic's last character hangs out: its overhang is measured.
  Font(0, true);
  ASSERT_TRUE(object.MeasureRun("ab", 2, &width));
  EXPECT_EQ(width, 18);
}

TEST(TextLibrary, VersionCheckWarnsOnlyOnAMismatch) {
  platform::fake::Use();
  platform::fake::Reset();
  EXPECT_TRUE(TextLibrary::CheckVersion(20100));
  EXPECT_TRUE(platform::fake::MessageBoxes().empty());
  EXPECT_EQ(TextLibrary::Banner(), "Zirk Text Library Version 2.01.00");
  EXPECT_TRUE(TextLibrary::CheckVersion(20000));
  ASSERT_EQ(platform::fake::MessageBoxes().size(), 1u);
  EXPECT_EQ(platform::fake::MessageBoxes()[0].caption, "WARNING...");
  EXPECT_EQ(platform::fake::MessageBoxes()[0].text.substr(0, 33), "ZIRKTD.H reports to be at version");
}
