// Clipped frame copy and up-scalers: clipping at every side, odd widths, the
// rows written, and the blend weights per channel.
#include "media/qev/qev_blit.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

// Checks the frame copy and the two enlargers on small buffers whose results can be worked out by
// hand. This helper describes a copy of the whole source, leaving the fields it does not set at
// their defaults, and the tests then change single fields to reach one edge case. Destinations
// start at zero in the copy and row-count tests, so a zero afterwards shows a pixel that was not
// written.
BlitRect Rect(const void* src, int w, int h, int pitch, int clipRight, int clipBottom) {
  BlitRect r;
  r.source = src;
  r.sourceWidth = w;
  r.sourceHeight = h;
  r.destinationPitch = pitch;
  r.copyWidth = w;
  r.copyHeight = h;
  r.clipRight = clipRight;
  r.clipBottom = clipBottom;
  return r;
}

TEST(QevBlit, ClippedCopyAtANegativeOrigin) {
  std::vector<uint32_t> src(320 * 4);
  std::iota(src.begin(), src.end(), 1);
  std::vector<uint32_t> dst(400 * 10, 0);
  QevBlitClipped32(Rect(src.data(), 320, 4, 400, 400, 10), -10, 0, dst.data());
  // Starting at column -10 loses the first ten source columns, so source column 10 lands at 0 and
  // column 319 at 309. Source values start at 1, which keeps them distinct from untouched zeros.
  EXPECT_EQ(dst[0], src[10]);
  EXPECT_EQ(dst[309], src[319]);
  EXPECT_EQ(dst[310], 0u);
  EXPECT_EQ(dst[400 * 3 + 5], src[320 * 3 + 15]);
  EXPECT_EQ(dst[400 * 4], 0u);
}

TEST(QevBlit, ClippedCopyEdges) {
  std::vector<uint32_t> src(16 * 16, 7);
  std::vector<uint32_t> dst(32 * 32, 0);
  // Entirely right of the clip rectangle, below it, or empty: nothing.
  QevBlitClipped32(Rect(src.data(), 16, 16, 32, 20, 32), 20, 0, dst.data());
  QevBlitClipped32(Rect(src.data(), 16, 16, 32, 32, 20), 0, 25, dst.data());
  auto empty = Rect(src.data(), 16, 16, 32, 32, 32);
  empty.copyWidth = 0;
  QevBlitClipped32(empty, 0, 0, dst.data());
  EXPECT_EQ(std::count(dst.begin(), dst.end(), 7u), 0);
  // Clip rectangle (4, 4)-(10, 12) and a part hanging over every side.
  auto r = Rect(src.data(), 16, 16, 32, 10, 12);
  r.clipLeft = 4;
  r.clipTop = 4;
  QevBlitClipped32(r, 0, 0, dst.data());
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      EXPECT_EQ(dst[y * 32 + x], (x >= 4 && x < 10 && y >= 4 && y < 12) ? 7u : 0u) << x << "," << y;
  // A source part above the source's top moves down.
  std::vector<uint32_t> d2(32 * 32, 0);
  auto up = Rect(src.data(), 16, 16, 32, 32, 32);
  up.sourceTop = -3;
  QevBlitClipped32(up, 0, 0, d2.data());
  // Source rows -3 to -1 do not exist, so destination rows 0 to 2 stay untouched and row 3 gets
  // source row 0. The height of 16 still counts from -3, so the copy ends at row 15.
  EXPECT_EQ(d2[2 * 32], 0u);
  EXPECT_EQ(d2[3 * 32], 7u);
  EXPECT_EQ(d2[15 * 32], 7u);
  EXPECT_EQ(d2[16 * 32], 0u);
}

TEST(QevBlit, SixteenBitOddWidth) {
  std::vector<uint16_t> src(7 * 3);
  std::iota(src.begin(), src.end(), 1);
  std::vector<uint16_t> dst(9 * 4, 0);
  // Seven columns placed at column 1 of a nine-wide row leave columns 0 and 8 free to reveal a
  // write too far on either side.
  QevBlitClipped16(Rect(src.data(), 7, 3, 9, 9, 4), 1, 1, dst.data());
  for (int y = 0; y < 3; ++y) {
    EXPECT_EQ(dst[(y + 1) * 9], 0);
    for (int x = 0; x < 7; ++x) EXPECT_EQ(dst[(y + 1) * 9 + 1 + x], src[y * 7 + x]);
    EXPECT_EQ(dst[(y + 1) * 9 + 8], 0);
  }
}

TEST(QevBlit, UpscaleRowsWritten) {
  struct Case { bool to1024; int rows; int written; };
  // Only whole row groups are enlarged: 4 rows become 5 for 800, and 5 become 8 for 1024. So 482
  // rows make 120 groups and 600 rows, and 484 make 96 groups and 768 rows; the remainder is
  // dropped.
  const Case cases[] = {{false, 480, 600}, {false, 482, 600}, {true, 480, 768}, {true, 484, 768}};
  for (const Case& c : cases) {
    std::vector<uint16_t> src(640 * c.rows, 0x7FFF);
    const int width = c.to1024 ? 1024 : 800;
    std::vector<uint16_t> dst(size_t(width) * 800, 0);
    if (c.to1024) QevUpscale1024(QevPixelLayout::k555, src.data(), dst.data(), c.rows, width);
    else QevUpscale800(QevPixelLayout::k555, src.data(), dst.data(), c.rows, width);
    EXPECT_EQ(dst[size_t(c.written - 1) * width + width - 1], 0x7FFF) << c.rows;
    EXPECT_EQ(dst[size_t(c.written) * width], 0) << c.rows;
  }
}

TEST(QevBlit, UpscaleWeights) {
  // One 565 row group with pixels whose red channel counts 0, 4, 8, 12, ...
  std::vector<uint16_t> src(640 * 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 640; ++x) src[y * 640 + x] = uint16_t(((x * 4) % 32) << 11 | (y * 20) << 5);
  std::vector<uint16_t> dst(800 * 5);
  QevUpscale800(QevPixelLayout::k565, src.data(), dst.data(), 4, 800);
  // Four source pixels a, b, c, d become a, (a + 3b) / 4, (2b + 2c) / 4, (3c + d) / 4, d, here 0,
  // 3, 6, 9, 12. The same weights apply down the rows, tested with green.
  const int reds[5] = {0, (0 + 3 * 4) / 4, (2 * 4 + 2 * 8) / 4, (3 * 8 + 12) / 4, 12};
  for (int o = 0; o < 5; ++o) EXPECT_EQ(dst[o] >> 11, reds[o]) << o;
  const int greens[5] = {0, (0 + 3 * 20) / 4, (2 * 20 + 2 * 40) / 4, (3 * 40 + 60) / 4, 60};
  for (int o = 0; o < 5; ++o) EXPECT_EQ((dst[o * 800] >> 5) & 63, greens[o]) << o;

  // 32-bit to 1024: blue channel 0, 8, 16, 24, 32 in a group of five.
  std::vector<uint32_t> s32(640 * 5);
  for (int i = 0; i < 640 * 5; ++i) s32[i] = uint32_t((i % 640) % 5 * 8) | 0xAB000000u;
  std::vector<uint32_t> d32(1024 * 8);
  QevUpscale1024(QevPixelLayout::k32, s32.data(), d32.data(), 5, 1024);
  // Five pixels become eight with weights in eighths: the second is (5 * 0 + 3 * 8) / 8 = 3 and
  // the seventh mirrors it with 29.
  const uint32_t blues[8] = {0, 3, 8, (8 + 7 * 16) / 8, (7 * 16 + 24) / 8, 24, (3 * 24 + 5 * 32) / 8, 32};
  for (int o = 0; o < 8; ++o) EXPECT_EQ(d32[7 * 1024 + o], blues[o]) << o;  // top byte dropped
}

}  // namespace
