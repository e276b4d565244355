// The game's own pseudo-random numbers: one global 15-bit stream
// (x = x * 214013 + 2531011, result (x >> 16) & 0x7FFF). The C library's
// rand is never used, so runs are the same on every system.
#pragma once

#include <cstdint>

namespace platform {

constexpr int kRandMax = 0x7FFF;

int Rand();
void SRand(uint32_t seed);
// The current state (for tests that need to restore it).
uint32_t RandState();

}  // namespace platform
