// Packed 0xAARRGGBB scene colours as RGBA floats.
#pragma once

#include "math/vec.h"

#include <cstdint>

// The float nearest 1/255.
inline constexpr float kColourByteScale = 0.003921569f;

inline Vec4 UnpackSceneColour(uint32_t argb) {
  return Vec4{float((argb >> 16) & 0xFF) * kColourByteScale, float((argb >> 8) & 0xFF) * kColourByteScale,
              float(argb & 0xFF) * kColourByteScale, float(argb >> 24) * kColourByteScale};
}
