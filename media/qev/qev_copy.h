// Block copies of QEV pictures: a w x h piece taken from a source point of
// the previous or the current picture, with one of eight mirrorings and
// rotations. Pictures are linear arrays of `width` pixels per row, so a
// source run may pass a row's edge into the neighbouring row; it may not
// leave the picture.
#pragma once

#include "media/qev/qev_intra.h"

#include <cstddef>
#include <cstdint>

// QevBlockTransform: destination pixel (i, j) takes source pixel (si, sj).
enum QevBlockTransform : int32_t {
  kCopyPlain = 0,
  kMirrorLeftRight = 1,
  kMirrorTopBottom = 2,
  kRotate180 = 3,
  kAntiTranspose = 4,
  kRotateClockwise = 5,
  kRotateCounterClockwise = 6,
  kTranspose = 7,
};

struct QevPicture {
  void* pixels;
  int32_t width;
  int32_t height;
};

// Source pixel of destination pixel (i, j) of a w x h piece under `op`.
inline void QevTransformSource(int op, int w, int h, int i, int j, int& si, int& sj) {
  switch (op & 7) {
    case 0: si = i; sj = j; break;
    case 1: si = w - 1 - i; sj = j; break;
    case 2: si = i; sj = h - 1 - j; break;
    case 3: si = w - 1 - i; sj = h - 1 - j; break;
    case 4: si = h - 1 - j; sj = w - 1 - i; break;
    case 5: si = j; sj = w - 1 - i; break;
    case 6: si = h - 1 - j; sj = i; break;
    default: si = j; sj = i; break;
  }
}

// QevCopyPiece: copies the w x h piece whose top-left pixel is at linear
// index `destination` of `out` from the source point (linear index `source`)
// of `in` (which may be `out`). All source pixels are read before any is
// written, so a source that overlaps the destination reads the old pixels.
// Throws QevFrameError when the source rectangle leaves the picture.
template <typename Pixel>
void QevCopyPiece(const Pixel* in, Pixel* out, int32_t width, int32_t height, int64_t source,
                  int64_t destination, int w, int h, int op) {
  const int areaWidth = op < 4 ? w : h;
  const int areaHeight = op < 4 ? h : w;
  const int64_t total = int64_t(width) * height;
  const int64_t last = source + int64_t(areaHeight - 1) * width + areaWidth - 1;
  if (source < 0 || last >= total) throw QevFrameError{"a block copy reads outside the picture"};
  Pixel piece[64];
  if (op == 0) {
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) piece[j * w + i] = in[source + int64_t(j) * width + i];
  } else {
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) {
        int si, sj;
        QevTransformSource(op, w, h, i, j, si, sj);
        piece[j * w + i] = in[source + int64_t(sj) * width + si];
      }
  }
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) out[destination + int64_t(j) * width + i] = piece[j * w + i];
}
