// Moving decoded movie frames into their target: the clipped copy at an
// origin, and the linear up-scalers from 640 pixels wide to 800 (5 for 4)
// and 1024 (8 for 5), rows likewise, for 555, 565 and 32-bit pixels.
#pragma once

#include <cstdint>

struct BlitRect {
  const void* source = nullptr;
  int32_t sourceWidth = 0;  // also the source row stride in pixels
  int32_t sourceHeight = 0;
  int32_t destinationPitch = 0;  // pixels per destination row
  int32_t sourceLeft = 0, sourceTop = 0;
  int32_t copyWidth = 0, copyHeight = 0;
  // Nothing is written outside this destination rectangle; the caller makes
  // it lie inside the destination memory.
  int32_t clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;
};

// The chosen part of the frame with its top-left pixel at (x, y).
void QevBlitClipped32(const BlitRect& rect, int32_t x, int32_t y, void* destination);
void QevBlitClipped16(const BlitRect& rect, int32_t x, int32_t y, void* destination);

enum class QevPixelLayout { k555, k565, k32 };

// Source rows of 640 pixels; `rows` is cut down to whole groups (4 rows for
// 800, 5 for 1024). Writes rows / 4 x 5 (or rows / 5 x 8) destination rows.
void QevUpscale800(QevPixelLayout layout, const void* source, void* destination, int32_t rows,
                   int32_t destinationPitch);
void QevUpscale1024(QevPixelLayout layout, const void* source, void* destination, int32_t rows,
                    int32_t destinationPitch);
// The fixed forms: always 480 source rows, 16-bit layouts.
void QevUpscale800Fixed(QevPixelLayout layout, const void* source, void* destination,
                        int32_t destinationPitch);
void QevUpscale1024Fixed(QevPixelLayout layout, const void* source, void* destination,
                         int32_t destinationPitch);
