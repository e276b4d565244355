// The "TextMap" textures of the text boxes; see text_map.h.
#include "hud/text_map.h"

#include "image/texture/texture_formats.h"
#include "shell/directx/directdraw_surface.h"

#include <bit>

using namespace Zentrik;

namespace {

constexpr uint32_t kTextMapFlags = 0xA011;
constexpr int kTextMapAlphaReference = 20;
static_assert(kTextMapOptions == (kSurfaceTexture | kSurfaceManaged));

// One channel of 0..255 into a mask of the format (its top bits).
uint32_t PackChannel(uint32_t value, uint32_t mask) {
  // A format without this channel has a zero mask. Returning here also keeps the shift below from
  // being 32, the full width of the type.
  if (!mask) return 0;
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  // Narrow channels lose their low bits: 200 into the 5-bit mask 0xF800 gives 200 >> 3 = 25, which
  // shifted by 11 is 0xC800.
  return ((bits >= 8 ? value << (bits - 8) : value >> (8 - bits)) << shift) & mask;
}

}  // namespace

void CopyIntoTexture(const std::vector<uint32_t>& work, int width, int height, Texture& texture) {
  CDirectDrawSurface& s = texture.surface;
  if (!s.surface()) return;  // no display device
  s.flags |= kImageLockWrite;
  s.Lock(0);
  const PixelFormat& f = s.format;
  const uint32_t bytes = f.BytesPerPixel();
  // Both loops end at the smaller of picture and surface, so no pixel is written outside either;
  // surface pixels beyond the picture keep what they held.
  for (int y = 0; y < height && y < int(s.height); ++y) {
    uint8_t* row = s.Row(y);
    for (int x = 0; x < width && x < int(s.width); ++x) {
      const uint32_t p = work[size_t(y) * size_t(width) + size_t(x)];
      const uint32_t v = PackChannel((p >> 16) & 0xFF, f.redMask) | PackChannel((p >> 8) & 0xFF, f.greenMask) |
                         PackChannel(p & 0xFF, f.blueMask) | PackChannel(p >> 24, f.alphaMask);
      // Lowest byte first, so one loop serves pixel sizes up to 4 bytes; 0xC800 in a 2-byte format
      // goes out as 00, then C8.
      for (uint32_t b = 0; b < bytes; ++b) row[size_t(x) * bytes + b] = uint8_t(v >> (8 * b));
    }
  }
  s.ClearLockBits();
  s.Unlock();
}

void SetUpTextMapMaterial(Material& m, Texture* texture) {
  m.Init();
  m.name = "TextMap";
  m.diffuse = Vec4{1.0f, 1.0f, 1.0f, 1.0f};
  m.flags = kTextMapFlags;
  m.alphaReference = kTextMapAlphaReference;
  m.texture = texture;
}
