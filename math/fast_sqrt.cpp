// The fast square-root tables and their lookups. The tables are built from
// the correctly rounded float results so every lookup is reproducible.
#include "math/fast_sqrt.h"

#include <bit>
#include <cmath>

std::array<uint16_t, 4096> SqrtMantissaTable;
std::array<uint16_t, 4096> RSqrtMantissaTable;

namespace {

// The top 16 of the 23 mantissa bits of v rounded to float.
uint16_t Mantissa16(double v) {
  return static_cast<uint16_t>((std::bit_cast<uint32_t>(static_cast<float>(v)) >> 7) & 0xFFFFu);
}

struct FastMathTablesInit {
  FastMathTablesInit() { InitFastSqrtTables(); }
};
const FastMathTablesInit fastMathTablesInit;

uint32_t TableIndex(uint32_t bits) { return (bits >> 12) & 0xFFFu; }

}  // namespace

void InitFastSqrtTables() {
  for (uint32_t i = 0; i < 2048; ++i) {
    // 2 + i/1024 (even exponents) and 1 + i/2048 (odd exponents).
    const double even = std::bit_cast<float>(0x40000000u | i << 12);
    const double odd = std::bit_cast<float>(0x3F800000u | i << 12);
    SqrtMantissaTable[i] = Mantissa16(std::sqrt(even));
    SqrtMantissaTable[2048 + i] = Mantissa16(std::sqrt(odd));
    RSqrtMantissaTable[i] = Mantissa16(1.0 / std::sqrt(even));
    RSqrtMantissaTable[2048 + i] = Mantissa16(1.0 / std::sqrt(odd));
  }
  // The exact mantissa of 1/sqrt(1) is 0, which would halve the result of
  // every exact power of four; the largest mantissa keeps it just below.
  RSqrtMantissaTable[2048] = 0xFFFF;
}

float FastSqrt(float x) {
  if (x == 0.0f) return 0.0f;
  const uint32_t b = std::bit_cast<uint32_t>(x);
  const uint32_t exponent = ((b + 0x3F800000u) >> 1) & 0x7F800000u;
  return std::bit_cast<float>(exponent | static_cast<uint32_t>(SqrtMantissaTable[TableIndex(b)]) << 7);
}

float FastRSqrt(float x) {
  // A zero-length normal stays zero instead of turning huge.
  if (x == 0.0f) return 0.0f;
  const uint32_t b = std::bit_cast<uint32_t>(x);
  const uint32_t exponent = (0x5F000000u - (b >> 23) * 0x400000u) & 0xFF800000u;
  return std::bit_cast<float>(exponent | static_cast<uint32_t>(RSqrtMantissaTable[TableIndex(b)]) << 7);
}

Vec3* Vec3NormalizedFast(Vec3* result, const Vec3& a) {
  const float lengthSq = Vec3LengthSq(a);
  if (lengthSq == 0.0f) return Vec3Zero(result);
  return Vec3Scale(result, a, FastRSqrt(lengthSq));
}
