// Software drawing straight into an image's pixels: clearing, pixels,
// clipped lines, text in the built-in bitmap font and a checkerboard.
// Colours are 0x00RRGGBB (the top byte is ignored), packed with
// PixelFormat::PackRGB; for a palette format the value is the index.
//
// ClearImage and FillRect lock the image themselves (when no lock bit is
// set); every other routine expects the caller to have locked it. Formats
// drawn into: palette formats of 8 and 16 bits and RGB formats of 8, 16, 24
// and 32 bits; on any other format nothing is drawn. Every write is kept
// inside the image, whatever rectangle the caller passes.
#pragma once

#include "image/image.h"

#include <cstdint>

struct PixelPoint {
  int32_t x = 0;
  int32_t y = 0;
};

// Inclusive bounds, in this order.
struct ClipRect {
  int32_t top = 0;
  int32_t bottom = 0;
  int32_t right = 0;
  int32_t left = 0;
};

// top 0, bottom height - 1, right width - 1, left 0.
ClipRect WholeImageRect(const Image& image);

void ClearImage(Image& image, const uint32_t& colour);
// Fills the rectangle (inclusive) with an already packed pixel value.
void FillRect(Image& image, const ClipRect& rect, uint32_t pixel);

void DrawPixelClipped(Image& image, const PixelPoint& point, const ClipRect& clip,
                      const uint32_t& colour);
void DrawPixel(Image& image, const PixelPoint& point, const uint32_t& colour);

// A zero-terminated text; each character takes a 10 x 16 cell, its glyph in
// columns x + 3 to x + 10. No background, no line breaks.
void DrawImageTextClipped(Image& image, const PixelPoint& point, const char* text,
                          const ClipRect& clip, const uint32_t& colour);
void DrawImageText(Image& image, const PixelPoint& point, const char* text,
                   const uint32_t& colour);

// Moves the end points of a segment onto the rectangle. 1 when some part is
// inside (the coordinates now lie inside), 0 when nothing is to be drawn.
int ClipSegment(const ClipRect& clip, int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1);

// A clipped line, both end points included.
void DrawLine(Image& image, const PixelPoint& from, const PixelPoint& to, const ClipRect& clip,
              const uint32_t& colour);

// Black and white squares of `size` pixels over the whole image, white at
// (0, 0). A size below 1 draws nothing.
void DrawCheckerboard(Image& image, int32_t size);
