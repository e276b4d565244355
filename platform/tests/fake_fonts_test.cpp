// The fake fonts: the fixed metrics that the layout tests rely on.
#include "platform/fake/fake_fonts.h"
#include "platform/fake/fake_platform.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The target points into pixels, so pixels must be declared first to be initialised first, and a
// copy would still draw into the original's memory. Rows are w * 4 bytes, four per pixel.
struct Picture {
  explicit Picture(int w, int h) : pixels(size_t(w) * h, 0), target{pixels.data(), w, h, w * 4} {}
  uint32_t At(int x, int y) const { return pixels[size_t(y) * target.width + x]; }
  std::vector<uint32_t> pixels;
  platform::RgbaTarget target;
};

std::unique_ptr<platform::Font> MakeFont(int height, int width = 0, bool italic = false, bool underline = false) {
  platform::FontRequest r;
  r.height = height;
  r.width = width;
  r.italic = italic;
  r.underline = underline;
  r.face = "Impact";
  return platform::fake::FakeFontsInstance().CreateFont(r);
}

}  // namespace

TEST(FakeFonts, MetricsAdvancesAndAbcFollowTheRequest) {
  // Clears earlier requests, so the count of 4 below covers just this test's fonts.
  platform::fake::ResetFonts();
  auto font = MakeFont(16);
  EXPECT_EQ(font->Metrics().height, 16);
  EXPECT_EQ(font->Metrics().ascent, 12);
  EXPECT_EQ(font->Metrics().charSet, 0);  // DEFAULT_CHARSET gives the ANSI set
  EXPECT_EQ(font->Advance('A'), 8);
  // An explicit width becomes the advance, whatever the height.
  EXPECT_EQ(MakeFont(-20, 5)->Advance(' '), 5);
  // Height 0 falls back to 16.
  EXPECT_EQ(MakeFont(0)->Metrics().height, 16);
  EXPECT_EQ(font->Abc('f').c, 0);
  const platform::AbcWidth italic = MakeFont(16, 0, true)->Abc('f');
  EXPECT_EQ(italic.b, 10);
  // A negative c means the slanted ink runs 2 pixels past the advance.
  EXPECT_EQ(italic.c, -2);
  ASSERT_EQ(platform::fake::FontRequests().size(), 4u);
  EXPECT_EQ(platform::fake::FontRequests()[0].face, "Impact");
}

TEST(FakeFonts, ExtentsSpreadTheJustificationOverTheBreaks) {
  auto font = MakeFont(16);
  // Five characters of 8 pixels each.
  EXPECT_EQ(platform::MeasureText(*font, "ab cd").cx, 40);
  EXPECT_EQ(platform::MeasureText(*font, "ab cd").cy, 16);
  // 5 extra pixels over 2 blanks: 3 and 2.
  EXPECT_EQ(platform::MeasureText(*font, "a b c", 5, 2).cx, 45);
  // 5 / 2 leaves a remainder of 1, which goes to the earlier break; with no breaks the share is 0.
  EXPECT_EQ(platform::JustifyShare(5, 2, 0), 3);
  EXPECT_EQ(platform::JustifyShare(5, 2, 1), 2);
  EXPECT_EQ(platform::JustifyShare(5, 0, 0), 0);
}

TEST(FakeFonts, DrawsInkBoxesBackgroundAndUnderline) {
  Picture p(40, 20);
  auto font = MakeFont(16);
  platform::TextDrawState state;
  state.colour = 0x0000FF;  // red in GDI order
  font->Draw(p.target, 2, 1, "a b", state);
  // The pen is at (2, 1) and ink starts two rows below it. GDI keeps red in the low byte, while
  // the target's pixels have it above green and blue, under an opaque alpha.
  EXPECT_EQ(p.At(2, 1 + 2), 0xFFFF0000u);       // first row of ink
  EXPECT_EQ(p.At(2, 1 + 1), 0u);                 // above it
  EXPECT_EQ(p.At(2 + 7, 5), 0u);                 // the glyph's last column stays clear
  EXPECT_EQ(p.At(2 + 8 + 3, 5), 0u);             // the blank draws nothing
  // The third cell starts at 2 + 2 * 8 = 18.
  EXPECT_EQ(p.At(2 + 16, 5), 0xFFFF0000u);       // third cell
  EXPECT_EQ(p.At(2, 1 + 12), 0u);                // below the ascent

  Picture q(20, 20);
  // The state is reused, so the text colour stays red and the underline is drawn in it.
  state.transparent = false;
  state.background = 0x00FF00;
  MakeFont(16, 0, false, true)->Draw(q.target, 0, 0, " ", state);
  EXPECT_EQ(q.At(3, 3), 0xFF00FF00u);            // the cell filled
  EXPECT_EQ(q.At(3, 13), 0xFFFF0000u);           // the underline at ascent + 1
  EXPECT_EQ(q.At(9, 3), 0u);                     // past the cell
}

TEST(FakeFonts, RegisteredFilesMustExist) {
  platform::fake::ResetFonts();
  platform::Fonts& fonts = platform::fake::FakeFontsInstance();
  EXPECT_FALSE(fonts.AddFontFile("/no/such/font.ttf"));
  // The test's own source serves as a file that exists, so it must be reachable at run time.
  EXPECT_TRUE(fonts.AddFontFile(__FILE__));
  // The failed add left no entry.
  ASSERT_EQ(platform::fake::RegisteredFontFiles().size(), 1u);
  EXPECT_TRUE(fonts.RemoveFontFile(__FILE__));
  // The first removal took the entry out, so a second one finds nothing.
  EXPECT_FALSE(fonts.RemoveFontFile(__FILE__));
  EXPECT_EQ(&fonts, platform::fake::Use().fonts);
}
