// Intra blocks of QEV pictures: quantiser tables from the frame's quality,
// the nibble coefficient code, the integer inverse DCT and the colour
// conversion into 15-, 16- and 32-bit pixels.
#pragma once

#include <cstddef>
#include <cstdint>

// A damaged frame: thrown inside the decoder, caught by QevDecoder_DecodeFrame.
struct QevFrameError {
  const char* reason;
};

struct QevQuantTables {
  int32_t scaled[2][64];   // luminance, chrominance: natural order
  int32_t dequant[3][64];  // per plane (Y, Cb, Cr), zig-zag order
};

// Quality 1..100; larger counts as 100, and 0 or less (no defined scale) as 1.
void QevSetQuality(QevQuantTables& tables, int32_t quality);

struct QevIntraPlanes {
  int32_t plane[3][64];  // Y, Cb, Cr in natural order
  uint32_t mask[3];      // bit 8 + row, bit column of every position written
};

// Coefficient nibbles of one frame, low nibble of each byte first, bounded
// by the end of the coefficient bytes.
class QevNibbleReader {
 public:
  // QevStartNibbles: the frame's coefficient bytes.
  void Start(const uint8_t* bytes, size_t size) {
    bytes_ = bytes;
    pos_ = 0;
    end_ = size * 2;
  }
  uint32_t Next() {
    if (pos_ >= end_) throw QevFrameError{"coefficient data ends inside an intra block"};
    const uint32_t b = bytes_[pos_ >> 1];
    const uint32_t n = (pos_ & 1) ? b >> 4 : b & 0x0F;
    ++pos_;
    return n;
  }
  size_t Position() const { return pos_; }

 private:
  const uint8_t* bytes_ = nullptr;
  size_t pos_ = 0;
  size_t end_ = 0;
};

// Reads the three planes of the next intra block (cleared first).
void QevDecodeCoefficients(QevNibbleReader& nibbles, const QevQuantTables& tables,
                           QevIntraPlanes& planes);
// In place; the result is 16 times the sample value.
void QevInverseDct(int32_t plane[64], uint32_t mask);

// The chroma terms of the colour conversion, for v and u in -256..511:
// T1(v) = trunc((16 v + 8) / 10), T2(u) = trunc(u / 3).
inline int32_t QevT1(int32_t v) { return (16 * v + 8) / 10; }
inline int32_t QevT2(int32_t u) { return u / 3; }

// One pixel's R, G, B (each 0..255) from transformed Y, Cb, Cr.
struct QevRgb {
  int32_t r, g, b;
};
QevRgb QevConvertPixel(int32_t y, int32_t cb, int32_t cr);

inline uint16_t QevPack555(const QevRgb& c) {
  const uint32_t g = static_cast<uint32_t>(c.g) & 0xF8;
  return static_cast<uint16_t>(((c.r & 0xF8) << 7) | ((g < 0xF0 ? g : 0xF0) << 2) |
                               ((c.b & 0xF8) >> 3));
}
inline uint16_t QevPack565(const QevRgb& c) {
  const uint32_t g = static_cast<uint32_t>(c.g) & 0xFC;
  return static_cast<uint16_t>(((c.r & 0xF8) << 8) | ((g < 0xF8 ? g : 0xF8) << 3) |
                               ((c.b & 0xF8) >> 3));
}
inline uint32_t QevPack32(const QevRgb& c) {
  return static_cast<uint32_t>(c.b) | static_cast<uint32_t>(c.g) << 8 |
         static_cast<uint32_t>(c.r) << 16;
}

// Transformed planes to pixels; `stride` is pixels per picture row.
void QevPutBlock555(const QevIntraPlanes& planes, uint16_t* out, size_t stride);
void QevPutBlock565(const QevIntraPlanes& planes, uint16_t* out, size_t stride);
void QevPutBlock32(const QevIntraPlanes& planes, uint32_t* out, size_t stride);

// QevIntraBlock without the output: decode and transform one block's planes.
void QevDecodeIntraPlanes(QevNibbleReader& nibbles, const QevQuantTables& tables,
                          QevIntraPlanes& planes);
