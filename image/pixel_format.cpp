// The table of known pixel formats and the record's operations.
#include "image/pixel_format.h"

#include <bit>

namespace {

// Describes each known pixel format by flags, bit count and channel masks, and packs colours by
// those masks. A format number is looked up by a linear scan of the constant table, which copies
// the entry's record into the caller's. Packing takes the position and width of each channel from
// its mask, so a new RGB layout needs only a table entry and no code. The FourCC codes of the
// compressed entries hold their first character in the lowest byte.
constexpr uint32_t FourCC(char a, char b, char c, char d) {
  return static_cast<uint32_t>(static_cast<uint8_t>(a)) |
         static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24;
}

// number, name, {flags, bits, FourCC, red, green, blue, alpha}
constexpr PixelFormatEntry E(uint32_t number, const char* name, uint32_t flags, uint32_t bits,
                             uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha,
                             uint32_t fourCC = 0) {
  // fourCC is the third field of the record but the last parameter here, so entries without one
  // can leave it out.
  return PixelFormatEntry{number, name, PixelFormat{flags, bits, fourCC, red, green, blue, alpha}};
}

}  // namespace

// The order is the search order; the last four depth-and-stencil entries
// stand out of numeric order on purpose.
const std::array<PixelFormatEntry, kPixelFormatCount> PixelFormatTable = {{
    E(kFormatUnknown, "unknown", 0, 0, 0, 0, 0, 0),
    E(kFormatPalette1, "palette1", 0x40, 1, 0, 0, 0, 0),
    E(kFormatPalette2, "palette2", 0x40, 2, 0, 0, 0, 0),
    E(kFormatPalette4, "palette4", 0x40, 4, 0, 0, 0, 0),
    E(kFormatPalette8, "palette8", 0x40, 8, 0, 0, 0, 0),
    E(kFormatPalette16, "palette16", 0x40, 16, 0, 0, 0, 0),
    E(kFormatR3G3B2, "r3g3b2", 0x01, 8, 0xE0, 0x1C, 0x03, 0),
    E(kFormatB3G3R2, "b3g3r2", 0x01, 8, 0x03, 0x1C, 0xE0, 0),
    E(kFormatR5G5B5, "r5g5b5", 0x01, 16, 0x7C00, 0x3E0, 0x1F, 0),
    E(kFormatB5G5R5, "b5g5r5", 0x01, 16, 0x1F, 0x3E0, 0x7C00, 0),
    E(kFormatR5G6B5, "r5g6b5", 0x01, 16, 0xF800, 0x7E0, 0x1F, 0),
    E(kFormatB5G6R5, "b5g6r5", 0x01, 16, 0x1F, 0x7E0, 0xF800, 0),
    E(kFormatA4R4G4B4, "a4r4g4b4", 0x05, 16, 0xF00, 0xF0, 0xF, 0xF000),
    E(kFormatR4G4B4A4, "r4g4b4a4", 0x05, 16, 0xF000, 0xF00, 0xF0, 0xF),
    E(kFormatA1R5G5B5, "a1r5g5b5", 0x05, 16, 0x7C00, 0x3E0, 0x1F, 0x8000),
    E(kFormatR8G8B8, "r8g8b8", 0x01, 24, 0xFF0000, 0xFF00, 0xFF, 0),
    E(kFormatB8G8R8, "b8g8r8", 0x01, 24, 0xFF, 0xFF00, 0xFF0000, 0),
    E(kFormatX8R8G8B8, "x8r8g8b8", 0x01, 32, 0xFF0000, 0xFF00, 0xFF, 0),
    E(kFormatX8B8G8R8, "x8b8g8r8", 0x01, 32, 0xFF, 0xFF00, 0xFF0000, 0),
    E(kFormatR8G8B8X8, "r8g8b8x8", 0x01, 32, 0xFF000000, 0xFF0000, 0xFF00, 0),
    E(kFormatB8G8R8X8, "b8g8r8x8", 0x01, 32, 0xFF00, 0xFF0000, 0xFF000000, 0),
    E(kFormatA8R8G8B8, "a8r8g8b8", 0x05, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000),
    E(kFormatA8B8G8R8, "a8b8g8r8", 0x05, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000),
    E(kFormatL8, "l8", 0x100, 8, 0, 0, 0xFF, 0),
    E(kFormatA8L8, "a8l8", 0x104, 16, 0, 0, 0xFF, 0xFF00),
    E(kFormatL8A8, "l8a8", 0x104, 16, 0, 0, 0xFF00, 0xFF),
    E(kFormatD16, "d16", 0x008, 16, 0, 0, 0, 0xFFFF),
    E(kFormatD24, "d24", 0x008, 24, 0, 0, 0, 0xFFFFFF),
    E(kFormatD24X8, "d24x8", 0x008, 32, 0, 0, 0, 0xFFFFFF00),
    E(kFormatX8D24, "x8d24", 0x008, 32, 0, 0, 0, 0xFFFFFF),
    E(kFormatD32, "d32", 0x008, 32, 0, 0, 0, 0xFFFFFFFF),
    E(kFormatZ16, "z16", 0x808, 16, 0, 0, 0, 0xFFFF),
    E(kFormatZ24, "z24", 0x808, 24, 0, 0, 0, 0xFFFFFF),
    E(kFormatZ32, "z32", 0x808, 32, 0, 0, 0, 0xFFFFFFFF),
    E(kFormatS8, "s8", 0x200, 8, 0xFF, 0, 0, 0),
    E(kFormatS16, "s16", 0x200, 16, 0xFFFF, 0, 0, 0),
    E(kFormatS24, "s24", 0x200, 24, 0xFFFFFF, 0, 0, 0),
    E(kFormatS32, "s32", 0x200, 32, 0xFFFFFFFF, 0, 0, 0),
    E(kFormatD24S8, "d24s8", 0x208, 32, 0xFF, 0, 0, 0xFFFFFF00),
    E(kFormatS8D24, "s8d24", 0x208, 32, 0xFF000000, 0, 0, 0xFFFFFF),
    E(kFormatS1D15, "s1d15", 0x208, 16, 0x8000, 0, 0, 0x7FFF),
    E(kFormatD15S1, "d15s1", 0x208, 16, 0x1, 0, 0, 0xFFFE),
    E(kFormatDxt1, "dxt1", 0x020, 0, 0, 0, 0, 0, FourCC('D', 'X', 'T', '1')),
    E(kFormatDxt2, "dxt2", 0x020, 0, 0, 0, 0, 0, FourCC('D', 'X', 'T', '2')),
    E(kFormatDxt3, "dxt3", 0x020, 0, 0, 0, 0, 0, FourCC('D', 'X', 'T', '3')),
    E(kFormatDxt4, "dxt4", 0x020, 0, 0, 0, 0, 0, FourCC('D', 'X', 'T', '4')),
    E(kFormatDxt5, "dxt5", 0x020, 0, 0, 0, 0, 0, FourCC('D', 'X', 'T', '5')),
}};

PixelFormat& PixelFormat::Clear() {
  *this = PixelFormat{};
  return *this;
}

PixelFormat& PixelFormat::SetFromId(uint32_t id) {
  for (const PixelFormatEntry& entry : PixelFormatTable) {
    // The numbers in the table are distinct, so the first match is the only one and the scan can
    // stop.
    if (entry.number == id) {
      *this = entry.format;
      break;
    }
  }
  return *this;
}

// The bit count comes before the flags here, the reverse of the field order. All parameters are
// uint32_t, so swapped arguments compile without a warning.
PixelFormat& PixelFormat::Set(uint32_t bitCount_, uint32_t flags_, uint32_t fourCC_,
                              uint32_t redMask_, uint32_t greenMask_, uint32_t blueMask_,
                              uint32_t alphaMask_) {
  flags = flags_;
  bitCount = bitCount_;
  fourCC = fourCC_;
  redMask = redMask_;
  greenMask = greenMask_;
  blueMask = blueMask_;
  alphaMask = alphaMask_;
  return *this;
}

namespace {

// The top bits of an 8-bit component placed into `mask`. Channels wider than
// 8 bits get the component in their top 8 bits and zeros below.
uint32_t PackComponent(uint32_t component, uint32_t mask) {
  const uint32_t width = MaskBitWidth(mask);
  if (width == 0) return 0;
  // Bit 7 of the component must land on the top bit of the mask, which is bit low + width - 1. For
  // 0xF800 this is 8 - 5 - 11 = -8, a left shift by 8; for 0x1F it is 8 - 5 - 0 = 3, a right shift
  // by 3.
  const int shift = 8 - static_cast<int>(width) - static_cast<int>(MaskLowestBit(mask));
  // The first mask drops the higher components that PackRGB leaves above the wanted one; the
  // second drops component bits that fall below a narrow channel.
  return ShiftSigned(component & 0xFF, shift) & mask;
}

}  // namespace

uint32_t PixelFormat::PackRGB(const uint32_t& colour) const {
  // Palette entries lack kPixelRgb, so this test has to come first or an index would turn into 0.
  if (flags & kPixelPalette) return colour;
  if (!(flags & kPixelRgb)) return 0;
  // 0xFF8040 to r3g3b2: red 0xFF gives 0xE0, green 0x80 >> 3 gives 0x10, blue 0x40 >> 6 gives
  // 0x01, together 0xF1.
  return PackComponent(colour >> 16, redMask) | PackComponent(colour >> 8, greenMask) |
         PackComponent(colour, blueMask);
}

PixelFormat PixelFormatFromId(uint32_t id) {
  // The record starts with all fields 0, so a number outside the table also gives the cleared
  // record.
  PixelFormat format;
  return format.SetFromId(id);
}

uint32_t MaskLowestBit(uint32_t mask) {
  if (mask == 0) return 0;
  // countr_zero would return 32 for 0; with that case handled above, the result stays within 0 to
  // 31 and is a valid shift count.
  return static_cast<uint32_t>(std::countr_zero(mask));
}

uint32_t MaskBitWidth(uint32_t mask) {
  if (mask == 0) return 0;
  // Moves the lowest run of ones down to bit 0 and counts it: 0x7E0 >> 5 is 0x3F, width 6. Ones
  // above a gap are not counted, so channel masks have to be contiguous.
  return static_cast<uint32_t>(std::countr_one(mask >> MaskLowestBit(mask)));
}
