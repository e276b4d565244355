// Packed and float colours.
#include "render/colour_convert.h"

#include <bit>

static_assert(std::bit_cast<uint32_t>(kByteToUnit) == 0x3B808081u);

namespace {

uint32_t PackChannel(float channel) {
  const float v = channel * 255.0f;
  // Truncation keeps (-1, 256) within 0..255; everything else (including a
  // value that is not a number) becomes 255.
  if (!(v > -1.0f && v < 256.0f)) return 255u;
  return static_cast<uint32_t>(static_cast<int32_t>(v));
}

}  // namespace

Vec4* ColorToFloat4(const Color32* packed, Vec4* out) {
  const uint32_t c = *packed;
  out->x = static_cast<float>((c >> 16) & 0xFF) * kByteToUnit;
  out->y = static_cast<float>((c >> 8) & 0xFF) * kByteToUnit;
  out->z = static_cast<float>(c & 0xFF) * kByteToUnit;
  out->w = static_cast<float>(c >> 24) * kByteToUnit;
  return out;
}

Color32* Float4ToColor32(Color32* out, const Vec4& colour) {
  *out = PackChannel(colour.w) << 24 | PackChannel(colour.x) << 16 | PackChannel(colour.y) << 8 |
         PackChannel(colour.z);
  return out;
}
