// A small fixed generator for the benchmarks, so every run places and
// casts the same things (the game's own generator stays untouched).
#pragma once

#include <cstdint>

// xorshift32: the next value of `state`, never 0 from a state that is not.
inline uint32_t NextRandom(uint32_t& state) {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}

// A value from lo to hi (both included) in 65536 steps.
inline float Between(uint32_t& state, float lo, float hi) {
  return lo + (hi - lo) * float(NextRandom(state) & 0xFFFF) / 65535.0f;
}
