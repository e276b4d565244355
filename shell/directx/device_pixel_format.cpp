/*
 * Translates pixel formats in both directions, one flag at a time, so a format with several flags
 * collects the fields of each. The two sides keep masks in different places: depth sits in
 * alphaMask here and mask[1] there, stencil in redMask and mask[2], luminance in blueMask and
 * mask[0]. A change to one function therefore needs its mirror in the other.
 */
#include "shell/directx/device_pixel_format.h"

namespace Zentrik {

using namespace platform;

platform::DevicePixelFormat PixelFormatToDevice(const PixelFormat& f) {
  DevicePixelFormat d;
  d.size = 32;
  if (f.flags & kPixelCompressed) {
    d.flags |= DDPF_FOURCC;
    d.fourCC = f.fourCC;
  }
  if (f.flags & kPixelRgb) {
    d.flags |= DDPF_RGB;
    d.bitCount = f.bitCount;
    d.mask[0] = f.redMask;
    d.mask[1] = f.greenMask;
    d.mask[2] = f.blueMask;
  }
  if (f.flags & kPixelLuminance) {
    d.flags |= DDPF_LUMINANCE;
    d.bitCount = f.bitCount;
    d.mask[0] = f.blueMask;
  }
  if (f.flags & kPixelAlpha) {
    d.flags |= DDPF_ALPHAPIXELS;
    d.mask[3] = f.alphaMask;
  }
  if (f.flags & kPixelDepth) {
    d.flags |= DDPF_ZBUFFER;
    d.mask[1] = f.alphaMask;
    // Replaces any bit count set by an earlier branch.
    d.bitCount = MaskBitWidth(f.alphaMask);
  }
  if (f.flags & kPixelStencil) {
    d.flags |= DDPF_STENCILBUFFER;
    d.mask[2] = f.redMask;
    d.mask[0] = MaskBitWidth(f.redMask);
  }
  // The four listed depths combine 0x40 with one bit of their own; any other depth gets 0x40
  // alone.
  if (f.flags & kPixelPalette) {
    switch (f.bitCount) {
      case 1: d.flags |= 0x840; break;
      case 2: d.flags |= 0x1040; break;
      case 4: d.flags |= 0x48; break;
      case 8: d.flags |= 0x60; break;
      default: d.flags |= 0x40; break;
    }
    d.bitCount = f.bitCount;
  }
  return d;
}

PixelFormat PixelFormatFromDevice(const platform::DevicePixelFormat& d) {
  PixelFormat f;
  f.bitCount = d.bitCount;
  if (d.flags & DDPF_FOURCC) {
    f.flags = kPixelCompressed;
    f.fourCC = d.fourCC;
  }
  constexpr uint32_t kPaletteFlags = DDPF_PALETTEINDEXED4 | DDPF_PALETTEINDEXEDTO8 | DDPF_PALETTEINDEXED8 |
                                     DDPF_PALETTEINDEXED1 | DDPF_PALETTEINDEXED2;
  // Has to come before the RGB test: the early return keeps a palette format that also carries
  // DDPF_RGB from being marked kPixelRgb.
  if (d.flags & kPaletteFlags) {
    f.flags |= kPixelPalette;
    f.redMask = f.greenMask = f.blueMask = f.alphaMask = 0;
    return f;
  }
  if (d.flags & DDPF_RGB) {
    f.flags |= kPixelRgb;
    f.redMask = d.mask[0];
    f.greenMask = d.mask[1];
    f.blueMask = d.mask[2];
  }
  if (d.flags & DDPF_LUMINANCE) {
    f.flags |= kPixelLuminance;
    f.blueMask = d.mask[0];
  }
  if (d.flags & DDPF_BUMPDUDV) f.flags |= kPixelBumpDuDv;
  if (d.flags & DDPF_BUMPLUMINANCE) f.flags |= kPixelBumpLuminance;
  if (d.flags & (DDPF_ALPHAPIXELS | DDPF_ALPHA)) {
    f.flags |= kPixelAlpha;
    f.alphaMask = d.mask[3];
  }
  if (d.flags & DDPF_STENCILBUFFER) {
    f.flags |= kPixelStencil;
    f.redMask = d.mask[2];
  }
  if (d.flags & DDPF_ZBUFFER) {
    f.flags |= kPixelDepth;
    f.alphaMask = d.mask[1];
  }
  if (d.flags & DDPF_ZPIXELS) {
    f.flags |= kPixelDepth;
    // Shifting a 32-bit value by 32 is undefined, hence the separate case; 16 bits give 0xFFFF.
    f.alphaMask = d.bitCount >= 32 ? 0xFFFFFFFFu : ((1u << d.bitCount) - 1u);
  }
  return f;
}

}  // namespace Zentrik
