// Mask-driven pixel conversions shared by both display backends.
#include "platform/pixel_convert.h"

#include <bit>

namespace platform {
namespace {

// `max` is the largest value the channel can hold, so 0 marks an absent channel, for which Expand
// and Reduce give 0.
struct Channel {
  uint32_t shift = 0, max = 0;
};

// Splits a mask into position and range: 0x07E0 has five zeros below its ones, so shift is 5, and
// the six ones give a max of 63.
Channel ChannelOf(uint32_t mask) {
  Channel c;
  // An empty mask has 32 trailing zeros, and shifting a 32-bit value by 32 is undefined.
  if (mask == 0) return c;
  c.shift = static_cast<uint32_t>(std::countr_zero(mask));
  uint32_t m = mask >> c.shift;
  // The full 32-bit mask is taken apart for the same reason: 1u << 32 is undefined.
  c.max = m == 0xFFFFFFFFu ? m : ((1u << std::countr_one(m)) - 1u);
  return c;
}

uint8_t Expand(uint32_t value, Channel c) {
  if (c.max == 0) return 0;
  uint64_t v = (value >> c.shift) & c.max;
  // Adding half of max rounds to the nearest level: 16 of 31 gives (4080 + 15) / 31 = 132.
  return static_cast<uint8_t>((v * 255u + c.max / 2) / c.max);
}

uint32_t Reduce(uint8_t value, Channel c) {
  if (c.max == 0) return 0;
  // The inverse of Expand: 132 with a max of 31 gives (4092 + 127) / 255 = 16 again. The product
  // needs 64 bits when the mask is wide.
  uint64_t v = (static_cast<uint64_t>(value) * c.max + 127u) / 255u;
  return static_cast<uint32_t>(v << c.shift);
}

// Both the flag and a mask are required; mask bits without the flag leave a pixel opaque.
bool HasAlpha(const DevicePixelFormat& f) { return (f.flags & (DDPF_ALPHAPIXELS | DDPF_ALPHA)) && f.mask[3]; }

}  // namespace

uint32_t BytesPerPixel(const DevicePixelFormat& format) {
  if (format.flags & DDPF_FOURCC) return 0;
  return format.bitCount / 8;
}

uint32_t ReadPixelValue(const uint8_t* p, uint32_t bytes) {
  uint32_t v = 0;
  for (uint32_t i = 0; i < bytes; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
  return v;
}

void WritePixelValue(uint8_t* p, uint32_t bytes, uint32_t value) {
  for (uint32_t i = 0; i < bytes; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}

Rgba8 PixelToRgba(const DevicePixelFormat& f, uint32_t value) {
  Rgba8 out{0, 0, 0, 255};
  if (f.flags & DDPF_LUMINANCE) {
    uint8_t l = Expand(value, ChannelOf(f.mask[0]));
    out = {l, l, l, 255};
  } else if (f.flags & DDPF_RGB) {
    out.r = Expand(value, ChannelOf(f.mask[0]));
    out.g = Expand(value, ChannelOf(f.mask[1]));
    out.b = Expand(value, ChannelOf(f.mask[2]));
  }
  if (HasAlpha(f)) out.a = Expand(value, ChannelOf(f.mask[3]));
  return out;
}

uint32_t RgbaToPixel(const DevicePixelFormat& f, Rgba8 c) {
  uint32_t v = 0;
  if (f.flags & DDPF_LUMINANCE) {
    // The weights add up to 256, so the shift by 8 divides by their sum and white stays 255.
    v |= Reduce(static_cast<uint8_t>((c.r * 77u + c.g * 150u + c.b * 29u) >> 8), ChannelOf(f.mask[0]));
  } else if (f.flags & DDPF_RGB) {
    v |= Reduce(c.r, ChannelOf(f.mask[0])) | Reduce(c.g, ChannelOf(f.mask[1])) |
         Reduce(c.b, ChannelOf(f.mask[2]));
  }
  if (HasAlpha(f)) v |= Reduce(c.a, ChannelOf(f.mask[3]));
  return v;
}

void RowsToRgba(const DevicePixelFormat& f, const uint8_t* src, int32_t srcPitch, uint32_t width,
                uint32_t height, uint8_t* rgba) {
  uint32_t bpp = BytesPerPixel(f);
  for (uint32_t y = 0; y < height; ++y) {
    // The signed offset lets a negative pitch step upwards through a bottom-up picture.
    const uint8_t* row = src + static_cast<intptr_t>(y) * srcPitch;
    for (uint32_t x = 0; x < width; ++x, rgba += 4) {
      Rgba8 c = PixelToRgba(f, ReadPixelValue(row + x * bpp, bpp));
      rgba[0] = c.r;
      rgba[1] = c.g;
      rgba[2] = c.b;
      rgba[3] = c.a;
    }
  }
}

void RgbaToRows(const DevicePixelFormat& f, const uint8_t* rgba, uint32_t width, uint32_t height,
                uint8_t* dst, int32_t dstPitch) {
  // `rgba` runs on from row to row without gaps, while `dst` moves by its pitch, so padding bytes
  // after each row are left untouched.
  uint32_t bpp = BytesPerPixel(f);
  for (uint32_t y = 0; y < height; ++y) {
    uint8_t* row = dst + static_cast<intptr_t>(y) * dstPitch;
    for (uint32_t x = 0; x < width; ++x, rgba += 4)
      WritePixelValue(row + x * bpp, bpp, RgbaToPixel(f, Rgba8{rgba[0], rgba[1], rgba[2], rgba[3]}));
  }
}

}  // namespace platform
