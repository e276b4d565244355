// A screen rectangle in pixels, in the field order the game keeps it.
#pragma once

#include <cstdint>

struct ScreenRect {
  int32_t top = 0;
  int32_t bottom = 0;
  int32_t right = 0;
  int32_t left = 0;
};
