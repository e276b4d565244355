// Builds the shared QEV tables once.
#include "media/qev/qev_tables.h"

#include <cmath>

namespace {

// Builds a single immutable table set on the first request and hands the same object to later
// callers. The quantiser and zig-zag constants are copied in, while the mask, scale and vector
// tables are computed from their indices.
constexpr uint8_t kZigzag[64] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

constexpr int32_t kLuminance[64] = {
    16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
    14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
    18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
    49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};

constexpr int32_t kChrominance[64] = {
    17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99,
    24, 26, 56, 99, 99, 99, 99, 99, 47, 66, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

QevSharedTables Build() {
  QevSharedTables t{};
  for (int k = 0; k < 64; ++k) {
    t.zigzag[k] = kZigzag[k];
    const int natural = kZigzag[k];
    // Bits 8 to 15 mark the row and bits 0 to 7 the column. Zig-zag index 2 is natural index 8,
    // row 1 and column 0, giving 0x201.
    t.maskBits[k] = (1u << (8 + natural / 8)) | (1u << (natural % 8));
    t.luminance[k] = kLuminance[k];
    t.chrominance[k] = kChrominance[k];
  }
  const double pi = std::acos(-1.0);
  auto s = [&](int k) { return k == 0 ? 1.0 : std::sqrt(2.0) * std::cos(k * pi / 16.0); };
  for (int u = 0; u < 8; ++u)
    for (int v = 0; v < 8; ++v)
      t.aan[u * 8 + v] = static_cast<int32_t>(std::lround(16384.0 * s(u) * s(v)));
  for (int c = 0; c < 4096; ++c) {
    // Code 2015 is the zero vector here, since 2015 % 64 and 2015 / 64 are both 31; in
    // currentVectors it is 831.
    t.nearVectors[c] = {static_cast<int16_t>(31 - c % 64), static_cast<int16_t>(31 - c / 64)};
    t.currentVectors[c] = {static_cast<int16_t>(63 - c % 128), static_cast<int16_t>(6 - c / 128)};
  }
  // The square spiral, filled from the outermost ring inward.
  int index = 4095, x = 32, y = 32;
  auto store = [&](int stepX, int stepY) {
    t.spiralVectors[index--] = {static_cast<int16_t>(x), static_cast<int16_t>(y)};
    x += stepX;
    y += stepY;
  };
  // Each ring stores 4 * side vectors and ends on its starting corner, so the diagonal step enters
  // the next ring. The sides 63, 61, ... 1 add up to 4096 entries, which leaves (1, 0) at index 0.
  for (int side = 63; side >= 1; side -= 2) {
    for (int i = 0; i < side; ++i) store(-1, 0);
    for (int i = 0; i < side; ++i) store(0, -1);
    for (int i = 0; i < side; ++i) store(1, 0);
    for (int i = 0; i < side; ++i) store(0, 1);
    x -= 1;
    y -= 1;
  }
  return t;
}

}  // namespace

const QevSharedTables& QevInitSharedTables() {
  static const QevSharedTables tables = Build();
  return tables;
}
