// The per-pair conversion loops behind BlitConvert (internal to the image
// library).
#pragma once

#include "image/image.h"

#include <cstdint>

// Moves one channel from a source mask to a destination mask: the top bits
// of both are aligned, extra low bits are zero, dropped low bits are lost.
struct ChannelMove {
  uint32_t sourceMask = 0;
  uint32_t destinationMask = 0;
  int rightShift = 0;
  int leftShift = 0;

  static ChannelMove Between(uint32_t sourceMask, uint32_t destinationMask);
  uint32_t Apply(uint32_t pixel) const {
    return ((pixel & sourceMask) >> rightShift << leftShift) & destinationMask;
  }
};

// RGB to RGB for `width` x `height` pixels, each side 1 to 4 bytes per pixel.
// Returns false (and converts nothing) for other bit counts.
bool ConvertRgb(Image& destination, const Image& source, uint32_t width, uint32_t height,
                bool keyed, uint32_t key);

// 8-bit indices through a one-row palette of 16, 24 or 32 bits per entry
// into an RGB destination of 8 to 32 bits. An index beyond the palette's
// width gives 0. Returns false for other bit counts.
bool ConvertPalette(Image& destination, const Image& source, const Image& palette,
                    uint32_t width, uint32_t height, bool keyed, uint32_t key);
