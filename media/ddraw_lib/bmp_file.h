// Windows bitmap files (.bmp), as the DirectDraw library loads them into
// surfaces: a file header, an information header of 40 bytes or one of its
// longer versions, an optional palette, and uncompressed rows of 1, 4, 8,
// 16, 24 or 32 bits per pixel (16 and 32 bits also with bit-field masks),
// bottom-up or top-down. The reader checks every size and offset against
// the bytes it has; RLE-compressed bitmaps are refused with that reason.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

inline constexpr size_t kBmpFileHeaderSize = 14;
inline constexpr size_t kBmpInfoHeaderSize = 40;
// A picture larger than this (in pixels) is refused rather than allocated.
inline constexpr uint64_t kBmpMaxPixels = 1u << 26;

// Compression codes.
inline constexpr uint32_t kBmpRgb = 0;
inline constexpr uint32_t kBmpRle8 = 1;
inline constexpr uint32_t kBmpRle4 = 2;
inline constexpr uint32_t kBmpBitFields = 3;

struct BmpInfo {
  uint32_t headerSize = 0;
  int32_t width = 0;
  int32_t height = 0;  // as stored: negative for top-down rows
  uint16_t bitsPerPixel = 0;
  uint32_t compression = kBmpRgb;
  uint32_t paletteColours = 0;
  uint32_t dataOffset = 0;
  uint32_t masks[3] = {0, 0, 0};  // red, green, blue
};

struct BmpImage {
  BmpInfo info;
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB, top row first
};

// False with the reason when the bytes are not a bitmap this reader takes.
bool ReadBmp(std::span<const uint8_t> bytes, BmpImage& image, std::string& error);
// Reads the file at host path `path`; reasons name the file.
bool ReadBmpFile(const std::string& path, BmpImage& image, std::string& error);

// Writes 0x00RRGGBB pixels (top row first) as a bottom-up bitmap of 24 or
// 32 bits per pixel, or of 8 bits with a palette of the picture's colours
// (at most 256, else false).
bool WriteBmp(uint32_t width, uint32_t height, const std::vector<uint32_t>& pixels, int bitsPerPixel,
              std::vector<uint8_t>& out);
