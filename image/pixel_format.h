// Pixel layouts: the seven-field PixelFormat record shared by images,
// textures, surfaces and palettes, the constant table of the formats known by
// number, and the mask helpers the converters use to move channels.
#pragma once

#include <array>
#include <cstdint>

// Kind bits of PixelFormat::flags.
inline constexpr uint32_t kPixelRgb = 0x001;          // red, green, blue masks valid
inline constexpr uint32_t kPixelAlpha = 0x004;        // alpha mask valid
inline constexpr uint32_t kPixelDepth = 0x008;        // depth bits in the alpha mask
inline constexpr uint32_t kPixelCompressed = 0x020;   // FourCC names the format
inline constexpr uint32_t kPixelPalette = 0x040;      // the pixel is a palette index
inline constexpr uint32_t kPixelLuminance = 0x100;    // luminance bits in the blue mask
inline constexpr uint32_t kPixelStencil = 0x200;      // stencil bits in the red mask
inline constexpr uint32_t kPixelBumpDuDv = 0x400;     // device formats only
inline constexpr uint32_t kPixelBumpLuminance = 0x500;  // device formats only
inline constexpr uint32_t kPixelZBuffer = 0x800;      // a device z-buffer (with kPixelDepth)

// Format numbers of PixelFormatTable.
enum PixelFormatId : uint32_t {
  kFormatUnknown = 0x80,
  kFormatPalette1 = 0x81,
  kFormatPalette2 = 0x82,
  kFormatPalette4 = 0x83,
  kFormatPalette8 = 0x84,
  kFormatPalette16 = 0x85,
  kFormatR3G3B2 = 0x86,
  kFormatB3G3R2 = 0x87,
  kFormatR5G5B5 = 0x88,
  kFormatB5G5R5 = 0x89,
  kFormatR5G6B5 = 0x8A,
  kFormatB5G6R5 = 0x8B,
  kFormatA4R4G4B4 = 0x8C,
  kFormatR4G4B4A4 = 0x8D,
  kFormatA1R5G5B5 = 0x8E,
  kFormatR8G8B8 = 0x94,
  kFormatB8G8R8 = 0x95,
  kFormatX8R8G8B8 = 0x96,
  kFormatX8B8G8R8 = 0x97,
  kFormatR8G8B8X8 = 0x98,
  kFormatB8G8R8X8 = 0x99,
  kFormatA8R8G8B8 = 0x9A,
  kFormatA8B8G8R8 = 0x9B,
  kFormatL8 = 0x9E,
  kFormatA8L8 = 0x9F,
  kFormatL8A8 = 0xA0,
  kFormatD16 = 0xA1,
  kFormatD24 = 0xA2,
  kFormatD24X8 = 0xA3,
  kFormatX8D24 = 0xA4,
  kFormatD32 = 0xA5,
  kFormatZ16 = 0xA6,
  kFormatZ24 = 0xA7,
  kFormatZ32 = 0xA8,
  kFormatS8 = 0xA9,
  kFormatS16 = 0xAA,
  kFormatS24 = 0xAB,
  kFormatS32 = 0xAC,
  kFormatD15S1 = 0xAD,
  kFormatS1D15 = 0xAE,
  kFormatD24S8 = 0xAF,
  kFormatS8D24 = 0xB0,
  kFormatDxt1 = 0xB1,
  kFormatDxt2 = 0xB2,
  kFormatDxt3 = 0xB3,
  kFormatDxt4 = 0xB4,
  kFormatDxt5 = 0xB5,
};

struct PixelFormat {
  uint32_t flags = 0;
  uint32_t bitCount = 0;
  uint32_t fourCC = 0;
  uint32_t redMask = 0;    // stencil formats: the stencil bits
  uint32_t greenMask = 0;
  uint32_t blueMask = 0;   // luminance formats: the luminance bits
  uint32_t alphaMask = 0;  // depth formats: the depth bits

  // All fields 0: no format (the same as kFormatUnknown).
  PixelFormat& Clear();
  // Copies the table entry of `id`; an unknown number leaves the record as it is.
  PixelFormat& SetFromId(uint32_t id);
  PixelFormat& Set(uint32_t bitCount, uint32_t flags, uint32_t fourCC, uint32_t redMask,
                   uint32_t greenMask, uint32_t blueMask, uint32_t alphaMask);
  // 0x00RRGGBB to a pixel of this format: top bits of each component, no
  // rounding, alpha bits 0. Palette formats return the value (an index) as
  // it is; formats without RGB give 0.
  uint32_t PackRGB(const uint32_t& colour) const;

  uint32_t BytesPerPixel() const { return bitCount / 8; }
  bool Has(uint32_t flag) const { return (flags & flag) == flag; }

  friend bool operator==(const PixelFormat&, const PixelFormat&) = default;
};

// A format made from a table number (kFormatUnknown gives the cleared record).
PixelFormat PixelFormatFromId(uint32_t id);

struct PixelFormatEntry {
  uint32_t number;
  const char* name;
  PixelFormat format;
};

inline constexpr int kPixelFormatCount = 47;
extern const std::array<PixelFormatEntry, kPixelFormatCount> PixelFormatTable;

// Index of the lowest 1 bit; 0 for 0 and for masks with bit 0 set.
uint32_t MaskLowestBit(uint32_t mask);
// Number of consecutive 1 bits upwards from the lowest one; 0 for 0.
uint32_t MaskBitWidth(uint32_t mask);
// Right shift for a positive amount, left shift for a negative one.
inline uint32_t ShiftSigned(uint32_t value, int amount) {
  if (amount > 0) return amount >= 32 ? 0 : value >> amount;
  if (amount < 0) return -amount >= 32 ? 0 : value << -amount;
  return value;
}
