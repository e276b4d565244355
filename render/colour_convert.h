// The two colour conversions of the renderer: packed 0xAARRGGBB (`Color32`,
// the form vertices carry) to float RGBA in 0..1 (`Vec4`, the form materials
// and the clipper's interpolation use) and back. Round trips keep every
// 8-bit channel value.
#pragma once

#include "math/vec.h"

// Each byte times the float nearest 1/255 (0.003921569, bit pattern
// 0x3B808081): r from bits 16-23, g 8-15, b 0-7, a 24-31. Returns out.
Vec4* ColorToFloat4(const Color32* packed, Vec4* out);
// Each channel times 255, truncated toward zero; a result outside 0..255
// (above 1.0, or -1/255 and below) packs as 255. Returns out.
Color32* Float4ToColor32(Color32* out, const Vec4& colour);

inline constexpr float kByteToUnit = 0.003921569f;
