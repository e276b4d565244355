// Three small numeric helpers of the game's global state.
#pragma once

#include <cstdint>

// Stores value count times from p on; returns value.
uint32_t FillDwords(uint32_t* p, int count, uint32_t value);
// Rounds to nearest (the program's rounding mode).
int FloatToInt(float value);
float SqrtFloat(float value);
