// Pixel values to and from 8-bit RGBA for the display backends.
#include "platform/pixel_convert.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// An alpha mask of 0 also leaves DDPF_ALPHAPIXELS out of the flags, so the format then has no
// alpha channel at all.
DevicePixelFormat Rgb(uint32_t bits, uint32_t r, uint32_t g, uint32_t b, uint32_t a = 0) {
  DevicePixelFormat f;
  f.flags = DDPF_RGB | (a ? DDPF_ALPHAPIXELS : 0u);
  f.bitCount = bits;
  f.mask[0] = r; f.mask[1] = g; f.mask[2] = b; f.mask[3] = a;
  return f;
}

TEST(PixelConvert, ChannelsExpandToFullRange) {
  DevicePixelFormat r5g6b5 = Rgb(16, 0xF800, 0x7E0, 0x1F);
  Rgba8 white = PixelToRgba(r5g6b5, 0xFFFF);
  EXPECT_EQ(white.r, 255);
  EXPECT_EQ(white.g, 255);
  EXPECT_EQ(white.b, 255);
  EXPECT_EQ(white.a, 255);  // no alpha bits: opaque
  // Green has 63 steps, not 31: 32 * 255 / 63 = 129.5 gives 130, and blue's 8 * 255 / 31 = 65.8
  // gives 66.
  Rgba8 mid = PixelToRgba(r5g6b5, (16u << 11) | (32u << 5) | 8u);
  EXPECT_EQ(mid.r, 132);  // 16 * 255 / 31, rounded
  EXPECT_EQ(mid.g, 130);
  EXPECT_EQ(mid.b, 66);
  DevicePixelFormat a1 = Rgb(16, 0x7C00, 0x3E0, 0x1F, 0x8000);
  EXPECT_EQ(PixelToRgba(a1, 0x7FFF).a, 0);
  EXPECT_EQ(PixelToRgba(a1, 0x8000).a, 255);
}

TEST(PixelConvert, EveryFiveAndSixBitLevelRoundTrips) {
  DevicePixelFormat r5g6b5 = Rgb(16, 0xF800, 0x7E0, 0x1F);
  // A step of 7 is odd and smaller than one green level (32), so each level of the three channels
  // still turns up.
  for (uint32_t v = 0; v < 0x10000; v += 7) EXPECT_EQ(RgbaToPixel(r5g6b5, PixelToRgba(r5g6b5, v)), v) << v;
  DevicePixelFormat argb = Rgb(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u);
  EXPECT_EQ(RgbaToPixel(argb, Rgba8{1, 2, 3, 4}), 0x04010203u);
}

TEST(PixelConvert, RowsHonourPitch) {
  DevicePixelFormat x8 = Rgb(32, 0xFF0000, 0xFF00, 0xFF);
  uint8_t src[2 * 12] = {};
  // The pitch of 12 leaves 4 spare bytes after two 4-byte pixels, so this pixel starts at byte 16;
  // in the tightly packed RGBA it starts at (2 + 1) * 4 = 12.
  WritePixelValue(src + 12 + 4, 4, 0x00102030u);  // row 1, pixel 1
  uint8_t rgba[2 * 2 * 4];
  RowsToRgba(x8, src, 12, 2, 2, rgba);
  EXPECT_EQ(rgba[12], 0x10);
  EXPECT_EQ(rgba[13], 0x20);
  EXPECT_EQ(rgba[14], 0x30);
  uint8_t back[2 * 12] = {};
  RgbaToRows(x8, rgba, 2, 2, back, 12);
  EXPECT_EQ(ReadPixelValue(back + 16, 4), 0x00102030u);
}

}  // namespace
