// Bitmap file reading and writing; see bmp_file.h.
#include "media/ddraw_lib/bmp_file.h"

#include "platform/input_file.h"

#include <cstdio>
#include <map>

namespace {

// Turns the bytes of a Windows bitmap into 0x00RRGGBB pixels with the top row first, and such
// pixels back into bytes. Reading goes through the headers, then the channel masks or palette,
// then a check that the rows fit the data, and only after that allocates and decodes the pixels.
// Multi-byte fields are put together and written one byte at a time, low byte first, so the host's
// byte order and alignment play no part. No state is kept between calls.
uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
void Put16(std::vector<uint8_t>& v, uint16_t x) {
  v.push_back(uint8_t(x));
  v.push_back(uint8_t(x >> 8));
}
void Put32(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(uint8_t(x >> (8 * i)));
}

// A channel of `mask` scaled to 0..255.
uint32_t Channel(uint32_t value, uint32_t mask) {
  // A zero mask has no set bit to stop the shift search below, so an absent channel is answered
  // here as 0.
  if (!mask) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  const uint32_t top = mask >> shift;
  int width = 0;
  while (width < 32 && ((top >> width) & 1)) ++width;
  const uint32_t v = (value & mask) >> shift;
  const uint32_t maximum = width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1;
  // With mask 0x7C00 the shift is 10 and the width 5, so value 0x4000 gives v = 16 and 16 * 255 /
  // 31 = 131; a full field of 31 gives exactly 255. The product is 64-bit because v can take up to
  // 32 bits.
  return uint32_t(uint64_t(v) * 255 / maximum);
}

}  // namespace

// The image is reset first, so a refused bitmap leaves no pixels behind, though info may already
// hold the header fields read up to that point. A successful read leaves error as it was.
bool ReadBmp(std::span<const uint8_t> b, BmpImage& image, std::string& error) {
  image = BmpImage{};
  char text[200];
  if (b.size() < kBmpFileHeaderSize + kBmpInfoHeaderSize) {
    error = "shorter than the bitmap headers (54 bytes)";
    return false;
  }
  if (b[0] != 'B' || b[1] != 'M') {
    error = "not a bitmap (no \"BM\" at the start)";
    return false;
  }
  BmpInfo& info = image.info;
  info.dataOffset = Le32(&b[10]);
  info.headerSize = Le32(&b[14]);
  // The length check above guarantees 54 bytes, so the subtraction cannot wrap, and a header that
  // passes here lies wholly inside the data.
  if (info.headerSize < kBmpInfoHeaderSize || info.headerSize > b.size() - kBmpFileHeaderSize) {
    std::snprintf(text, sizeof text, "information header of %u bytes (40 to %zu fit)", info.headerSize,
                  b.size() - kBmpFileHeaderSize);
    error = text;
    return false;
  }
  const uint8_t* h = &b[kBmpFileHeaderSize];
  info.width = int32_t(Le32(h + 4));
  info.height = int32_t(Le32(h + 8));
  const uint16_t planes = Le16(h + 12);
  info.bitsPerPixel = Le16(h + 14);
  info.compression = Le32(h + 16);
  info.paletteColours = Le32(h + 32);
  if (planes != 1) {
    std::snprintf(text, sizeof text, "%u colour planes (bitmaps have 1)", planes);
    error = text;
    return false;
  }
  const uint16_t bpp = info.bitsPerPixel;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) {
    std::snprintf(text, sizeof text, "%u bits per pixel", bpp);
    error = text;
    return false;
  }
  if (info.compression == kBmpRle8 || info.compression == kBmpRle4) {
    error = "RLE-compressed bitmaps are not read";
    return false;
  }
  if (info.compression != kBmpRgb && !(info.compression == kBmpBitFields && (bpp == 16 || bpp == 32))) {
    std::snprintf(text, sizeof text, "compression %u with %u bits per pixel", info.compression, bpp);
    error = text;
    return false;
  }
  if (info.width <= 0 || info.height == 0 || info.height == INT32_MIN) {
    std::snprintf(text, sizeof text, "size %d x %d", info.width, info.height);
    error = text;
    return false;
  }
  const uint64_t width = uint32_t(info.width);
  const uint64_t height = info.height < 0 ? uint64_t(-int64_t(info.height)) : uint64_t(info.height);
  if (width * height > kBmpMaxPixels) {
    std::snprintf(text, sizeof text, "size %llu x %llu is larger than this reader takes",
                  (unsigned long long)width, (unsigned long long)height);
    error = text;
    return false;
  }
  // Masks: after a 40-byte header for bit fields, inside longer headers.
  size_t after = kBmpFileHeaderSize + info.headerSize;
  if (info.compression == kBmpBitFields) {
    if (info.headerSize >= 52) {
      for (int i = 0; i < 3; ++i) info.masks[i] = Le32(h + 40 + 4 * i);
    } else {
      if (b.size() - after < 12) {
        error = "bit-field masks cut short";
        return false;
      }
      for (int i = 0; i < 3; ++i) info.masks[i] = Le32(&b[after + size_t(4 * i)]);
      after += 12;
    }
  } else if (bpp == 16) {
    info.masks[0] = 0x7C00;
    info.masks[1] = 0x03E0;
    info.masks[2] = 0x001F;
  } else if (bpp == 32) {
    info.masks[0] = 0xFF0000;
    info.masks[1] = 0x00FF00;
    info.masks[2] = 0x0000FF;
  }
  std::vector<uint32_t> palette;
  if (bpp <= 8) {
    const uint32_t entries = info.paletteColours ? info.paletteColours : (1u << bpp);
    if (entries > 256 || entries > (b.size() - after) / 4) {
      std::snprintf(text, sizeof text, "palette of %u colours cut short or too large", entries);
      error = text;
      return false;
    }
    for (uint32_t i = 0; i < entries; ++i) {
      const uint8_t* e = &b[after + 4 * i];
      palette.push_back(uint32_t(e[2]) << 16 | uint32_t(e[1]) << 8 | e[0]);
    }
  }
  // Rows are padded to a multiple of 4 bytes: 3 pixels of 24 bits are 72 bits, and (72 + 31) / 32
  // * 4 gives 12 bytes for 9 bytes of colour.
  const uint64_t rowBytes = (width * bpp + 31) / 32 * 4;
  // The offset is compared first because the subtraction after it would wrap for an offset past
  // the end. Once this passes, the decode loop can address each stored row without further checks.
  if (info.dataOffset > b.size() || rowBytes * height > b.size() - info.dataOffset) {
    std::snprintf(text, sizeof text, "%llu rows of %llu bytes at %u run past the end of the %zu-byte file",
                  (unsigned long long)height, (unsigned long long)rowBytes, info.dataOffset, b.size());
    error = text;
    return false;
  }
  image.width = uint32_t(width);
  image.height = uint32_t(height);
  image.pixels.resize(size_t(width * height));
  for (uint64_t row = 0; row < height; ++row) {
    // Bottom-up data holds the last row first: with height 3, output row 0 comes from stored row
    // 2.
    const uint64_t stored = info.height < 0 ? row : height - 1 - row;
    const uint8_t* src = &b[size_t(info.dataOffset + stored * rowBytes)];
    uint32_t* dst = &image.pixels[size_t(row * width)];
    for (uint64_t x = 0; x < width; ++x) {
      uint32_t value = 0;
      switch (bpp) {
        case 1: case 4: case 8: {
          const uint64_t bit = x * bpp;
          // Pixels are packed from the high bits down. At 4 bits, pixel 3 starts at bit 12, so
          // byte 1 is shifted by 8 - 4 - 4 = 0 and its low half is the index.
          const uint32_t index = (src[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
          // A palette may be shorter than the depth allows, so an index beyond it becomes black
          // instead of reading past the vector.
          value = index < palette.size() ? palette[index] : 0;
          break;
        }
        case 16: {
          const uint32_t p = Le16(src + 2 * x);
          value = Channel(p, info.masks[0]) << 16 | Channel(p, info.masks[1]) << 8 | Channel(p, info.masks[2]);
          break;
        }
        case 24:
          value = uint32_t(src[3 * x + 2]) << 16 | uint32_t(src[3 * x + 1]) << 8 | src[3 * x];
          break;
        default: {
          const uint32_t p = Le32(src + 4 * x);
          value = Channel(p, info.masks[0]) << 16 | Channel(p, info.masks[1]) << 8 | Channel(p, info.masks[2]);
          break;
        }
      }
      dst[x] = value;
    }
  }
  return true;
}

// Whichever step fails, the message gets the path in front. If the file cannot be read, image
// keeps its previous contents, because only ReadBmp resets it.
bool ReadBmpFile(const std::string& path, BmpImage& image, std::string& error) {
  std::vector<uint8_t> bytes;
  std::string reason;
  if (!platform::ReadInputFile(path, bytes, &reason)) {
    error = path + ": " + reason;
    return false;
  }
  if (!ReadBmp(bytes, image, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

// Each refusal comes before out is cleared, so a false result leaves out unchanged. The top byte
// of a pixel is ignored at every depth.
bool WriteBmp(uint32_t width, uint32_t height, const std::vector<uint32_t>& pixels, int bitsPerPixel,
              std::vector<uint8_t>& out) {
  if (width == 0 || height == 0 || pixels.size() != size_t(width) * height) return false;
  if (bitsPerPixel != 8 && bitsPerPixel != 24 && bitsPerPixel != 32) return false;
  std::map<uint32_t, uint8_t> indices;
  std::vector<uint32_t> palette;
  if (bitsPerPixel == 8) {
    for (uint32_t p : pixels) {
      if (indices.count(p & 0xFFFFFF)) continue;
      // A 257th distinct colour would not fit a one-byte index. Colours are numbered in order of
      // first appearance, which keeps the map and the palette in step.
      if (palette.size() == 256) return false;
      indices[p & 0xFFFFFF] = uint8_t(palette.size());
      palette.push_back(p & 0xFFFFFF);
    }
  }
  const uint32_t rowBytes = (width * uint32_t(bitsPerPixel) + 31) / 32 * 4;
  const uint32_t offset = uint32_t(kBmpFileHeaderSize + kBmpInfoHeaderSize + palette.size() * 4);
  out.clear();
  out.push_back('B');
  out.push_back('M');
  Put32(out, offset + rowBytes * height);
  Put32(out, 0);
  Put32(out, offset);
  Put32(out, uint32_t(kBmpInfoHeaderSize));
  Put32(out, width);
  Put32(out, height);
  Put16(out, 1);
  Put16(out, uint16_t(bitsPerPixel));
  Put32(out, kBmpRgb);
  Put32(out, rowBytes * height);
  Put32(out, 2835);
  Put32(out, 2835);
  Put32(out, uint32_t(palette.size()));
  Put32(out, 0);
  // Written low byte first, a 0x00RRGGBB entry lands as blue, green, red, 0, the order in which
  // ReadBmp takes palette entries apart.
  for (uint32_t c : palette) Put32(out, c);
  for (uint32_t row = height; row-- > 0;) {
    const size_t start = out.size();
    for (uint32_t x = 0; x < width; ++x) {
      const uint32_t p = pixels[size_t(row) * width + x];
      if (bitsPerPixel == 8) {
        out.push_back(indices[p & 0xFFFFFF]);
      } else {
        out.push_back(uint8_t(p));
        out.push_back(uint8_t(p >> 8));
        out.push_back(uint8_t(p >> 16));
        if (bitsPerPixel == 32) out.push_back(0);
      }
    }
    out.resize(start + rowBytes, 0);
  }
  return true;
}
