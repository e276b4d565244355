// Clipped frame copy and the 800 / 1024 up-scalers.
#include "media/qev/qev_blit.h"

#include <cstring>
#include <vector>

namespace {

// Copies a chosen part of a frame into a target picture, and enlarges 640-pixel rows to 800 or
// 1024 by linear blending. The two clipped copies share Clipped and differ in pixel size. The
// scalers pass a tap table to Upscale, which loads pixels as 32-bit values, widens a group of rows
// into a scratch buffer, then blends those rows vertically into the destination. Strides count
// pixels, not bytes, and source and destination must not overlap.
template <typename Pixel>
void Clipped(const BlitRect& r, int32_t x, int32_t y, void* destination) {
  int64_t left = r.sourceLeft, top = r.sourceTop, w = r.copyWidth, h = r.copyHeight;
  int64_t dx = x, dy = y;
  if (w <= 0 || h <= 0) return;
  // Against the source.
  if (top < 0) h += top, dy -= top, top = 0;
  // The edges moved above must be settled first, since this test uses the new top and height.
  if (top + h > r.sourceHeight) h = r.sourceHeight - top;
  if (left < 0) w += left, dx -= left, left = 0;
  if (left + w > r.sourceWidth) w = r.sourceWidth - left;
  // Against the destination rectangle.
  if (dy < r.clipTop) h -= r.clipTop - dy, top += r.clipTop - dy, dy = r.clipTop;
  // Cutting the left side advances source and destination together. With x = -3, clipLeft 0, left
  // 0 and w 10, this leaves w 7, left 3 and dx 0.
  if (dx < r.clipLeft) w -= r.clipLeft - dx, left += r.clipLeft - dx, dx = r.clipLeft;
  if (dy + h > r.clipBottom) h = r.clipBottom - dy;
  if (dx + w > r.clipRight) w = r.clipRight - dx;
  // Clipping can drive a size below zero, and size_t(w) would turn that into a huge copy length.
  if (w <= 0 || h <= 0) return;
  const Pixel* src = static_cast<const Pixel*>(r.source) + top * r.sourceWidth + left;
  Pixel* dst = static_cast<Pixel*>(destination) + dy * r.destinationPitch + dx;
  for (int64_t row = 0; row < h; ++row)
    std::memcpy(dst + row * r.destinationPitch, src + row * r.sourceWidth, size_t(w) * sizeof(Pixel));
}

// Channel positions and widths of a layout.
struct Layout {
  int shift[3];
  uint32_t mask[3];
};

Layout LayoutOf(QevPixelLayout l) {
  switch (l) {
    case QevPixelLayout::k555: return {{10, 5, 0}, {31, 31, 31}};
    case QevPixelLayout::k565: return {{11, 5, 0}, {31, 63, 31}};
    default: return {{16, 8, 0}, {255, 255, 255}};
  }
}

// sum(weights[i] x channel of p[i]) >> shift, per channel.
template <int N>
uint32_t Blend(const Layout& l, const uint32_t (&p)[N], const int (&weight)[N], int shift) {
  // The weights must add up to 1 << shift, so the result fits its channel and cannot spill into
  // the next. The shift truncates: 10 and 21 weighted 1 and 3 in quarters give 73 >> 2 = 18.
  uint32_t out = 0;
  for (int c = 0; c < 3; ++c) {
    uint32_t sum = 0;
    for (int i = 0; i < N; ++i) sum += ((p[i] >> l.shift[c]) & l.mask[c]) * uint32_t(weight[i]);
    out |= ((sum >> shift) & l.mask[c]) << l.shift[c];
  }
  return out;
}

uint32_t Mix(const Layout& l, uint32_t a, int wa, uint32_t b, int wb, int shift) {
  const uint32_t p[2] = {a, b};
  const int w[2] = {wa, wb};
  return Blend<2>(l, p, w, shift);
}

// One output pattern: for each output of a group, the two inputs and weights.
struct Tap {
  // Output pixel = (a x wa + b x wb) >> shift, with a and b counted from the start of the input
  // group. Both stay inside the group even when a weight is 0, because both pixels are loaded
  // regardless.
  int a, wa, b, wb;
};
// 4 -> 5, in quarters.
constexpr Tap k800[5] = {{0, 4, 0, 0}, {0, 1, 1, 3}, {1, 2, 2, 2}, {2, 3, 3, 1}, {3, 4, 3, 0}};
// 5 -> 8, in eighths.
constexpr Tap k1024[8] = {{0, 8, 0, 0}, {0, 5, 1, 3}, {1, 8, 1, 0}, {1, 1, 2, 7},
                          {2, 7, 3, 1}, {3, 8, 3, 0}, {3, 3, 4, 5}, {4, 8, 4, 0}};

uint32_t Load(const void* base, size_t index, bool wide) {
  return wide ? static_cast<const uint32_t*>(base)[index] : static_cast<const uint16_t*>(base)[index];
}
void Store(void* base, size_t index, uint32_t v, bool wide) {
  if (wide) static_cast<uint32_t*>(base)[index] = v;
  else static_cast<uint16_t*>(base)[index] = uint16_t(v);
}

// Groups are independent, so leftover rows are dropped: 480 rows make 120 groups of 4 and 600
// output rows, or 96 groups of 5 and 768. The pitch must be at least kWidth, or output rows
// overwrite each other.
template <int In, int Out>
void Upscale(QevPixelLayout layout, const void* source, void* destination, int32_t rows,
             int32_t pitch, const Tap (&taps)[Out], int shift) {
  constexpr int kSourceWidth = 640;
  constexpr int kWidth = kSourceWidth / In * Out;
  const bool wide = layout == QevPixelLayout::k32;
  const Layout l = LayoutOf(layout);
  // Holds one group of widened rows, reused by the next group.
  std::vector<uint32_t> scratch(static_cast<size_t>(In) * kWidth);
  for (int32_t group = 0; group < rows / In; ++group) {
    for (int r = 0; r < In; ++r) {
      const size_t row = size_t(group * In + r) * kSourceWidth;
      for (int g = 0; g < kSourceWidth / In; ++g)
        for (int o = 0; o < Out; ++o) {
          const Tap& t = taps[o];
          scratch[size_t(r) * kWidth + g * Out + o] =
              Mix(l, Load(source, row + g * In + t.a, wide), t.wa,
                  Load(source, row + g * In + t.b, wide), t.wb, shift);
        }
    }
    // The same taps now select scratch rows instead of pixels, so blended values are truncated a
    // second time here.
    for (int o = 0; o < Out; ++o) {
      const Tap& t = taps[o];
      const size_t dstRow = (size_t(group) * Out + o) * size_t(pitch);
      for (int x = 0; x < kWidth; ++x)
        Store(destination, dstRow + x,
              Mix(l, scratch[size_t(t.a) * kWidth + x], t.wa, scratch[size_t(t.b) * kWidth + x],
                  t.wb, shift),
              wide);
    }
  }
}

}  // namespace

void QevBlitClipped32(const BlitRect& rect, int32_t x, int32_t y, void* destination) {
  Clipped<uint32_t>(rect, x, y, destination);
}

void QevBlitClipped16(const BlitRect& rect, int32_t x, int32_t y, void* destination) {
  Clipped<uint16_t>(rect, x, y, destination);
}

void QevUpscale800(QevPixelLayout layout, const void* source, void* destination, int32_t rows,
                   int32_t destinationPitch) {
  Upscale<4, 5>(layout, source, destination, rows, destinationPitch, k800, 2);
}

void QevUpscale1024(QevPixelLayout layout, const void* source, void* destination, int32_t rows,
                    int32_t destinationPitch) {
  Upscale<5, 8>(layout, source, destination, rows, destinationPitch, k1024, 3);
}

void QevUpscale800Fixed(QevPixelLayout layout, const void* source, void* destination,
                        int32_t destinationPitch) {
  QevUpscale800(layout, source, destination, 480, destinationPitch);
}

void QevUpscale1024Fixed(QevPixelLayout layout, const void* source, void* destination,
                         int32_t destinationPitch) {
  QevUpscale1024(layout, source, destination, 480, destinationPitch);
}
