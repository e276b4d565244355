// Intra block decoding: tables, coefficient code, inverse DCT, colour.
#include "media/qev/qev_intra.h"

#include "media/qev/qev_tables.h"

#include <algorithm>
#include <cstring>

// Turns coefficient nibbles into 8x8 blocks of pixels. The quality sets the quantiser tables,
// which must be ready before a block is read; each coefficient is dequantised as it is stored, and
// its row and column are noted in a mask. The inverse DCT uses that mask to skip lines that are
// still zero, and the colour conversion then takes the three planes to one of three pixel formats.
void QevSetQuality(QevQuantTables& tables, int32_t quality) {
  const QevSharedTables& t = QevInitSharedTables();
  const int32_t q = quality <= 0 ? 1 : quality > 100 ? 100 : quality;
  // Quality 25 gives 200 percent of the base tables, 50 gives 100 and 75 gives 50. Quality 100
  // gives 0, so the lower clamp makes every step 8.
  const int32_t scale = q < 50 ? 5000 / q : 200 - 2 * q;
  for (int i = 0; i < 64; ++i) {
    const int32_t ql = std::clamp((t.luminance[i] * scale + 50) / 100, 8, 255);
    const int32_t qc = std::clamp((t.chrominance[i] * scale + 50) / 100, 8, 255);
    tables.scaled[0][i] = (ql * t.aan[i]) >> 13;
    tables.scaled[1][i] = (qc * t.aan[i]) >> 13;
  }
  for (int k = 0; k < 64; ++k) {
    // Stored in zig-zag order so that the writer can index by k directly; both chroma planes share
    // one table.
    tables.dequant[0][k] = tables.scaled[0][t.zigzag[k]];
    tables.dequant[1][k] = tables.dequant[2][k] = tables.scaled[1][t.zigzag[k]];
  }
}

namespace {

// Writes one value at zig-zag index k of a plane.
struct PlaneWriter {
  int32_t* plane;
  uint32_t* mask;
  const int32_t* dequant;
  const QevSharedTables& t;
  int k = 0;
  bool full = false;  // position 63 written: the plane ends after this command

  // May move k beyond 63 without complaint; only a later Put there throws.
  void Skip(int zeros) { k += zeros; }
  void Put(int32_t v) {
    if (k > 63 || full) throw QevFrameError{"coefficients run past the end of a block"};
    plane[t.zigzag[k]] = v * dequant[k];
    *mask |= t.maskBits[k];
    // A plane that reaches position 63 has no end command, so the next nibble already belongs to
    // the next plane.
    if (k == 63) full = true;
    ++k;
  }
};

// Masks its argument, so a caller can pass a whole nibble to get its low pair.
int32_t TwoBit(uint32_t code) {
  static constexpr int32_t kValues[4] = {1, 2, -2, -1};
  return kValues[code & 3];
}

// 0..7 stand for 1..8 and 8..15 for -8..-1; zero has no code because skips express it.
int32_t FourBit(uint32_t n) { return n < 8 ? int32_t(n) + 1 : int32_t(n) - 16; }

int32_t Literal(QevNibbleReader& r) {
  // Two statements fix the reading order, which operands of one expression would not. Nibbles 15
  // and 6 make 0xF6, or -10.
  const uint32_t hi = r.Next();
  const uint32_t lo = r.Next();
  return static_cast<int8_t>(static_cast<uint8_t>(hi << 4 | lo));
}

// With an odd count the low pair of the last nibble is read but ignored.
void TwoBitRun(QevNibbleReader& r, PlaneWriter& w, int count) {
  uint32_t nibble = 0;
  for (int i = 0; i < count; ++i) {
    if ((i & 1) == 0) {
      nibble = r.Next();
      w.Put(TwoBit(nibble >> 2));
    } else {
      w.Put(TwoBit(nibble));
    }
  }
}

void DecodePlane(QevNibbleReader& r, PlaneWriter& w) {
  // The first value is a literal even when it is zero, so position 0 is marked in every mask.
  w.Put(Literal(r));
  while (!w.full) {
    const uint32_t command = r.Next();
    switch (command) {
      case 0:
        return;
      case 1:
        w.Skip(5);
        break;
      case 14:
        w.Skip(1);
        break;
      case 2: case 3: case 4: case 5: case 6: case 7:
        // Command 5 skips (5 - 2) / 2 + 1 = 2 zeros and, being odd, puts -1.
        w.Skip(int(command - 2) / 2 + 1);
        w.Put(command & 1 ? -1 : 1);
        break;
      case 8: {
        const uint32_t a = r.Next();
        // An argument of 6 (binary 01 10) means 2 zeros, then 4 two-bit values in two nibbles.
        w.Skip(int((a >> 2) & 3) + 1);
        TwoBitRun(r, w, int(a & 3) + 2);
        break;
      }
      case 9: {
        const uint32_t a = r.Next();
        w.Skip(int((a >> 2) & 3) + 1);
        for (int i = 0; i <= int(a & 3); ++i) w.Put(FourBit(r.Next()));
        break;
      }
      case 10:
        TwoBitRun(r, w, 2);
        break;
      case 11: case 12: case 13:
        for (uint32_t i = 0; i < command - 10; ++i) w.Put(FourBit(r.Next()));
        break;
      case 15:
        w.Put(Literal(r));
        break;
    }
  }
}

// The one-dimensional transform of 8 values at a stride.
inline void Idct1d(int32_t* p, int stride) {
  // All eight inputs are loaded before any output is stored, which lets the transform work in
  // place. The 64-bit type keeps the products and sums below from overflowing.
  const int64_t x0 = p[0], x1 = p[stride], x2 = p[2 * stride], x3 = p[3 * stride];
  const int64_t x4 = p[4 * stride], x5 = p[5 * stride], x6 = p[6 * stride], x7 = p[7 * stride];
  const int64_t t10 = x0 + x4, t11 = x0 - x4, t13 = x2 + x6;
  const int64_t t12 = (((x2 - x6) * 3) >> 1) - t13;
  const int64_t e0 = t10 + t13, e3 = t10 - t13, e1 = t11 + t12, e2 = t11 - t12;
  const int64_t z13 = x5 + x3, z10 = x5 - x3, z11 = x1 + x7, z12 = x1 - x7;
  const int64_t t7 = z11 + z13;
  const int64_t r11 = ((z11 - z13) * 3) >> 1;
  const int64_t z5 = (z10 + z12) * 30;
  const int64_t r10 = (17 * z12 - z5) >> 4;
  const int64_t r12 = (z5 - 40 * z10) >> 4;
  const int64_t t6 = r12 - t7, t5 = r11 - t6, t4 = r10 + t5;
  p[0] = static_cast<int32_t>(e0 + t7);
  p[7 * stride] = static_cast<int32_t>(e0 - t7);
  p[stride] = static_cast<int32_t>(e1 + t6);
  p[6 * stride] = static_cast<int32_t>(e1 - t6);
  p[2 * stride] = static_cast<int32_t>(e2 + t5);
  p[5 * stride] = static_cast<int32_t>(e2 - t5);
  p[3 * stride] = static_cast<int32_t>(e3 - t4);
  p[4 * stride] = static_cast<int32_t>(e3 + t4);
}

void Rows(int32_t* plane, uint32_t rowsWritten) {
  for (int r = 0; r < 8; ++r) {
    // A row with no coefficient is all zero and would transform to zeros, so skipping it changes
    // nothing.
    if (rowsWritten & (1u << r)) Idct1d(plane + 8 * r, 1);
  }
}

void Columns(int32_t* plane, uint32_t columnsWritten) {
  for (int c = 0; c < 8; ++c) {
    if (columnsWritten & (1u << c)) Idct1d(plane + c, 8);
  }
}

}  // namespace

void QevDecodeCoefficients(QevNibbleReader& nibbles, const QevQuantTables& tables,
                           QevIntraPlanes& planes) {
  const QevSharedTables& t = QevInitSharedTables();
  // Needed because only coded positions are stored and the masks are built up by OR.
  std::memset(&planes, 0, sizeof planes);
  for (int p = 0; p < 3; ++p) {
    PlaneWriter w{planes.plane[p], &planes.mask[p], tables.dequant[p], t};
    DecodePlane(nibbles, w);
  }
}

void QevInverseDct(int32_t plane[64], uint32_t mask) {
  // Only position 0 was written. Both passes would just spread that value over the block, so it is
  // copied instead.
  if (mask == 0x101) {
    std::fill(plane, plane + 64, plane[0]);
    return;
  }
  const uint32_t rows = (mask >> 8) & 0xFF, columns = mask & 0xFF;
  // The masks are compared as signed bytes, not by how many bits they have: rows 0x81 count as
  // -127 and come before columns 0x03. The shifts round, so the other order can give slightly
  // different samples.
  if (static_cast<int8_t>(rows) < static_cast<int8_t>(columns)) {
    Rows(plane, rows);
    Columns(plane, 0xFF);  // after the row pass any column may hold values
  } else {
    Columns(plane, columns);
    Rows(plane, 0xFF);
  }
}

namespace {

// The colour conversion. All sums fit in 32 bits for any 32-bit input; T1
// and T2 are computed rather than looked up so the loop vectorises.
inline QevRgb Convert(int32_t yy, int32_t cb, int32_t cr) {
  const int32_t u = std::clamp(cb >> 4, -256, 511);
  const int32_t v = std::clamp(cr >> 4, -256, 511);
  const int32_t t1 = QevT1(v);
  const int32_t t2 = QevT2(u);
  // The planes hold 16 times the sample value, centred on zero. With yy = 0, cb = 0 and cr = 160,
  // v is 10 and t1 is 16, giving red 144, green 120 and blue 128.
  const int32_t base = (yy >> 4) + 128;
  return {std::clamp(base + t1, 0, 255), std::clamp(base - (t1 >> 1) - t2, 0, 255),
          std::clamp(base + (cb >> 3), 0, 255)};
}

// Converts the whole block locally, then copies it row by row; `out` needs room for 8 pixels in
// each of 8 rows.
template <typename Pixel, typename Pack>
void PutBlock(const QevIntraPlanes& p, Pixel* out, size_t stride, Pack pack) {
  Pixel block[64];
  for (int i = 0; i < 64; ++i) block[i] = pack(Convert(p.plane[0][i], p.plane[1][i], p.plane[2][i]));
  for (int row = 0; row < 8; ++row) std::memcpy(out + row * stride, block + row * 8, sizeof(Pixel) * 8);
}

}  // namespace

QevRgb QevConvertPixel(int32_t yy, int32_t cb, int32_t cr) {
  return Convert(yy, cb, cr);
}

// The packing caps green at 0xF0, so full green is stored as 30 of 31.
void QevPutBlock555(const QevIntraPlanes& p, uint16_t* out, size_t stride) {
  PutBlock(p, out, stride, [](const QevRgb& c) { return QevPack555(c); });
}

// Here the cap on green is 0xF8, so full green is stored as 62 of 63.
void QevPutBlock565(const QevIntraPlanes& p, uint16_t* out, size_t stride) {
  PutBlock(p, out, stride, [](const QevRgb& c) { return QevPack565(c); });
}

void QevPutBlock32(const QevIntraPlanes& p, uint32_t* out, size_t stride) {
  PutBlock(p, out, stride, [](const QevRgb& c) { return QevPack32(c); });
}

void QevDecodeIntraPlanes(QevNibbleReader& nibbles, const QevQuantTables& tables,
                          QevIntraPlanes& planes) {
  // Reads all three planes before transforming, filling the masks that the inverse DCT depends on.
  QevDecodeCoefficients(nibbles, tables, planes);
  for (int p = 0; p < 3; ++p) QevInverseDct(planes.plane[p], planes.mask[p]);
}
