// Game textures for the drawing tests: a Texture whose device surface is
// made through the wrapper's DirectDraw object (the fake driver, or the real
// one the test installs), filled texel by texel.
#pragma once

#include "image/pixel_format.h"
#include "image/texture/texture.h"
#include "shell/directx/directdraw_surface.h"

#include <cstdint>
#include <cstring>
#include <memory>

// A game texture of size x size in the pixel format with that id, every
// texel `argb`, made through the wrapper's DirectDraw object.
inline std::unique_ptr<Texture> MakeGameTexture(uint32_t size, uint32_t formatId, uint32_t argb = 0xFFFFFFFFu,
                                                uint32_t (*texel)(uint32_t x, uint32_t y) = nullptr) {
  auto texture = std::make_unique<Texture>();
  Zentrik::CDirectDrawSurface& s = texture->surface;
  s.Initialize(size, size, PixelFormatFromId(formatId), Zentrik::kSurfaceTexture);
  if (!s.surface()) return texture;
  const PixelFormat& f = s.format;
  s.flags |= kImageLockWrite;
  s.Lock(0);
  for (uint32_t y = 0; y < size; ++y)
    for (uint32_t x = 0; x < size; ++x) {
      const uint32_t c = texel ? texel(x, y) : argb;
      // Channel by channel into the format's masks (8-bit channels scaled).
      auto channel = [](uint32_t value8, uint32_t mask) {
        if (!mask) return 0u;
        const int shift = __builtin_ctz(mask);
        const uint32_t max = mask >> shift;
        return ((value8 * max + 127) / 255) << shift;
      };
      const uint32_t pixel = channel(c >> 16 & 0xFF, f.redMask) | channel(c >> 8 & 0xFF, f.greenMask) |
                             channel(c & 0xFF, f.blueMask) | channel(c >> 24, f.alphaMask);
      std::memcpy(s.PixelAddress(static_cast<int32_t>(x), static_cast<int32_t>(y)), &pixel, s.BytesPerPixel());
    }
  s.ClearLockBits();
  s.Unlock();
  return texture;
}
