// A tiny RGB canvas for drawing the launcher's artwork at build time.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

struct Canvas {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> px;  // 0x00RRGGBB

  Canvas(int w, int h, uint32_t fill = 0) : width(w), height(h), px(size_t(w) * size_t(h), fill) {}
  uint32_t& At(int x, int y) { return px[size_t(y) * size_t(width) + size_t(x)]; }
  uint32_t Get(int x, int y) const { return px[size_t(y) * size_t(width) + size_t(x)]; }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  void Set(int x, int y, uint32_t c) {
    if (Inside(x, y)) At(x, y) = c;
  }
  // Blends colour c over the pixel with coverage a (0..1).
  void Blend(int x, int y, uint32_t c, double a) {
    if (!Inside(x, y) || a <= 0) return;
    a = std::min(a, 1.0);
    uint32_t p = At(x, y);
    auto ch = [&](int shift) {
      double v = double((p >> shift) & 0xFF) * (1 - a) + double((c >> shift) & 0xFF) * a;
      return uint32_t(std::lround(std::clamp(v, 0.0, 255.0))) << shift;
    };
    At(x, y) = ch(16) | ch(8) | ch(0);
  }
  // Copies a region of another canvas.
  void Paste(const Canvas& src, int x, int y) {
    for (int j = 0; j < src.height; ++j)
      for (int i = 0; i < src.width; ++i) Set(x + i, y + j, src.Get(i, j));
  }
  Canvas Crop(int x, int y, int w, int h) const {
    Canvas out(w, h);
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) out.At(i, j) = Inside(x + i, y + j) ? Get(x + i, y + j) : 0;
    return out;
  }
};

inline uint32_t Rgb(int r, int g, int b) {
  auto c = [](int v) { return uint32_t(std::clamp(v, 0, 255)); };
  return c(r) << 16 | c(g) << 8 | c(b);
}

inline uint32_t Scale(uint32_t c, double f) {
  return Rgb(int(std::lround(((c >> 16) & 0xFF) * f)), int(std::lround(((c >> 8) & 0xFF) * f)),
             int(std::lround((c & 0xFF) * f)));
}

// Coverage of a disc of radius r centred at (cx, cy) over the pixel (x, y),
// with a one-pixel soft edge.
inline double DiscCoverage(double cx, double cy, double r, int x, int y) {
  double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
  return std::clamp(r - d + 0.5, 0.0, 1.0);
}

// Inside test of a rounded rectangle [x0, x1) x [y0, y1) with corner radius r.
inline bool InRoundRect(double px, double py, double x0, double y0, double x1, double y1, double r) {
  if (px < x0 || px >= x1 || py < y0 || py >= y1) return false;
  double cx = std::clamp(px, x0 + r, x1 - r);
  double cy = std::clamp(py, y0 + r, y1 - r);
  return std::hypot(px - cx, py - cy) <= r;
}

// Pictures of the launcher, drawn by resgen_artwork.cpp and resgen_font.cpp.
struct NamedBitmap {
  int id;
  Canvas canvas;
};
std::vector<NamedBitmap> DrawLauncherBitmaps();
Canvas DrawFontSheet();
// Writes `text` with the font sheet's glyphs onto a canvas (additively).
void DrawFontText(Canvas& target, const Canvas& sheet, int x, int y, const char* text, double intensity);
