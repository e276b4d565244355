// Converting 32-bit floating-point depth images into integer depth and
// z-buffer formats, including the logarithmic 16-bit depth form.
#include "image/blit.h"

#include "image/pixel_access.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// Truncation toward zero that stays defined for values out of range (they
// give 0) and NaN.
int64_t TruncateToInteger(double value) {
  if (!(value > -9.0e18 && value < 9.0e18)) return 0;
  return static_cast<int64_t>(value);
}

float ReadDepth(const uint8_t* p) {
  return std::bit_cast<float>(ReadPixelValue<4>(p));
}

// 5 bits of exponent (the highest set bit of v) above 11 bits of mantissa
// (the bits just below it).
uint16_t LogarithmicDepth(uint32_t v) {
  if (v == 0) return 0;
  const int e = 31 - std::countl_zero(v);
  const uint32_t mantissa = e >= 11 ? (v >> (e - 11)) : (v << (11 - e));
  return static_cast<uint16_t>((static_cast<uint32_t>(e) << 11) | (mantissa & 0x7FF));
}

}  // namespace

void BlitDepth(Image& destination, const Image& source) {
  const PixelFormat& from = source.format;
  const PixelFormat& to = destination.format;
  if (destination.pixels == nullptr || source.pixels == nullptr) return;
  const bool fromZ = from.flags & kPixelZBuffer;
  const bool toZ = to.flags & kPixelZBuffer;
  if (fromZ && toZ) return;
  if (from.bitCount != 32) return;
  const uint32_t width = std::min(source.width, destination.width);
  const uint32_t height = std::min(source.height, destination.height);

  enum { kLinear32, kLinear16, kLog16 } form;
  if (!fromZ && toZ) {
    if (to.bitCount == 32) {
      form = kLinear32;
    } else if (to.bitCount == 16) {
      form = kLinear16;
    } else {
      return;
    }
  } else if (to.bitCount == 16) {
    form = kLog16;
  } else {
    return;
  }

  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* in = source.Row(static_cast<int32_t>(y));
    uint8_t* out = destination.Row(static_cast<int32_t>(y));
    for (uint32_t x = 0; x < width; ++x, in += 4) {
      const double value = ReadDepth(in);
      switch (form) {
        case kLinear32:
          WritePixelValue<4>(out + x * 4,
                             static_cast<uint32_t>(TruncateToInteger(value * 2147483648.0)));
          break;
        case kLinear16:
          WritePixelValue<2>(out + x * 2, static_cast<uint32_t>(TruncateToInteger(value * 65535.0)));
          break;
        case kLog16:
          WritePixelValue<2>(out + x * 2, LogarithmicDepth(static_cast<uint32_t>(
                                              TruncateToInteger(value * 2147483648.0))));
          break;
      }
    }
  }
}
