// Software drawing: clearing, clipped lines, the bitmap font, the
// checkerboard, and a golden picture of text and lines saved as TGA.
#include "image/drawing.h"

#include "image/bitmap_font.h"
#include "image/pixel_access.h"
#include "image/tga.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

namespace {

// Draws into small images and compares the pixels that changed with points worked out by hand. The
// canvas sets the write-lock bit itself instead of calling Lock, so drawing routines can be called
// at once, whereas tests of ClearImage's own locking must first remove that bit. Points turns a
// picture into a set of coordinates, which makes the order of drawing and repeated writes
// irrelevant. The last test compares a whole encoded picture byte by byte with a stored file.
struct DrawCanvas {
  DrawCanvas(uint32_t id, uint32_t w, uint32_t h, int32_t pitch = 0)
      : image(w, h, PixelFormatFromId(id), pitch, 1) {
    image.flags |= kImageLockWrite;  // drawing routines expect a locked image
  }
  uint32_t Get(int32_t x, int32_t y) const {
    return ReadPixelBytes(image.PixelAddress(x, y), image.BytesPerPixel());
  }
  // The points that hold `value`.
  std::set<std::pair<int, int>> Points(uint32_t value) const {
    std::set<std::pair<int, int>> out;
    for (uint32_t y = 0; y < image.height; ++y)
      for (uint32_t x = 0; x < image.width; ++x)
        if (Get(x, y) == value) out.insert({static_cast<int>(x), static_cast<int>(y)});
    return out;
  }
  MipImage image;
};

// All four bounds are inclusive: a line across this rectangle covers x = 0 to 9.
const ClipRect kTen{0, 9, 9, 0};  // top, bottom, right, left

}  // namespace

TEST(ClearImage, FillsEveryPixelAndOnlyThePixels) {
  // Pitch wider than the width: the bytes between rows stay as they were.
  for (uint32_t colour : {0x000000u, 0x123456u}) {
    // Each row has two padding pixels, at x = 3 and 4, which can still be read through Get.
    DrawCanvas canvas(kFormatX8R8G8B8, 3, 2, 5);
    std::fill_n(canvas.image.BlockStart(), canvas.image.BlockSize(), 0xEE);
    // Plain assignment removes the write bit set by the constructor and keeps the ownership bit.
    // After the call the flags must be back at exactly this value.
    canvas.image.flags = kImageOwnsPixels;  // ClearImage locks by itself
    ClearImage(canvas.image, colour);
    EXPECT_EQ(canvas.image.flags, kImageOwnsPixels);
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 5; ++x) {
        EXPECT_EQ(canvas.Get(x, y), x < 3 ? colour : 0xEEEEEEEEu) << x << "," << y;
      }
    }
  }
  DrawCanvas narrow(kFormatR5G6B5, 4, 4);
  // The colour is given as 0x00RRGGBB and packed for the format, so white becomes 0xFFFF; for the
  // palette image below, 7 is stored directly as an index.
  ClearImage(narrow.image, 0xFFFFFF);
  EXPECT_EQ(narrow.Points(0xFFFF).size(), 16u);
  DrawCanvas palette(kFormatPalette8, 2, 2);
  ClearImage(palette.image, 7);
  EXPECT_EQ(palette.Points(7).size(), 4u);
}

TEST(FillRect, StaysInsideTheImage) {
  DrawCanvas canvas(kFormatR8G8B8, 4, 4);
  // Top -5 and right 50 are cut to the image. With the inclusive bottom 1 and left 2, columns 2 to
  // 3 of rows 0 to 1 remain.
  FillRect(canvas.image, ClipRect{-5, 1, 50, 2}, 0xABCDEF);
  EXPECT_EQ(canvas.Points(0xABCDEF), (std::set<std::pair<int, int>>{{2, 0}, {3, 0}, {2, 1}, {3, 1}}));
}

TEST(DrawLine, ClippingCases) {
  struct Case {
    const char* what;
    PixelPoint from, to;
    std::set<std::pair<int, int>> expected;
  };
  std::set<std::pair<int, int>> row5, column3, antiDiagonal;
  for (int x = 0; x <= 9; ++x) row5.insert({x, 5});
  for (int x = 1; x <= 9; ++x) antiDiagonal.insert({x, 10 - x});
  for (int y = 0; y <= 4; ++y) column3.insert({3, y});
  // A line sets one point per step along its longer axis. In "inside" the line is at y = 1.5 for x
  // = 2, and the expected point is (2, 2). In "steep" x passes one half between rows 1 and 2, so
  // the column changes there.
  const Case cases[] = {
      {"crosses left and right", {-10, 5}, {20, 5}, row5},
      {"outside on the left", {-5, -5}, {-1, 20}, {}},
      {"vertical, top clipped", {3, -4}, {3, 4}, column3},
      // Both ends outside on different sides: drawn between the crossings
      // (9, 1) on the right edge and (1, 9) on the bottom edge.
      {"diagonal through two sides", {-2, 12}, {12, -2}, antiDiagonal},
      {"inside", {1, 1}, {3, 2}, {{1, 1}, {2, 2}, {3, 2}}},
      {"steep", {0, 0}, {1, 3}, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
      {"single point", {4, 4}, {4, 4}, {{4, 4}}},
  };
  for (const Case& c : cases) {
    // The canvas is larger than kTen, so a point drawn outside the rectangle but inside the image
    // would appear in the set and fail the case.
    DrawCanvas canvas(kFormatR5G6B5, 12, 12);
    DrawLine(canvas.image, c.from, c.to, kTen, 0xFFFFFF);
    EXPECT_EQ(canvas.Points(0xFFFF), c.expected) << c.what;
  }
}

// The end points are passed by reference and changed in place; the result is 1 when part of the
// segment is inside and 0 when none is.
TEST(ClipSegment, MovesEndPointsOntoTheRectangle) {
  int32_t x0 = 3, y0 = -4, x1 = 3, y1 = 4;
  EXPECT_EQ(ClipSegment(kTen, x0, y0, x1, y1), 1);
  EXPECT_EQ((std::vector<int32_t>{x0, y0, x1, y1}), (std::vector<int32_t>{3, 0, 3, 4}));
  x0 = -10, y0 = 5, x1 = 20, y1 = 5;
  EXPECT_EQ(ClipSegment(kTen, x0, y0, x1, y1), 1);
  EXPECT_EQ((std::vector<int32_t>{x0, y0, x1, y1}), (std::vector<int32_t>{0, 5, 9, 5}));
  // The points of this segment satisfy x + y = 20, while the rectangle reaches at most 9 + 9 = 18.
  // Neither end lies beyond one common edge, so only computing the crossings can reject it.
  x0 = 20, y0 = 0, x1 = 0, y1 = 20;  // passes beyond the corner (9, 9)
  EXPECT_EQ(ClipSegment(kTen, x0, y0, x1, y1), 0);
  x0 = 1, y0 = 1, x1 = 2, y1 = 2;
  EXPECT_EQ(ClipSegment(kTen, x0, y0, x1, y1), 1);
  EXPECT_EQ((std::vector<int32_t>{x0, y0, x1, y1}), (std::vector<int32_t>{1, 1, 2, 2}));
}

TEST(DrawLine, ARectangleLargerThanTheImageStaysInside) {
  DrawCanvas canvas(kFormatR5G6B5, 4, 4);
  // The clip rectangle reaches far outside the 4 x 4 image, so clipping to it alone would not keep
  // the writes in bounds.
  DrawLine(canvas.image, {-100, 2}, {100, 2}, ClipRect{-50, 50, 50, -50}, 0xFFFFFF);
  EXPECT_EQ(canvas.Points(0xFFFF).size(), 4u);
}

TEST(BitmapFont, LayoutOfTheGlyphs) {
  for (int code : {0, 32, 255}) {
    for (int row = 0; row < 16; ++row) EXPECT_EQ(BitmapFont.glyphs[code][row], 0) << code;
  }
  for (int code = 1; code < 255; ++code) {
    if (code == 32) continue;
    int bits = 0;
    // Joins all rows, so a single set bit anywhere counts as a glyph.
    for (int row = 0; row < 16; ++row) bits |= BitmapFont.glyphs[code][row];
    EXPECT_NE(bits, 0) << "code " << code << " has no glyph";
    // The two lowest rows stay empty, which keeps stacked lines of text apart.
    EXPECT_EQ(BitmapFont.glyphs[code][14] | BitmapFont.glyphs[code][15], 0) << code;
  }
  EXPECT_EQ(BitmapFont.cellWidth, 10);
  EXPECT_EQ(BitmapFont.cellHeight, 16);
}

TEST(DrawImageText, PlacesGlyphsInTheirCells) {
  DrawCanvas one(kFormatR8G8B8, 40, 20);
  DrawImageText(one.image, {0, 0}, "A", 0xFFFFFF);
  const auto a = one.Points(0xFFFFFF);
  ASSERT_FALSE(a.empty());
  for (auto [x, y] : a) {
    // The eight glyph bits land 3 to 10 pixels right of the text position, so column 10 already
    // lies in the next cell.
    EXPECT_TRUE(x >= 3 && x <= 10 && y >= 1 && y <= 11) << x << "," << y;
  }
  // The same letter one cell further right is the same shape moved by 10.
  DrawCanvas two(kFormatR8G8B8, 40, 20);
  DrawImageText(two.image, {0, 0}, "AA", 0xFFFFFF);
  for (auto [x, y] : a) EXPECT_EQ(two.Get(x + 10, y), 0xFFFFFFu);
  // Neighbouring glyphs cover x = 3 to 10 and 13 to 20 and cannot overlap, so the count doubles
  // exactly.
  EXPECT_EQ(two.Points(0xFFFFFF).size(), 2 * a.size());

  // A code above 127 draws its own glyph, not a substitute.
  DrawCanvas high(kFormatR8G8B8, 40, 20);
  // Where char is signed, this character is negative; it finds glyph 0x82 only if the code is
  // taken as unsigned.
  DrawImageText(high.image, {5, 2}, "\x82", 0xFFFFFF);
  std::set<std::pair<int, int>> expected;
  // Bit k is drawn 10 - k pixels to the right, so bit 7 is the leftmost column, at offset 3.
  for (int row = 0; row < 16; ++row)
    for (int k = 0; k < 8; ++k)
      if (BitmapFont.glyphs[0x82][row] & (1 << k)) expected.insert({5 + 10 - k, 2 + row});
  EXPECT_EQ(high.Points(0xFFFFFF), expected);

  // Text is clipped pixel by pixel.
  DrawCanvas clipped(kFormatR8G8B8, 40, 20);
  DrawImageTextClipped(clipped.image, {0, 0}, "A", ClipRect{0, 5, 40, 0}, 0xFFFFFF);
  for (auto [x, y] : clipped.Points(0xFFFFFF)) EXPECT_LE(y, 5);
}

TEST(DrawCheckerboard, SquaresStartWhite) {
  DrawCanvas canvas(kFormatR5G6B5, 32, 32);
  DrawCheckerboard(canvas.image, 2);
  EXPECT_EQ(canvas.Get(0, 0), 0xFFFFu);
  EXPECT_EQ(canvas.Get(1, 1), 0xFFFFu);
  EXPECT_EQ(canvas.Get(2, 0), 0u);
  EXPECT_EQ(canvas.Get(2, 2), 0xFFFFu);
  // The 2-pixel squares divide 32 evenly, so exactly half of the 1024 pixels are white.
  EXPECT_EQ(canvas.Points(0xFFFF).size(), 512u);
  DrawCheckerboard(canvas.image, 0);  // nothing, no division by zero
}

TEST(Drawing, FormatsWithoutAPixelWriterDrawNothing) {
  DrawCanvas luminance(kFormatL8, 4, 4);
  DrawLine(luminance.image, {0, 0}, {3, 3}, WholeImageRect(luminance.image), 0xFFFFFF);
  DrawPixel(luminance.image, {1, 1}, 0xFFFFFF);
  ClearImage(luminance.image, 0xFFFFFF);
  // Expects the 16 pixels to be 0 still, which also relies on a new canvas starting at 0.
  EXPECT_EQ(luminance.Points(0).size(), 16u);
}

namespace {

std::filesystem::path GoldenPath() {
  // Without the variable the path is relative to the working directory, so the test must then run
  // from the source root.
  const char* source = std::getenv("KVX_SOURCE_DIR");
  return std::filesystem::path(source ? source : ".") / "image" / "tests" / "fixtures" /
         "drawing_golden.tga";
}

}  // namespace

// Set KVX_UPDATE_GOLDEN=1 to rewrite the golden file after a deliberate change.
TEST(Drawing, TextAndLinesMatchTheGoldenPicture) {
  DrawCanvas canvas(kFormatR5G6B5, 96, 40);
  // Clears the write bit so that ClearImage does its own locking; the bit is set again for the
  // text and lines, which expect a locked image.
  canvas.image.flags = kImageOwnsPixels;
  ClearImage(canvas.image, 0x203040);
  canvas.image.flags |= kImageLockWrite;
  DrawImageText(canvas.image, {2, 2}, "Quell 42", 0xFFFF00);
  DrawImageText(canvas.image, {2, 20}, "\x82\x9B\xC9\xCD", 0x00FFFF);
  DrawLine(canvas.image, {-20, 39}, {120, -5}, WholeImageRect(canvas.image), 0xFF0000);
  DrawLine(canvas.image, {90, 0}, {60, 39}, WholeImageRect(canvas.image), 0x00FF00);
  // The clip rectangle has right 80 and left 10, so only x = 10 to 80 of row 38 is drawn.
  DrawLine(canvas.image, {0, 38}, {95, 38}, ClipRect{0, 39, 80, 10}, 0xFFFFFF);
  canvas.image.ClearLockBits();

  std::ostringstream out;
  ASSERT_TRUE(WriteTga(out, canvas.image));
  const std::string written = out.str();
  if (std::getenv("KVX_UPDATE_GOLDEN")) {
    // The temporary stream closes at the end of this statement, so the new file is complete before
    // it is read back below. An updating run therefore compares the picture with itself.
    std::ofstream(GoldenPath(), std::ios::binary) << written;
  }
  std::ifstream in(GoldenPath(), std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration.
  const std::string golden((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(golden.empty()) << GoldenPath();
  // Comparing inside EXPECT_TRUE keeps a failure from printing both binary files.
  EXPECT_TRUE(written == golden) << "the drawing differs from " << GoldenPath();
}
