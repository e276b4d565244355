// The AI's draws from the game's one 15-bit random stream: r = rand / 32767
// lies in [0, 1] with 1 possible, and a whole number drawn from 0..n is
// r x n truncated (n itself only for the largest rand).
#pragma once

#include "platform/random.h"

inline float AiDraw() { return float(platform::Rand()) / float(platform::kRandMax); }
inline int AiWhole(int n) { return int(AiDraw() * float(n)); }
