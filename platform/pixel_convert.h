// Conversions between device pixel values and 8-bit RGBA, for uploads to
// the graphics card, CPU access to the back buffer and software blits.
#pragma once

#include "platform/display_formats.h"

#include <cstdint>

namespace platform {

struct Rgba8 {
  uint8_t r, g, b, a;
};

// Bytes per pixel of an uncompressed format (0 for compressed/palette < 8).
uint32_t BytesPerPixel(const DevicePixelFormat& format);
// Reads/writes one pixel value of 1 to 4 bytes (little-endian).
uint32_t ReadPixelValue(const uint8_t* p, uint32_t bytes);
void WritePixelValue(uint8_t* p, uint32_t bytes, uint32_t value);
// Expands a pixel value to RGBA (channels scaled to 0..255 with rounding;
// a format without alpha gives 255; luminance fills r, g and b).
Rgba8 PixelToRgba(const DevicePixelFormat& format, uint32_t value);
// Packs RGBA into the format (rounded to the nearest representable level).
uint32_t RgbaToPixel(const DevicePixelFormat& format, Rgba8 colour);

// Converts a rectangle of pixels to tightly packed RGBA rows.
void RowsToRgba(const DevicePixelFormat& format, const uint8_t* src, int32_t srcPitch,
                uint32_t width, uint32_t height, uint8_t* rgba);
void RgbaToRows(const DevicePixelFormat& format, const uint8_t* rgba, uint32_t width,
                uint32_t height, uint8_t* dst, int32_t dstPitch);

}  // namespace platform
