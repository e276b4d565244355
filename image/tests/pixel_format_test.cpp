// The pixel-format table, PackRGB and the mask helpers.
#include "image/pixel_format.h"

#include <gtest/gtest.h>

#include <set>

// Pins down the pixel-format table, the PixelFormat methods and the mask helpers with fixed
// numbers. Table numbers must be unique and lead back to their own entry. Sample entries are
// compared field by field, in the order flags, bit count, four-character code, then red, green,
// blue and alpha masks. PackRGB is checked on narrow, wide and non-RGB formats.
TEST(PixelFormatTable, NumbersAreUniqueAndEveryEntryIsFoundByItsNumber) {
  std::set<uint32_t> numbers;
  for (const PixelFormatEntry& entry : PixelFormatTable) {
    EXPECT_TRUE(numbers.insert(entry.number).second) << entry.name;
    PixelFormat format;
    // Filled with 99s first because SetFromId leaves the format alone for an unknown number; a
    // failed lookup then cannot pass as a match.
    format.Set(99, 99, 99, 99, 99, 99, 99);
    EXPECT_EQ(format.SetFromId(entry.number), entry.format) << entry.name;
  }
  for (uint32_t unused : {0x8Fu, 0x90u, 0x93u, 0x9Cu, 0x9Du, 0x7Fu, 0xB6u}) {
    EXPECT_EQ(numbers.count(unused), 0u);
  }
}

TEST(PixelFormatTable, SampleEntries) {
  EXPECT_EQ(PixelFormatFromId(kFormatR5G6B5), (PixelFormat{0x01, 16, 0, 0xF800, 0x7E0, 0x1F, 0}));
  EXPECT_EQ(PixelFormatFromId(kFormatA8R8G8B8),
            (PixelFormat{0x05, 32, 0, 0xFF0000, 0xFF00, 0xFF, 0xFF000000}));
  // Depth formats reuse the colour slots: the 15 depth bits (0xFFFE) sit in the alpha mask and the
  // single stencil bit in the red one.
  EXPECT_EQ(PixelFormatFromId(kFormatD15S1), (PixelFormat{0x208, 16, 0, 1, 0, 0, 0xFFFE}));
  EXPECT_EQ(PixelFormatFromId(kFormatZ24), (PixelFormat{0x808, 24, 0, 0, 0, 0, 0xFFFFFF}));
  EXPECT_EQ(PixelFormatFromId(kFormatDxt3).fourCC, 0x33545844u);  // "DXT3"
  EXPECT_EQ(PixelFormatFromId(kFormatA8L8), (PixelFormat{0x104, 16, 0, 0, 0, 0xFF, 0xFF00}));
}

TEST(PixelFormat, ClearSetAndLookups) {
  PixelFormat format;
  format.Set(16, 0x05, 7, 1, 2, 3, 4);  // bit count first, then flags
  EXPECT_EQ(format, (PixelFormat{0x05, 16, 7, 1, 2, 3, 4}));
  format.SetFromId(0x90);  // not in the table: unchanged
  EXPECT_EQ(format, (PixelFormat{0x05, 16, 7, 1, 2, 3, 4}));
  format.SetFromId(kFormatUnknown);
  EXPECT_EQ(format, PixelFormat{});
  format.Set(16, 0x05, 7, 1, 2, 3, 4).Clear();
  EXPECT_EQ(format, PixelFormat{});
}

TEST(PixelFormat, PackRGB) {
  struct Case {
    uint32_t id;
    uint32_t colour;
    uint32_t expected;
  };
  // Each component keeps its top bits. For r3g3b2, FF, 80 and 40 become 7, 4 and 1, and 7 << 5 | 4
  // << 2 | 1 is 0xF1.
  const Case cases[] = {
      {kFormatR5G6B5, 0x00FFFFFF, 0xFFFF},
      {kFormatR5G5B5, 0x00808080, 0x4210},
      {kFormatR3G3B2, 0x00FF8040, 0xF1},
      {kFormatA8R8G8B8, 0x00123456, 0x00123456},  // no alpha bits
      {kFormatA8R8G8B8, 0xFF123456, 0x00123456},  // top byte ignored
      {kFormatB8G8R8, 0x00123456, 0x563412},
      {kFormatA4R4G4B4, 0x00FFFFFF, 0x0FFF},
      {kFormatR4G4B4A4, 0x00F0A050, 0xFA50},
      {kFormatPalette8, 0x1234, 0x1234},  // the index as it is
      {kFormatL8, 0x00FFFFFF, 0},
      {kFormatD16, 0x00FFFFFF, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PixelFormatFromId(c.id).PackRGB(c.colour), c.expected) << std::hex << c.id;
  }
  // A channel wider than 8 bits gets the component in its top bits.
  PixelFormat wide;
  // Ten bits a channel: red FF becomes 0x3FC at bit 20, and blue 01 becomes 4, two places up.
  wide.Set(32, kPixelRgb, 0, 0x3FF00000, 0xFFC00, 0x3FF, 0);
  EXPECT_EQ(wide.PackRGB(0x00FF0001), 0x3FC00004u);
}

TEST(PixelFormat, MaskHelpers) {
  EXPECT_EQ(MaskBitWidth(0x7E0), 6u);
  EXPECT_EQ(MaskLowestBit(0x7E0), 5u);
  // An empty mask gives 0 for both helpers, so a lowest bit of 0 alone does not tell it from a
  // mask such as 0xFF.
  EXPECT_EQ(MaskBitWidth(0), 0u);
  EXPECT_EQ(MaskLowestBit(0), 0u);
  EXPECT_EQ(MaskLowestBit(0xFF), 0u);
  EXPECT_EQ(MaskBitWidth(0xFFFFFFFF), 32u);
  EXPECT_EQ(MaskLowestBit(0x80000000), 31u);
  // A positive count shifts right and a negative one shifts left.
  EXPECT_EQ(ShiftSigned(0xF0, 4), 0x0Fu);
  EXPECT_EQ(ShiftSigned(0xF0, -4), 0xF00u);
  EXPECT_EQ(ShiftSigned(0xF0, 0), 0xF0u);
}
