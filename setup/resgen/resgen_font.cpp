// The launcher's bitmap font: a 5 x 7 pixel design, supersampled into
// 10 x 14 glyph cells of a 312 x 42 sheet, light cyan on black.
#include "resgen_canvas.h"

#include <cstring>
#include <string>

namespace {

// Turns small character patterns into an antialiased glyph sheet and writes text from that sheet
// onto a canvas. DrawFontSheet sends each pattern through DrawPattern to the cell given by its row
// and column, and DrawFontText later finds glyphs by computing the same cell from the character
// code. The table's positions are therefore a contract: A to Z must stay in row 0, cells 0 to 25,
// and the digits in row 1, cells 0 to 9. The sheet has to be complete before text is drawn from
// it.
struct Glyph {
  int row, cell;
  const char* rows[7];  // '#' lit
};

// The letters and signs the launcher's texts use.
const Glyph kGlyphs[] = {
    {0, 0, {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {0, 1, {"#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "}},
    {0, 2, {" ### ", "#   #", "#    ", "#    ", "#    ", "#   #", " ### "}},
    {0, 3, {"#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "}},
    {0, 4, {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
    {0, 5, {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "}},
    {0, 6, {" ### ", "#   #", "#    ", "# ###", "#   #", "#   #", " ####"}},
    {0, 7, {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {0, 8, {" ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {0, 9, {"  ###", "   # ", "   # ", "   # ", "   # ", "#  # ", " ##  "}},
    {0, 10, {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"}},
    {0, 11, {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}},
    {0, 12, {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"}},
    {0, 13, {"#   #", "##  #", "# # #", "#  ##", "#   #", "#   #", "#   #"}},
    {0, 14, {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {0, 15, {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}},
    {0, 16, {" ### ", "#   #", "#   #", "#   #", "# # #", "#  # ", " ## #"}},
    {0, 17, {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}},
    {0, 18, {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}},
    {0, 19, {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {0, 20, {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {0, 21, {"#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "}},
    {0, 22, {"#   #", "#   #", "#   #", "# # #", "# # #", "# # #", " # # "}},
    {0, 23, {"#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #"}},
    {0, 24, {"#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {0, 25, {"#####", "    #", "   # ", "  #  ", " #   ", "#    ", "#####"}},
    {1, 0, {" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "}},
    {1, 1, {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {1, 2, {" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"}},
    {1, 3, {"#####", "   # ", "  #  ", "   # ", "    #", "#   #", " ### "}},
    {1, 4, {"   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "}},
    {1, 5, {"#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "}},
    {1, 6, {"  ## ", " #   ", "#    ", "#### ", "#   #", "#   #", " ### "}},
    {1, 7, {"#####", "    #", "   # ", "  #  ", " #   ", " #   ", " #   "}},
    {1, 8, {" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "}},
    {1, 9, {" ### ", "#   #", "#   #", " ####", "    #", "   # ", " ##  "}},
    {1, 11, {"     ", "     ", "     ", "     ", "     ", "     ", "#####"}},
    {1, 12, {"     ", "     ", "#####", "     ", "#####", "     ", "     "}},
    {1, 13, {"   # ", "  #  ", " #   ", " #   ", " #   ", "  #  ", "   # "}},
    {1, 14, {" #   ", "  #  ", "   # ", "   # ", "   # ", "  #  ", " #   "}},
    {1, 17, {"  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "     ", "  #  "}},
    {1, 19, {"     ", "  #  ", "  #  ", "#####", "  #  ", "  #  ", "     "}},
    {1, 20, {"#    ", "#    ", " #   ", "  #  ", "   # ", "    #", "    #"}},
    {1, 21, {"    #", "    #", "   # ", "  #  ", " #   ", "#    ", "#    "}},
    {1, 22, {" ### ", " #   ", " #   ", " #   ", " #   ", " #   ", " ### "}},
    {1, 23, {" ### ", "   # ", "   # ", "   # ", "   # ", "   # ", " ### "}},
    {2, 3, {" ### ", "#   #", "    #", "   # ", "  #  ", "     ", "  #  "}},
};

// Blended over black by coverage, so a pixel that no sample hits stays 0, which DrawFontText
// treats as transparent.
constexpr uint32_t kInk = 0xB4E6FF;

// Letters fill rows 3..13 of the 14-row cell; marks sit in rows 0..2 so that
// they can be drawn over a letter.
void DrawPattern(Canvas& sheet, int cx, int cy, const char* const* rows, double top, double height) {
  // Five pattern columns spread over 8 pixels, 1.6 each, leaving a one-pixel margin on both sides
  // of the 10-pixel cell. For letters, 7 rows over 11 pixels give about 1.57 each.
  const double cellW = 8.0 / 5.0, cellH = height / 7.0;
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x < 10; ++x) {
      // Counts how many of 4 x 4 sample points in the pixel fall on a lit pattern square. In the
      // top row of "L", pixel (2, 3) has two sample columns in the lit first square and two in the
      // empty second, so 8 of 16 hit and it gets half the ink.
      int hits = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
          double fx = (x + (sx + 0.5) / 4 - 1.0) / cellW;
          double fy = (y + (sy + 0.5) / 4 - top) / cellH;
          // Rounds down rather than towards zero. The last sample column of pixel 0 gives fx of
          // about -0.08, which must become -1 and be rejected; a plain cast would make it 0 and
          // smear the first column into the margin.
          int gx = int(std::floor(fx)), gy = int(std::floor(fy));
          // The range checks come first, since they guard the lookup in `rows`.
          if (gx >= 0 && gx < 5 && gy >= 0 && gy < 7 && rows[gy][gx] == '#') ++hits;
        }
      if (hits) sheet.Blend(cx + x, cy + y, kInk, hits / 16.0);
    }
}

}  // namespace

Canvas DrawFontSheet() {
  // Room for 31 cells of 10 pixels, with two columns left over, by three rows of 14.
  Canvas sheet(312, 42, 0);
  for (const Glyph& g : kGlyphs) DrawPattern(sheet, g.cell * 10, g.row * 14, g.rows, 3.0, 11.0);
  // Marks: the diaeresis (row 0, cell 26) and the apostrophe / acute accent
  // (row 1, cell 16), both above the letters.
  const char* diaeresis[7] = {"## ##", "## ##", "     ", "     ", "     ", "     ", "     "};
  const char* apostrophe[7] = {"   ##", "  ## ", "     ", "     ", "     ", "     ", "     "};
  // With top 0 and height 7 a pattern row is exactly one pixel high, so the two lit rows land in
  // pixel rows 0 and 1. Letters start at row 3, so a mark drawn over one does not touch it.
  DrawPattern(sheet, 260, 0, diaeresis, 0.0, 7.0);
  DrawPattern(sheet, 160, 14, apostrophe, 0.0, 7.0);
  return sheet;
}

void DrawFontText(Canvas& target, const Canvas& sheet, int x, int y, const char* text, double intensity) {
  for (size_t i = 0; text[i]; ++i) {
    char c = text[i];
    int row = -1, cell = 0;
    // Only capitals and digits are found here; any other character, lower case included, draws
    // nothing.
    if (c >= 'A' && c <= 'Z') row = 0, cell = c - 'A';
    if (c >= '0' && c <= '9') row = 1, cell = c - '0';
    if (row < 0) continue;
    for (int j = 0; j < 14; ++j)
      for (int k = 0; k < 10; ++k) {
        uint32_t g = sheet.Get(cell * 10 + k, row * 14 + j);
        // The position comes from the character's index, so skipped characters still take up 10
        // pixels. In "QUELLMIRE SETUP" drawn at 181, the S after the space has index 10 and starts
        // at 281.
        int tx = x + int(i) * 10 + k, ty = y + j;
        // Skips unlit glyph pixels and clips at the target's edges, so text may run off the
        // canvas.
        if (!g || !target.Inside(tx, ty)) continue;
        uint32_t p = target.Get(tx, ty);
        auto ch = [&](int s) {
          // Adds light instead of covering, and stops at 255: ink red 180 at intensity 0.55 adds
          // 99, so a red of 200 would reach 299 and is cut to 255.
          return std::min(255, int((p >> s) & 0xFF) + int(std::lround(((g >> s) & 0xFF) * intensity)));
        };
        target.At(tx, ty) = Rgb(ch(16), ch(8), ch(0));
      }
  }
}
