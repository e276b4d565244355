// The model's two approximations.
#include "render/kernels/amd3dnow_model.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace amd3dnow {
namespace {

// v (normal, finite) rounded to `bits` significant bits, halves away from
// zero, whatever the rounding mode: on the bit pattern, where a carry out
// of the mantissa steps the exponent.
double KeepBits(double v, int bits) {
  const int dropped = 53 - bits;
  uint64_t pattern = std::bit_cast<uint64_t>(v);
  pattern += uint64_t{1} << (dropped - 1);
  pattern &= ~((uint64_t{1} << dropped) - 1);
  return std::bit_cast<double>(pattern);
}

}  // namespace

float Reciprocal(float a) {
  a = Held(a);
  if (a == 0.0f) return std::copysign(kLargest, a);
  return Held(static_cast<float>(KeepBits(1.0 / static_cast<double>(a), kReciprocalBits)));
}

float ReciprocalSqrt(float a) {
  a = Held(a);
  if (a == 0.0f) return std::copysign(kLargest, a);
  const double r = 1.0 / std::sqrt(std::fabs(static_cast<double>(a)));
  return Held(std::copysign(static_cast<float>(KeepBits(r, kReciprocalSqrtBits)), a));
}

}  // namespace amd3dnow
