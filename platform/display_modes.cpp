// The mode list a driver reports: every size the host offers, in the two
// colour depths the game and the launcher look for.
#include "platform/display_driver.h"

#include <algorithm>
#include <utility>

namespace platform {

// Any count other than 16 gives the 32-bit format, so 24 or 0 also comes back as 32. The alpha
// mask stays 0.
DevicePixelFormat RgbFormat(uint32_t bitCount) {
  DevicePixelFormat f;
  f.flags = DDPF_RGB;
  f.bitCount = bitCount;
  if (bitCount == 16) {
    f.mask[0] = 0xF800; f.mask[1] = 0x7E0; f.mask[2] = 0x1F;
  } else {
    f.bitCount = 32;
    f.mask[0] = 0xFF0000; f.mask[1] = 0xFF00; f.mask[2] = 0xFF;
  }
  return f;
}

namespace {
DevicePixelFormat TextureFormatOf(uint32_t bits, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  DevicePixelFormat f;
  // A nonzero alpha mask sets the alpha flag, which with the masks tells x1r5g5b5 from a1r5g5b5.
  f.flags = DDPF_RGB | (a ? DDPF_ALPHAPIXELS : 0);
  f.bitCount = bits;
  f.mask[0] = r; f.mask[1] = g; f.mask[2] = b; f.mask[3] = a;
  return f;
}
}  // namespace

const std::vector<DevicePixelFormat>& StandardTextureFormats() {
  // Built on the first call and kept until the program ends, so callers may hold the reference.
  static const std::vector<DevicePixelFormat> formats = {
      TextureFormatOf(16, 0xF800, 0x7E0, 0x1F, 0),       TextureFormatOf(16, 0x7C00, 0x3E0, 0x1F, 0),
      TextureFormatOf(16, 0x7C00, 0x3E0, 0x1F, 0x8000),  TextureFormatOf(16, 0xF00, 0xF0, 0xF, 0xF000),
      TextureFormatOf(32, 0xFF0000, 0xFF00, 0xFF, 0),    TextureFormatOf(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000)};
  return formats;
}

// Host depth and refresh rate are ignored, so modes that differ only in those collapse into one
// size. For 800 x 600, 0 x 0, 640 x 480 and 800 x 600 again, the result is 640 x 480 and 800 x 600
// in 16 bits, then both in 32.
std::vector<DisplayModeDesc> ExpandDisplayModes(const std::vector<DisplayMode>& hostModes) {
  std::vector<std::pair<int, int>> sizes;
  for (const DisplayMode& m : hostModes) {
    if (m.width <= 0 || m.height <= 0) continue;
    std::pair<int, int> s{m.width, m.height};
    if (std::find(sizes.begin(), sizes.end(), s) == sizes.end()) sizes.push_back(s);
  }
  if (sizes.empty()) sizes.push_back({640, 480});
  // Orders by width, then by height.
  std::sort(sizes.begin(), sizes.end());
  std::vector<DisplayModeDesc> out;
  for (uint32_t bits : {16u, 32u})
    for (auto [w, h] : sizes)
      out.push_back({static_cast<uint32_t>(w), static_cast<uint32_t>(h), RgbFormat(bits), 0});
  return out;
}

}  // namespace platform
