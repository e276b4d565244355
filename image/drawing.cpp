// Clearing, pixels, lines and the checkerboard.
#include "image/drawing.h"

#include "image/pixel_access.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Bytes per pixel of a format the routines draw into, else 0.
uint32_t DrawableBytes(const PixelFormat& format) {
  // The palette flag is tested first, so a format carrying both flags is judged as a palette
  // format. Callers treat 0 as a signal to draw nothing.
  const uint32_t bits = format.bitCount;
  if (format.flags & kPixelPalette) return (bits == 8 || bits == 16) ? bits / 8 : 0;
  if (format.flags & kPixelRgb) {
    return (bits == 8 || bits == 16 || bits == 24 || bits == 32) ? bits / 8 : 0;
  }
  return 0;
}

// The rectangle limited to the image.
ClipRect WithinImage(const Image& image, const ClipRect& clip) {
  // Rectangles that do not overlap give top > bottom or left > right. That result counts as empty:
  // Inside then accepts no point and the loops of FillRect do not run.
  const ClipRect whole = WholeImageRect(image);
  return ClipRect{std::max(clip.top, whole.top), std::min(clip.bottom, whole.bottom),
                  std::min(clip.right, whole.right), std::max(clip.left, whole.left)};
}

bool Inside(const ClipRect& clip, int32_t x, int32_t y) {
  return x >= clip.left && x <= clip.right && y >= clip.top && y <= clip.bottom;
}

// Checks nothing itself. The caller must have a non-null `pixels`, a non-zero byte count and a
// position already inside the image.
void PutPixel(Image& image, uint32_t bytes, int32_t x, int32_t y, uint32_t pixel) {
  WritePixelBytes(image.PixelAddress(x, y), bytes, pixel);
}

}  // namespace

// Bounds are inclusive, so a side of 0 gives an upper bound of -1, which the routines here take as
// empty.
ClipRect WholeImageRect(const Image& image) {
  return ClipRect{0, static_cast<int32_t>(image.height) - 1, static_cast<int32_t>(image.width) - 1,
                  0};
}

void ClearImage(Image& image, const uint32_t& colour) {
  // A pitch equal to the width means the rows run top-down without gaps, so a single memset covers
  // the picture. Padded or bottom-up images go through FillRect row by row.
  if (colour == 0 && image.pitch == static_cast<int32_t>(image.width) &&
      DrawableBytes(image.format) != 0) {
    ScopedImageLock lock(image, kImageLockWrite);
    if (image.pixels != nullptr) {
      std::memset(image.pixels, 0,
                  static_cast<std::size_t>(image.width) * image.height * image.BytesPerPixel());
    }
    return;
  }
  FillRect(image, WholeImageRect(image), image.format.PackRGB(colour));
}

void FillRect(Image& image, const ClipRect& rect, uint32_t pixel) {
  const uint32_t bytes = DrawableBytes(image.format);
  if (bytes == 0) return;
  ScopedImageLock lock(image, kImageLockWrite);
  // Tested after the lock is taken, because `pixels` need only be valid while the image is locked.
  if (image.pixels == nullptr) return;
  const ClipRect area = WithinImage(image, rect);
  for (int32_t y = area.top; y <= area.bottom; ++y) {
    for (int32_t x = area.left; x <= area.right; ++x) PutPixel(image, bytes, x, y, pixel);
  }
}

void DrawPixelClipped(Image& image, const PixelPoint& point, const ClipRect& clip,
                      const uint32_t& colour) {
  const uint32_t bytes = DrawableBytes(image.format);
  if (bytes == 0 || image.pixels == nullptr) return;
  if (!Inside(WithinImage(image, clip), point.x, point.y)) return;
  PutPixel(image, bytes, point.x, point.y, image.format.PackRGB(colour));
}

void DrawPixel(Image& image, const PixelPoint& point, const uint32_t& colour) {
  DrawPixelClipped(image, point, WholeImageRect(image), colour);
}

namespace {

// One bit for each edge the point lies beyond, 0 when it is inside. With bounds 0 to 9 both ways,
// (12, -3) gives 1 | 4 = 5. Two points sharing a bit are both beyond the same edge.
int Outcode(const ClipRect& clip, int32_t x, int32_t y) {
  int code = 0;
  if (x > clip.right) code |= 1;
  if (x < clip.left) code |= 2;
  if (y < clip.top) code |= 4;
  if (y > clip.bottom) code |= 8;
  return code;
}

// Rounds a crossing by adding 0.5 and truncating toward zero; values far
// outside any image are held where the conversion stays defined.
int32_t RoundCrossing(float value) {
  const float v = value + 0.5f;
  // Written as a negated range so that NaN, which fails every comparison, also ends here and gives
  // -1000000000. In range, 2.6 becomes 3 and -0.7 becomes 0.
  if (!(v > -1.0e9f && v < 1.0e9f)) return v > 0 ? 1000000000 : -1000000000;
  return static_cast<int32_t>(v);
}

// Moves (x, y) onto the edge of the rectangle it lies beyond, along the line
// to (otherX, otherY). False when no crossing lies on the rectangle.
bool MoveOntoRect(const ClipRect& clip, int32_t& x, int32_t& y, int32_t otherX, int32_t otherY) {
  const float dx = static_cast<float>(x - otherX);
  const float dy = static_cast<float>(y - otherY);
  bool haveVertical = false;
  int32_t verticalX = 0, verticalY = 0;
  // A point can be beyond two edges at once, so the side crossing is only remembered while the top
  // or bottom edge is tried. With bounds 0 to 9, moving (20, 10) towards (0, 0) crosses x = 9 at
  // 4.5, rounded to 5. The crossing of y = 9 is at x = 18, off the rectangle, so (9, 5) is the
  // result.
  if ((x > clip.right || x < clip.left) && dx != 0.0f) {
    const int32_t edge = x > clip.right ? clip.right : clip.left;
    const int32_t crossY =
        RoundCrossing(static_cast<float>(otherY) + dy / dx * static_cast<float>(edge - otherX));
    if (crossY >= clip.top && crossY <= clip.bottom) {
      haveVertical = true;
      verticalX = edge;
      verticalY = crossY;
    }
  }
  if ((y > clip.bottom || y < clip.top) && dy != 0.0f) {
    const int32_t edge = y > clip.bottom ? clip.bottom : clip.top;
    const int32_t crossX =
        RoundCrossing(static_cast<float>(otherX) + dx / dy * static_cast<float>(edge - otherY));
    if (crossX >= clip.left && crossX <= clip.right) {
      x = crossX;
      y = edge;
      return true;
    }
  }
  if (haveVertical) {
    x = verticalX;
    y = verticalY;
    return true;
  }
  return false;
}

}  // namespace

// The second end is moved first, and the first end is then moved along the line to that new
// position. The second end may already have changed when 0 is returned, so the coordinates are
// meaningful only after 1.
int ClipSegment(const ClipRect& clip, int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1) {
  const int code0 = Outcode(clip, x0, y0);
  const int code1 = Outcode(clip, x1, y1);
  if (code0 == 0 && code1 == 0) return 1;
  // A shared bit puts the whole segment beyond one edge, so no crossing needs computing.
  if (code0 & code1) return 0;
  if (code1 != 0 && !MoveOntoRect(clip, x1, y1, x0, y0)) return 0;
  if (code0 == 0) return 1;
  return MoveOntoRect(clip, x0, y0, x1, y1) ? 1 : 0;
}

void DrawLine(Image& image, const PixelPoint& from, const PixelPoint& to, const ClipRect& clip,
              const uint32_t& colour) {
  const uint32_t bytes = DrawableBytes(image.format);
  if (bytes == 0 || image.pixels == nullptr) return;
  const ClipRect area = WithinImage(image, clip);
  // An empty area must stop here. ClipSegment could still move ends onto its reversed edges, which
  // may lie outside the image, and PutPixel does not check.
  if (area.left > area.right || area.top > area.bottom) return;
  int32_t x0 = from.x, y0 = from.y, x1 = to.x, y1 = to.y;
  if (!ClipSegment(area, x0, y0, x1, y1)) return;
  const uint32_t pixel = image.format.PackRGB(colour);
  const int32_t adx = std::abs(x1 - x0);
  const int32_t ady = std::abs(y1 - y0);
  // The loop runs along the longer axis so that the line has no gaps. The ends are swapped to make
  // that axis ascend.
  if (adx < ady) {
    if (y0 > y1) {
      std::swap(x0, x1);
      std::swap(y0, y1);
    }
    const int32_t step = x1 > x0 ? 1 : -1;
    int32_t e = 2 * adx - ady;
    for (int32_t x = x0, y = y0; y <= y1; ++y) {
      PutPixel(image, bytes, x, y, pixel);
      if (e < 0) {
        e += 2 * adx;
      } else {
        x += step;
        e += 2 * (adx - ady);
      }
    }
  } else {
    if (x0 > x1) {
      std::swap(x0, x1);
      std::swap(y0, y1);
    }
    const int32_t step = y1 > y0 ? 1 : -1;
    // The sign of `e` decides whether the shorter axis moves after a pixel. From (0, 0) to (5, 2)
    // it starts at -1 and goes 3, -3, 1, -5, -1, which draws y = 0, 0, 1, 1, 2, 2. For a
    // horizontal line longer than one pixel it stays negative, so the step of -1 is never taken.
    int32_t e = 2 * ady - adx;
    for (int32_t x = x0, y = y0; x <= x1; ++x) {
      PutPixel(image, bytes, x, y, pixel);
      if (e < 0) {
        e += 2 * ady;
      } else {
        y += step;
        e += 2 * (ady - adx);
      }
    }
  }
}

void DrawCheckerboard(Image& image, int32_t size) {
  // Also keeps the divisions below from dividing by zero.
  if (size < 1) return;
  for (int32_t j = 0; j < static_cast<int32_t>(image.height); ++j) {
    for (int32_t i = 0; i < static_cast<int32_t>(image.width); ++i) {
      // Cell column and cell row are added and the parity picks the colour. With size 2, pixel (2,
      // 0) is in cell 1 + 0 and black, while (2, 2) is in cell 1 + 1 and white.
      const uint32_t colour = ((j / size + i / size) & 1) ? 0xFF000000u : 0xFFFFFFFFu;
      DrawPixel(image, PixelPoint{i, j}, colour);
    }
  }
}
