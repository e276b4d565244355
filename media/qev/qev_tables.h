// Fixed tables of the QEV picture code, built once for the whole program:
// zig-zag order, the example quantiser tables, the AAN scale factors and
// the three vector tables.
#pragma once

#include <array>
#include <cstdint>

struct QevVector {
  int16_t dx;
  int16_t dy;
};

struct QevSharedTables {
  std::array<uint8_t, 64> zigzag;           // zig-zag index -> natural index
  std::array<uint32_t, 64> maskBits;        // zig-zag index -> row bit | column bit
  std::array<int32_t, 64> aan;              // natural order
  std::array<int32_t, 64> luminance;        // example luminance quantisers, natural order
  std::array<int32_t, 64> chrominance;      // example chrominance quantisers, natural order
  std::array<QevVector, 4096> nearVectors;     // NearVectorTable
  std::array<QevVector, 4096> currentVectors;  // CurrentVectorTable
  std::array<QevVector, 4096> spiralVectors;   // SpiralVectorTable
};

// The tables; the first call builds them (thread-safe), later calls share them.
const QevSharedTables& QevInitSharedTables();

// The source column of a long-range copy: x - d8 + 128 brought back into the
// row by one frame width (the column wrap), for any width.
inline int32_t QevColumnWrap(int32_t e, int32_t width) {
  int32_t column = e + 128;
  if (column < 0) column += width;
  else if (column >= width) column -= width;
  return column;
}
