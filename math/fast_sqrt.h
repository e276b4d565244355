// Table-driven square root and reciprocal square root (about 11 bits of
// precision) for per-vertex lighting and fast normalisation.
#pragma once

#include <array>
#include <cstdint>

#include "math/vec.h"

// 4096 entries each: the index is the lowest exponent bit followed by the top
// 11 mantissa bits of the argument; an entry holds the top 16 mantissa bits
// of the result. Filled by a static initialiser before main runs.
extern std::array<uint16_t, 4096> SqrtMantissaTable;
extern std::array<uint16_t, 4096> RSqrtMantissaTable;

// Fills both tables; runs once at start-up (calling it again is harmless).
void InitFastSqrtTables();

// Square root of x >= 0 from the table; 0 gives 0.
float FastSqrt(float x);
// Reciprocal square root of x > 0 from the table; exact powers of four come
// out just below the true value (1 gives 0.99999237); 0 (either sign) gives 0.
float FastRSqrt(float x);
// a scaled by the table reciprocal square root of a.a; the zero vector gives
// the zero vector.
Vec3* Vec3NormalizedFast(Vec3* result, const Vec3& a);
