// A portable model of the 3DNow! arithmetic. No processor made today runs
// 3DNow! instructions, so the 3DNow! kernels are written against this
// model instead: single precision rounded to nearest, operands and results
// without denormals (flushed to a signed zero) or infinities (held at the
// largest finite value, as the unit saturates), a reciprocal of about 14
// bits and a reciprocal square root of about 15 bits (the unit's first
// approximations, used without their refinement steps), and the unit's
// ordered comparisons (greater, greater or equal).
#pragma once

#include <bit>
#include <cstdint>

namespace amd3dnow {

inline constexpr float kLargest = 3.4028235e38f;
inline constexpr int kReciprocalBits = 14;
inline constexpr int kReciprocalSqrtBits = 15;

// A value as the unit holds it: denormals become a zero of their sign,
// infinities the largest finite value of their sign; NaN passes.
inline float Held(float a) {
  const uint32_t bits = std::bit_cast<uint32_t>(a);
  const uint32_t exponent = (bits >> 23) & 0xFF;
  if (exponent == 0) return std::bit_cast<float>(bits & 0x80000000u);
  if (exponent == 0xFF && (bits & 0x7FFFFF) == 0) return std::bit_cast<float>((bits & 0x80000000u) | 0x7F7FFFFFu);
  return a;
}

inline float Add(float a, float b) { return Held(Held(a) + Held(b)); }
inline float Sub(float a, float b) { return Held(Held(a) - Held(b)); }
inline float Mul(float a, float b) { return Held(Held(a) * Held(b)); }
// The comparisons the unit has (false for NaN).
inline bool Greater(float a, float b) { return Held(a) > Held(b); }
inline bool GreaterOrEqual(float a, float b) { return Held(a) >= Held(b); }

// 1 / a kept to 14 significant bits; a zero gives the largest value of its sign.
float Reciprocal(float a);
// 1 / sqrt(|a|) kept to 15 significant bits, with the sign of a; a zero
// gives the largest value of its sign.
float ReciprocalSqrt(float a);

}  // namespace amd3dnow
