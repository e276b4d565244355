// Format conversion, colour keys, the copied area, palettes and depth.
#include "image/blit.h"

#include "image/pixel_access.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

namespace {

// A one-level image of `w` x `h` pixels filled with `value`.
struct TestImage {
  // The pitch counts pixels, not bytes, and may be negative for rows stored bottom-up. Only the w
  // x h pixels are filled; padding from a wider pitch is not.
  TestImage(uint32_t id, uint32_t w, uint32_t h, uint32_t value = 0, int32_t pitch = 0)
      : image(w, h, PixelFormatFromId(id), pitch, 1) {
    for (uint32_t y = 0; y < h; ++y)
      for (uint32_t x = 0; x < w; ++x) Set(x, y, value);
  }
  uint32_t Get(uint32_t x, uint32_t y) {
    return ReadPixelBytes(image.PixelAddress(x, y), image.BytesPerPixel());
  }
  void Set(uint32_t x, uint32_t y, uint32_t v) {
    // Bits of v above the pixel size are dropped, so a fill of 0xDEADBEEF reads back as 0xBEEF in
    // a 16-bit image and as 0xEF in an 8-bit one.
    WritePixelBytes(image.PixelAddress(x, y), image.BytesPerPixel(), v);
  }
  MipImage image;
};

// Converts a single pixel and returns what the destination then holds. The destination starts as
// 0xDEADBEEF cut to its pixel size, so a conversion that writes nothing shows up as that
// remainder.
uint32_t ConvertOne(uint32_t from, uint32_t pixel, uint32_t to, bool keyed = false,
                    uint32_t key = 0) {
  TestImage source(from, 1, 1, pixel);
  TestImage destination(to, 1, 1, 0xDEADBEEF);
  BlitLocked(destination.image, source.image, keyed, key);
  return destination.Get(0, 0);
}

}  // namespace

TEST(Blit, ConversionAndKeyCases) {
  struct Case {
    uint32_t from, pixel, to;
    bool keyed;
    // The key has a meaning only when keyed is true; expected is the raw destination pixel.
    uint32_t key, expected;
  };
  // Channels are widened by zeros, not by repeating bits: a full 5-bit red becomes 0xF8, a full
  // 6-bit green 0xFC and a full 2-bit blue 0xC0. When narrowing, low bits are cut: 0x12, 0x34,
  // 0x56 to five bits each are 2, 6 and 10, placed at 0x0800, 0x00C0 and 0x000A. Of the two keys
  // above 24 bits, the white row is the telling one: a key cut to 24 bits would match and give 0,
  // while the black row gives 0 either way.
  const Case cases[] = {
      // top bits aligned, low bits zero, alpha opaque when the source has none
      {kFormatR5G6B5, 0xFFFF, kFormatA8R8G8B8, false, 0, 0xFFF8FCF8},
      {kFormatA8R8G8B8, 0x80FF0000, kFormatR5G6B5, false, 0, 0xF800},
      {kFormatA8R8G8B8, 0x80FF0000, kFormatA4R4G4B4, false, 0, 0x8F00},
      {kFormatA8R8G8B8, 0x12345678, kFormatA8B8G8R8, false, 0, 0x12785634},
      {kFormatR8G8B8, 0x123456, kFormatB8G8R8, false, 0, 0x563412},
      {kFormatR8G8B8, 0xFF8040, kFormatR3G3B2, false, 0, 0xF1},
      {kFormatR3G3B2, 0xFF, kFormatR8G8B8, false, 0, 0xE0E0C0},
      {kFormatR5G5B5, 0x7FFF, kFormatR5G6B5, false, 0, 0xFFDF},
      {kFormatR8G8B8X8, 0x123456FF, kFormatX8R8G8B8, false, 0, 0x00123456},
      {kFormatX8R8G8B8, 0x00123456, kFormatA1R5G5B5, false, 0, 0x8000 | 0x0800 | 0x00C0 | 0x000A},
      // keys compare the whole source pixel, x8 byte and top bit included
      {kFormatX8R8G8B8, 0xFF000000, kFormatA8R8G8B8, true, 0, 0xFF000000},
      {kFormatX8R8G8B8, 0xFF000000, kFormatA8R8G8B8, true, 0xFF000000, 0},
      {kFormatR5G5B5, 0x801F, kFormatA8R8G8B8, true, 0x001F, 0xFF0000F8},
      {kFormatR5G5B5, 0x801F, kFormatA8R8G8B8, true, 0x801F, 0},
      {kFormatR8G8B8, 0x000000, kFormatR5G6B5, true, 0x1000000, 0},  // key above 24 bits
      {kFormatR8G8B8, 0xFFFFFF, kFormatR5G6B5, true, 0x1FFFFFF, 0xFFFF},
      // a source with alpha ignores the key
      {kFormatA8R8G8B8, 0x40102030, kFormatA8R8G8B8, true, 0x40102030, 0x40102030},
      {kFormatA8R8G8B8, 0x40FF0000, kFormatR5G6B5, true, 0x40FF0000, 0xF800},
      // equal formats with a key still convert, so keyed pixels become 0
      {kFormatR5G6B5, 0x1234, kFormatR5G6B5, true, 0x1234, 0},
      {kFormatR5G6B5, 0x1234, kFormatR5G6B5, true, 0x1235, 0x1234},
      // no converter: the destination keeps what it held
      {kFormatL8, 0x80, kFormatR5G6B5, false, 0, 0xBEEF},
      {kFormatPalette8, 0x01, kFormatR5G6B5, false, 0, 0xBEEF},
      {kFormatR5G6B5, 0xFFFF, kFormatL8, false, 0, 0xEF},
  };
  for (const Case& c : cases) {
    // std::hex prints the format numbers as they are written in PixelFormatId.
    EXPECT_EQ(ConvertOne(c.from, c.pixel, c.to, c.keyed, c.key), c.expected)
        << std::hex << "from " << c.from << " pixel " << c.pixel << " to " << c.to;
  }
}

// The four formats take 1, 2, 3 and 4 bytes per pixel, so the two loops reach each combination of
// source and destination size. The colour key keeps equal formats on the converting path instead
// of a plain row copy.
TEST(Blit, EveryPixelSizePairConverts) {
  // White and a key colour through each of the sixteen converters.
  const uint32_t ids[] = {kFormatR3G3B2, kFormatR5G6B5, kFormatR8G8B8, kFormatX8R8G8B8};
  for (uint32_t from : ids) {
    for (uint32_t to : ids) {
      const PixelFormat f = PixelFormatFromId(from);
      const PixelFormat t = PixelFormatFromId(to);
      // White is built from the masks, so the unused top byte of x8r8g8b8 stays 0.
      const uint32_t white = f.redMask | f.greenMask | f.blueMask;
      TestImage source(from, 3, 2, white);
      // This pixel equals the key 0. Its destination must become 0, and the 0x5A fill would show
      // if it were skipped.
      source.Set(1, 1, 0);
      TestImage destination(to, 3, 2, 0x5A5A5A5A);
      BlitImageColorKey(destination.image, source.image, 0);
      // Each channel keeps the top bits both masks have; the rest is zero.
      auto top = [](uint32_t sourceMask, uint32_t mask) {
        // Counts the low bits of the destination channel that the source cannot supply. The min
        // keeps the unsigned difference from wrapping when the source channel is the wider one.
        // From 2-bit to 8-bit blue, drop is 6 and 0xFF becomes 0xC0.
        const uint32_t drop = MaskBitWidth(mask) - std::min(MaskBitWidth(mask), MaskBitWidth(sourceMask));
        return mask & ~(((1u << drop) - 1) << MaskLowestBit(mask));
      };
      EXPECT_EQ(destination.Get(0, 0), top(f.redMask, t.redMask) | top(f.greenMask, t.greenMask) |
                                           top(f.blueMask, t.blueMask))
          << from << "->" << to;
      EXPECT_EQ(destination.Get(1, 1), 0u) << from << "->" << to;
    }
  }
}

// The images share 8 columns and 16 rows. Nothing is scaled, so rows 16 to 31 of the destination
// keep their fill.
TEST(Blit, ConvertsOnlyTheTopLeftOverlap) {
  TestImage source(kFormatR5G6B5, 16, 16, 0xFFFF);
  TestImage destination(kFormatA8R8G8B8, 8, 32, 0x11111111);
  BlitImage(destination.image, source.image);
  for (uint32_t y = 0; y < 32; ++y) {
    for (uint32_t x = 0; x < 8; ++x) {
      EXPECT_EQ(destination.Get(x, y), y < 16 ? 0xFFF8FCF8u : 0x11111111u) << x << "," << y;
    }
  }
}

TEST(Blit, SameFormatCopiesRowsThroughEachPitch) {
  // Source rows stored bottom-up, destination with a wider pitch.
  TestImage source(kFormatR8G8B8, 3, 2, 0, -3);
  // With pitch -3, row 0 lies after row 1 in memory. The two marked corners would change places
  // vertically if the copy ignored the sign.
  source.Set(0, 0, 0x010203);
  source.Set(2, 1, 0x040506);
  TestImage destination(kFormatR8G8B8, 3, 2, 0xAAAAAA, 5);
  // With pitch 5 and width 3, x = 3 addresses the first padding pixel of row 0, which the
  // constructor did not fill.
  WritePixelValue<3>(destination.image.PixelAddress(3, 0), 0xAAAAAA);
  BlitImage(destination.image, source.image);
  EXPECT_EQ(destination.Get(0, 0), 0x010203u);
  EXPECT_EQ(destination.Get(2, 1), 0x040506u);
  EXPECT_EQ(ReadPixelValue<3>(destination.image.PixelAddress(3, 0)), 0xAAAAAAu);  // padding kept

  // The one-block copy: equal pitches, source at least as wide.
  TestImage wide(kFormatR5G6B5, 4, 4, 0x1234, 4);
  // Pitch 0 becomes the width, 4, the same as the source pitch. Only two of the four source rows
  // fit, and the check reads the last pixel of the last copied row.
  TestImage narrow(kFormatR5G6B5, 4, 2, 0);
  BlitImage(narrow.image, wide.image);
  EXPECT_EQ(narrow.Get(3, 1), 0x1234u);
}

TEST(Blit, ImagesAlreadyLockedAreNotLockedAgain) {
  struct Watch : ImageBuffer {
    // The overrides only count. The pixel pointers are set by hand below, so there is nothing for
    // a lock to map.
    void Lock(uint32_t) override { ++locks; }
    void Unlock() override { ++unlocks; }
    int locks = 0, unlocks = 0;
  };
  uint8_t sourceBytes[4] = {1, 2, 3, 4}, destinationBytes[4] = {};
  Watch source, destination;
  source.Init(1, 1, PixelFormatFromId(kFormatA8R8G8B8), 0, 0, 1);
  // The lock bits are already present, so the blit must treat this image as locked by its caller
  // and leave both the calls and the flags alone.
  destination.Init(1, 1, PixelFormatFromId(kFormatA8R8G8B8), 0, kImageLockOwn | kImageLockWrite, 1);
  // These are stack arrays, so neither image may carry kImageOwnsPixels.
  source.pixels = sourceBytes;
  destination.pixels = destinationBytes;
  BlitImage(destination, source);
  EXPECT_EQ(destination.locks, 0);
  EXPECT_EQ(destination.flags, kImageLockOwn | kImageLockWrite);
  EXPECT_EQ(source.locks, 1);
  EXPECT_EQ(source.unlocks, 1);
  EXPECT_EQ(source.flags, 0u);
  EXPECT_EQ(destinationBytes[3], 4);
}

TEST(Blit, PaletteForm) {
  // Palette of three r8g8b8 entries; index 3 lies beyond it.
  TestImage palette(kFormatR8G8B8, 3, 1);
  palette.Set(0, 0, 0xFF0000);
  palette.Set(1, 0, 0x00FF00);
  palette.Set(2, 0, 0x0000FF);
  TestImage source(kFormatPalette8, 4, 1);
  // Each pixel holds its own column number, so destination column i shows palette entry i.
  for (uint32_t i = 0; i < 4; ++i) source.Set(i, 0, i);

  TestImage argb(kFormatA8R8G8B8, 4, 1, 0x12345678);
  BlitConvert(argb.image, source.image, &palette.image, false, 0);
  EXPECT_EQ(argb.Get(0, 0), 0xFFFF0000u);
  EXPECT_EQ(argb.Get(2, 0), 0xFF0000FFu);
  EXPECT_EQ(argb.Get(3, 0), 0u);  // beyond the palette

  TestImage keyed(kFormatA1R5G5B5, 4, 1, 0x5555);
  // The key is compared with the palette index, not with the colour: index 1 is cleared, while red
  // and blue become opaque 0xFC00 and 0x801F.
  BlitConvert(keyed.image, source.image, &palette.image, true, 1);
  EXPECT_EQ(keyed.Get(0, 0), 0xFC00u);
  EXPECT_EQ(keyed.Get(1, 0), 0u);
  EXPECT_EQ(keyed.Get(2, 0), 0x801Fu);

  TestImage same(kFormatR8G8B8, 4, 1, 0x777777);  // entry stored as it is
  BlitConvert(same.image, source.image, &palette.image, false, 0);
  EXPECT_EQ(same.Get(1, 0), 0x00FF00u);

  // Palette alpha is not carried over.
  TestImage alphaPalette(kFormatA8R8G8B8, 1, 1, 0x40102030);
  TestImage one(kFormatPalette8, 1, 1, 0);
  TestImage out(kFormatA4R4G4B4, 1, 1);
  BlitConvert(out.image, one.image, &alphaPalette.image, false, 0);
  // Alpha 0x40 is replaced by opaque 0xF, and 0x10, 0x20, 0x30 shrink to 1, 2, 3.
  EXPECT_EQ(out.Get(0, 0), 0xF123u);

  // No palette given: nothing converted.
  TestImage untouched(kFormatA8R8G8B8, 4, 1, 0x12345678);
  BlitConvert(untouched.image, source.image, nullptr, false, 0);
  EXPECT_EQ(untouched.Get(0, 0), 0x12345678u);
}

TEST(Blit, DepthForms) {
  auto depth = [](uint32_t to, float value) {
    // A d32 pixel carries the bits of a 32-bit float, so the value is stored by bit_cast and not
    // by number.
    TestImage source(kFormatD32, 1, 1, std::bit_cast<uint32_t>(value));
    TestImage destination(to, 1, 1, 0xABCD);
    BlitImage(destination.image, source.image);
    return destination.Get(0, 0);
  };
  // 0.5 * 65535 is 32767.5, and the fraction is cut off. For z32 the scale is 2^31, so 1.0 gives
  // 0x80000000.
  EXPECT_EQ(depth(kFormatZ16, 0.5f), 32767u);
  EXPECT_EQ(depth(kFormatZ32, 0.5f), 0x40000000u);
  EXPECT_EQ(depth(kFormatZ32, 1.0f), 0x80000000u);
  // The d16 results have a 5-bit exponent above an 11-bit mantissa, with 31 added to the power of
  // two. 0.5 is 2^-1, so 30 << 11 is 0xF000; 0.75 adds the top mantissa bit, 0x400. 2^-28 has
  // exponent 3, and 2^-31 would reach exponent 0 and gives 0.
  EXPECT_EQ(depth(kFormatD16, 0.5f), 0xF000u);  // exponent 30, mantissa 0
  EXPECT_EQ(depth(kFormatD16, 0.75f), 0xF400u);
  EXPECT_EQ(depth(kFormatD16, 0.0f), 0u);
  EXPECT_EQ(depth(kFormatD16, std::ldexp(1.0f, -28)), 3u << 11);
  EXPECT_EQ(depth(kFormatD16, std::ldexp(1.0f, -31)), 0u);
  EXPECT_EQ(depth(kFormatZ24, 0.5f), 0xABCDu);  // no 24-bit converter

  // z source into z destination: nothing.
  TestImage zSource(kFormatZ32, 1, 1, std::bit_cast<uint32_t>(0.5f));
  TestImage zDestination(kFormatZ16, 1, 1, 0x1111);
  BlitImage(zDestination.image, zSource.image);
  EXPECT_EQ(zDestination.Get(0, 0), 0x1111u);
}
