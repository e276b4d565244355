// Three small numeric helpers of the game's global state.
#include "shell/numeric_helpers.h"

#include <cmath>

uint32_t FillDwords(uint32_t* p, int count, uint32_t value) {
  for (int i = 0; i < count; ++i) p[i] = value;
  return value;
}

int FloatToInt(float value) { return static_cast<int>(std::nearbyint(value)); }

float SqrtFloat(float value) { return std::sqrt(value); }
