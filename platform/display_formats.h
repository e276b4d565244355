// The plain records the display services exchange: the device's own pixel
// format description, surface capability bits and surface descriptions.
// The bit values are the published DirectDraw ones.
#pragma once

#include <cstdint>

namespace platform {

// Pixel format flags (DDPF_*).
constexpr uint32_t DDPF_ALPHAPIXELS = 0x1;
constexpr uint32_t DDPF_ALPHA = 0x2;
constexpr uint32_t DDPF_FOURCC = 0x4;
constexpr uint32_t DDPF_PALETTEINDEXED4 = 0x8;
constexpr uint32_t DDPF_PALETTEINDEXEDTO8 = 0x10;
constexpr uint32_t DDPF_PALETTEINDEXED8 = 0x20;
constexpr uint32_t DDPF_RGB = 0x40;
constexpr uint32_t DDPF_ZBUFFER = 0x400;
constexpr uint32_t DDPF_PALETTEINDEXED1 = 0x800;
constexpr uint32_t DDPF_PALETTEINDEXED2 = 0x1000;
constexpr uint32_t DDPF_ZPIXELS = 0x2000;
constexpr uint32_t DDPF_STENCILBUFFER = 0x4000;
constexpr uint32_t DDPF_LUMINANCE = 0x20000;
constexpr uint32_t DDPF_BUMPLUMINANCE = 0x40000;
constexpr uint32_t DDPF_BUMPDUDV = 0x80000;

// A device pixel format: flags, FourCC, bit count and four mask words
// (red/luminance/z-bit-depth..., green/z, blue/stencil, alpha).
struct DevicePixelFormat {
  uint32_t size = 32;
  uint32_t flags = 0;
  uint32_t fourCC = 0;
  uint32_t bitCount = 0;
  uint32_t mask[4] = {0, 0, 0, 0};
  bool operator==(const DevicePixelFormat&) const = default;
};

// A z-buffer format of that depth and z mask.
inline DevicePixelFormat ZBufferFormat(uint32_t bits, uint32_t mask) {
  DevicePixelFormat f;
  f.flags = DDPF_ZBUFFER;
  f.bitCount = bits;
  f.mask[1] = mask;
  return f;
}

// Surface capabilities (DDSCAPS_*).
constexpr uint32_t DDSCAPS_BACKBUFFER = 0x4;
constexpr uint32_t DDSCAPS_COMPLEX = 0x8;
constexpr uint32_t DDSCAPS_FLIP = 0x10;
constexpr uint32_t DDSCAPS_OFFSCREENPLAIN = 0x40;
constexpr uint32_t DDSCAPS_PRIMARYSURFACE = 0x200;
constexpr uint32_t DDSCAPS_SYSTEMMEMORY = 0x800;
constexpr uint32_t DDSCAPS_TEXTURE = 0x1000;
constexpr uint32_t DDSCAPS_3DDEVICE = 0x2000;
constexpr uint32_t DDSCAPS_VIDEOMEMORY = 0x4000;
constexpr uint32_t DDSCAPS_ZBUFFER = 0x20000;
constexpr uint32_t DDSCAPS_MIPMAP = 0x400000;
constexpr uint32_t DDSCAPS_ALLOCONLOAD = 0x4000000;
constexpr uint32_t DDSCAPS_LOCALVIDMEM = 0x10000000;
constexpr uint32_t DDSCAPS_NONLOCALVIDMEM = 0x20000000;
// Second capability word (DDSCAPS2_*).
constexpr uint32_t DDSCAPS2_HINTDYNAMIC = 0x4;
constexpr uint32_t DDSCAPS2_HINTSTATIC = 0x8;
constexpr uint32_t DDSCAPS2_TEXTUREMANAGE = 0x10;
constexpr uint32_t DDSCAPS2_OPAQUE = 0x80;

struct SurfaceDesc {
  uint32_t width = 0;
  uint32_t height = 0;
  DevicePixelFormat format;     // bitCount 0: the display's own format
  uint32_t caps = 0;
  uint32_t caps2 = 0;
  uint32_t mipCount = 1;
  uint32_t textureStage = 0;
  uint32_t backBufferCount = 0;  // primary surfaces with a flip chain
  // Filled when read back: bytes per row, or for compressed formats the
  // byte size of the level (linearSize) with pitch 0.
  int32_t pitch = 0;
  uint32_t linearSize = 0;
};

// An exclusive rectangle: right and bottom are one past the last pixel.
struct Rect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
};

// Lock hints.
enum class LockAccess { ReadWrite, ReadOnly, WriteOnly };

// What a lock exposes.
struct LockedRect {
  void* pixels = nullptr;
  uint32_t width = 0;
  uint32_t height = 0;
  int32_t pitch = 0;         // bytes per row; 0 when linearSize is used
  uint32_t linearSize = 0;   // compressed levels
};

// Cooperative levels (DDSCL_*).
constexpr uint32_t DDSCL_FULLSCREEN = 0x1;
constexpr uint32_t DDSCL_ALLOWREBOOT = 0x2;
constexpr uint32_t DDSCL_NORMAL = 0x8;
constexpr uint32_t DDSCL_EXCLUSIVE = 0x10;

// Driver capabilities.
constexpr uint32_t DDCAPS2_PRIMARYGAMMA = 0x20000;
constexpr uint32_t DDCAPS2_CANRENDERWINDOWED = 0x80000;

}  // namespace platform
