// The panel's font, its additive blend, the line breaking and the timing of
// the animated lines, and the text resource.
#include "launcher_test_support.h"

#include "setup/launcher_pixels.h"
#include "setup/launcher_text_lines.h"

namespace {

using namespace launcher_test;
using LauncherTextTest = FakeLauncherTest;

// The tests follow a text from the font sheet to the panel: the additive blend of colours, the
// lookup and drawing of glyphs, the breaking and centring of lines, their fading and shimmer, and
// the parsing of the resource that supplies the texts. CreateTextLines makes the global lines that
// ShowTextLine fills and Step animates, so it comes first and is repeated wherever a case needs
// blank lines. Glyph tests need the built UI, since font and frame live there.
TEST(LauncherPixels, SaturatingAdd) {
  struct Case {
    uint32_t p, q, sum;
  };
  // The cases fix the exact integer result. Red and green lose their lowest bit (0x10 + 0x01 gives
  // 0x10) while blue keeps it, and a channel that overflows becomes 0xFF and leaves a 1 in the
  // channel above, as in 0x0000FF + 0x000001 = 0x0001FF.
  for (Case c : {Case{0x000000, 0xFFFFFF, 0xFEFEFF}, {0x800000, 0x800000, 0xFF0000}, {0x102030, 0x010203, 0x102233},
                 {0x0000FF, 0x000001, 0x0001FF}, {0x00FE00, 0x00FE00, 0x01FF00}, {0x204060, 0x000000, 0x204060}})
    EXPECT_EQ(SaturatingAdd(c.p, c.q), c.sum) << std::hex << c.p << " + " << c.q;
}

TEST_F(LauncherTextTest, GlyphCellsOfTheFontSheet) {
  BuildUi();
  // Offsets count pixels in a sheet 312 wide with cells of 10 by 14, so the second row of cells
  // starts at 4368. Upper and lower case share a cell, 246 yields the cell of its mark, and -1
  // means there is nothing to draw.
  const long row = 14 * 312;
  struct Case {
    unsigned char c;
    long offset;
  };
  for (Case c : {Case{'A', 0}, {'z', 250}, {'Z', 250}, {'0', row}, {'9', row + 90}, {'_', row + 110},
                 {'=', row + 120}, {'\'', row + 160}, {']', row + 230}, {'?', 2 * row + 30}, {168, 260}, {'"', 260},
                 {246, 260}, {' ', -1}, {',', -1}, {'.', -1}, {':', -1}, {'-', -1}})
    EXPECT_EQ(GlyphForChar(c.c), c.offset) << int(c.c);
}

TEST_F(LauncherTextTest, GlyphsAreAddedAtTheirIntensity) {
  BuildUi();
  long cell = GlyphForChar('M');
  auto glyph = [&](int x, int y) { return LauncherFrame.font[size_t(cell) + size_t(y) * 312 + size_t(x)]; };
  int gx = -1, gy = -1;
  // Looks for a pixel with strong red, so that full and half intensity give clearly different
  // results.
  for (int y = 0; y < 14 && gx < 0; ++y)
    for (int x = 0; x < 10; ++x)
      if (glyph(x, y) > 0x800000) {
        gx = x, gy = y;
        break;
      }
  ASSERT_GE(gx, 0);
  uint32_t g = glyph(gx, gy);
  std::fill(LauncherFrame.frame.begin(), LauncherFrame.frame.end(), 0x101010u);
  DrawGlyph('M', 100, 100, 1.0f);
  EXPECT_EQ(LauncherFrame.frame[size_t(100 + gy) * 512 + size_t(100 + gx)], SaturatingAdd(0x101010u, g));
  std::fill(LauncherFrame.frame.begin(), LauncherFrame.frame.end(), 0u);
  DrawGlyph('M', 100, 100, 0.5f);
  // Half intensity is a factor of 128 / 256 on each channel, rounded down: 0xFF becomes 127. The
  // sum with black is still taken through SaturatingAdd, because that clears the low bits of red
  // and green.
  uint32_t half = (((g >> 16) * 128) >> 8) << 16 | ((((g >> 8) & 0xFF) * 128) >> 8) << 8 | (((g & 0xFF) * 128) >> 8);
  EXPECT_EQ(LauncherFrame.frame[size_t(100 + gy) * 512 + size_t(100 + gx)], SaturatingAdd(0u, half));
  // An accented letter is its base letter with the mark over it.
  std::fill(LauncherFrame.frame.begin(), LauncherFrame.frame.end(), 0u);
  DrawGlyph(246, 50, 50, 1.0f);
  std::vector<uint32_t> accented = LauncherFrame.frame;
  std::fill(LauncherFrame.frame.begin(), LauncherFrame.frame.end(), 0u);
  DrawGlyph('o', 50, 50, 1.0f);
  DrawGlyph(168, 50, 50, 1.0f);
  EXPECT_EQ(LauncherFrame.frame, accented);
}

std::vector<std::string> Lines() {
  std::vector<std::string> out;
  for (const LauncherTextLine& l : LauncherTextLines) out.push_back(l.text);
  return out;
}

TEST_F(LauncherTextTest, TextsAreBrokenAtSpacesAndCentred) {
  CreateTextLines(kTextPanelWidth, kTextPanelHeight, kGlyphWidth, kGlyphHeight);
  ASSERT_EQ(LauncherTextLines.size(), 11u);
  EXPECT_EQ(LauncherTextLines[0].capacity, 17);
  struct Case {
    const char* text;
    int line;
    int next;
    std::vector<std::string> shown;  // from `line` on
  };
  // A line shows 16 characters, one less than its capacity, and gets (16 - length) / 2 spaces in
  // front, rounded down: 2 for "Quit Program". A continuation keeps the space it was broken at, so
  // " Video" counts 6, gets 5 and shows 6. A carriage return is dropped after "Launch" but stays
  // after the single letter.
  const Case cases[] = {
      {"Quit Program", 4, 5, {"  Quit Program"}},
      {"Choose your Video Adaptator=", 2, 5, {"  Choose your", "      Video", "   Adaptator="}},
      {"abcdefghijklmnop rest", 0, 2, {"abcdefghijklmnop", "      rest"}},
      {"abcdefghijklmnop ", 0, 2, {"abcdefghijklmnop", "        "}},
      {"Launch\r", 3, 4, {"     Launch"}},
      {"A\r", 3, 4, {"       A\r"}},
      {"Short", -4, 1, {"     Short"}},
  };
  for (const Case& c : cases) {
    CreateTextLines(kTextPanelWidth, kTextPanelHeight, kGlyphWidth, kGlyphHeight);
    EXPECT_EQ(ShowTextLine(c.text, c.line, 0.0f), c.next) << c.text;
    int first = std::max(c.line, 0);
    for (size_t i = 0; i < c.shown.size(); ++i) EXPECT_EQ(Lines()[first + i], c.shown[i]) << c.text;
  }
}

TEST_F(LauncherTextTest, AWordLongerThanALineIsBrokenInsideIt) {
  CreateTextLines(kTextPanelWidth, kTextPanelHeight, kGlyphWidth, kGlyphHeight);
  const std::string name = "NVIDIA_GeForce_RTX_4090_Laptop_GPU_with_a_very_long_name";
  EXPECT_EQ(ShowTextLine(name, 5, 0.0f), 9);
  std::string joined;
  for (int i = 5; i < 9; ++i) {
    const std::string& t = LauncherTextLines[size_t(i)].text;
    joined += t.substr(t.find_first_not_of(' '));  // the last piece is centred
  }
  EXPECT_EQ(joined, name);
  // A continuation that starts with a space followed by a long word.
  CreateTextLines(kTextPanelWidth, kTextPanelHeight, kGlyphWidth, kGlyphHeight);
  EXPECT_EQ(ShowTextLine("Adapter " + name, 0, 0.0f), 5);
  EXPECT_EQ(Lines()[0], "    Adapter");
  // The space takes one of the 16 places, leaving 15 for the name; the other 41 characters need
  // three more lines.
  EXPECT_EQ(Lines()[1], " NVIDIA_GeForce_");
  // Text beyond the last line keeps overwriting it.
  CreateTextLines(kTextPanelWidth, kTextPanelHeight, kGlyphWidth, kGlyphHeight);
  EXPECT_EQ(ShowTextLine(name + name, 9, 0.0f), 11);
}

TEST_F(LauncherTextTest, LinesFadeInLetterByLetterRestAndFadeOut) {
  CreateTextLines(kTextPanelWidth, kTextPanelHeight, kGlyphWidth, kGlyphHeight);
  ShowTextLine("Quellmire", 0, 0.0f);
  LauncherTextLine& line = LauncherTextLines[0];
  // Letter i gains (i + 1) * 0.03 / 17 + 0.05 per step, so the text lights up from right to left,
  // at 0.0518 to 0.08.
  EXPECT_FLOAT_EQ(line.speed[0], 1 * 0.03f / 17 + 0.05f);
  EXPECT_FLOAT_EQ(line.speed[16], 0.08f);
  // The step that returns 0 is not counted in the loop, hence the start at 1.
  int steps = 1;
  while (line.Step()) ++steps;
  EXPECT_EQ(steps, 20);  // the first letter is the slowest: 1 / 0.0518
  EXPECT_EQ(line.intensity[0], 1.0f);
  // A fade-out asked for while a line appears waits until it has appeared.
  ShowTextLine("Quellmire", 1, 0.0f);
  LauncherTextLine& second = LauncherTextLines[1];
  second.Step();
  second.StartDisappearing();
  // Starts at 1 for the step taken before the fade-out was asked for. The request must not shorten
  // the 20 steps of appearing.
  int appearing = 1;
  while (second.appearing) second.Step(), ++appearing;
  EXPECT_EQ(appearing, 20);
  EXPECT_EQ(second.disappearing, 1);
  int fading = 1;
  while (second.Step()) ++fading;
  EXPECT_EQ(fading, 20);
  // The text is cleared only when the fade-out has finished, which leaves the line blank for its
  // next use.
  EXPECT_EQ(second.text, "");
  // Shown at full intensity the text needs a single step.
  ShowTextLine("Now", 2, 1.0f);
  EXPECT_EQ(LauncherTextLines[2].Step(), 0);
}

TEST_F(LauncherTextTest, RestingLinesShimmerWithTheClock) {
  CreateTextLines(kTextPanelWidth, kTextPanelHeight, kGlyphWidth, kGlyphHeight);
  platform::fake::SetTime(0);
  // The fixture's clock does not advance by itself, so the shimmer's phase depends only on the
  // times set here.
  ResetLauncherClock();
  StepTextLines();
  EXPECT_FLOAT_EQ(LauncherTextLines[0].intensity[0], 1.0f);
  platform::fake::SetTime(2.137);  // about half the period of 4.3 s
  StepTextLines();
  EXPECT_NEAR(LauncherTextLines[3].intensity[5], 0.6f, 1e-5);
  ShowTextLine("busy", 4, 0.0f);
  StepTextLines();
  EXPECT_LT(LauncherTextLines[4].intensity[0], 0.1f);  // still appearing, not shimmering
}

TEST(LauncherTexts, TheResourceIsParsedIntoItsBlocks) {
  LoadLauncherTexts();
  const TextBlock& kit = LauncherTextBlocks[int(LauncherTextBlockId::Kit)];
  EXPECT_EQ(kit.start, 4);
  ASSERT_EQ(kit.filled, 2);
  // The parser removes the line feed but keeps the carriage return; ShowTextLine drops it later,
  // as the "Launch" line below shows.
  EXPECT_EQ(kit.lines[0], "Quit Program\r");
  const TextBlock& low = LauncherTextBlocks[int(LauncherTextBlockId::SsLow)];
  ASSERT_EQ(low.filled, 1);
  EXPECT_EQ(low.lines[0], "Set Sound Quality To Low");  // the last line has no line end
  CreateTextLines(kTextPanelWidth, kTextPanelHeight, kGlyphWidth, kGlyphHeight);
  EXPECT_EQ(ShowTextBlock(LauncherTextBlockId::Kit, 0.0f), 6);
  EXPECT_EQ(ShowTextBlock(LauncherTextBlockId::Adapta, 0.0f), 5);
  EXPECT_EQ(ShowTextBlock(LauncherTextBlockId::Launch, 0.0f), 5);
  EXPECT_EQ(LauncherTextLines[3].text, "     Launch");
  // This test does not use the fixture, so it has to free the texts and lines itself.
  FreeLauncherTexts();
  FreeTextLines();
}

TEST(LauncherTexts, ParserRules) {
  using namespace std::string_literals;
  std::string longLine(300, 'x');
  // Keywords match in any letter case, but block headers only in capitals. The s suffix on the
  // last literal keeps the bytes behind the embedded zero in the string that is passed.
  ParseLauncherTexts(
      "ignored before any header\r\n"
      "[KIT]\r\n"
      "NBLIGNE   3\r\n"
      "sTaRt 7\r\n"
      "[launch]\r\n"
      " indented\r\n"
      "\r\n"
      "start of nothing\r\n"
      "\n" +
      longLine + "\n[SSLOW]\nnbligne 1\nfirst\nsecond\0after the end\n"s);
  const TextBlock& kit = LauncherTextBlocks[int(LauncherTextBlockId::Kit)];
  EXPECT_EQ(kit.lineCount, 3);
  EXPECT_EQ(kit.start, 0);  // "start of nothing" is a start line without a number
  // Only "[launch]" and the long line are kept: the indented line and the two blank ones are
  // skipped without using up the count of 3.
  ASSERT_EQ(kit.filled, 2);
  EXPECT_EQ(kit.lines[0], "[launch]\r");
  // A line of 300 characters is cut to 255.
  EXPECT_EQ(kit.lines[1], std::string(255, 'x'));
  const TextBlock& low = LauncherTextBlocks[int(LauncherTextBlockId::SsLow)];
  // The block announces one line, so "second" is not stored.
  ASSERT_EQ(low.filled, 1);
  EXPECT_EQ(low.lines[0], "first");
  EXPECT_EQ(LauncherTextBlocks[int(LauncherTextBlockId::Launch)].filled, 0);
  FreeLauncherTexts();
}

}  // namespace
