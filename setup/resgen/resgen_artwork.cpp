// The launcher's pictures: the window body and its mask, and every state of
// every element, drawn procedurally. Element images are cut from the body
// with the element drawn in that state, so they blit cleanly over it.
#include "resgen_canvas.h"

#include <numbers>

namespace {

// Draws the whole window once with each element at rest, then makes every other state by redrawing
// one element over a copy of that picture and cropping its rectangle. The mask is drawn separately
// from the same geometry, with flat colours that identify the element under a pixel. LEDs and
// sliders take their positions from the tables that both passes share. The quit button, launch
// bar, switch and arrows repeat theirs as literals in the resting picture, the mask and the crops,
// so moving one means changing all three.
constexpr int kSize = 512;
constexpr uint32_t kKey = 0xFF00FE;
constexpr uint32_t kMaskBody = 0x303030;
constexpr uint32_t kGlow = 0x46D2FF;

// The shape is the union of a rounded rectangle and a disc of radius 40 around (256, 40), which
// rises above the rectangle's top edge at 36 and reaches y = 0. Body and mask both sample it at
// pixel centres, so their outlines agree exactly.
bool InShape(double x, double y) {
  return InRoundRect(x, y, 8, 36, 504, 476, 64) || std::hypot(x - 256, y - 40) <= 40;
}

// Distance (in pixels, capped) of every inside pixel to the outside.
std::vector<int> EdgeDistance(const std::vector<uint8_t>& inside) {
  // Stands for "not yet known" and must exceed any real distance within the 512-pixel picture.
  const int big = 1000;
  std::vector<int> d(inside.size());
  for (size_t i = 0; i < inside.size(); ++i) d[i] = inside[i] ? big : 0;
  auto at = [&](int x, int y) -> int& { return d[size_t(y) * kSize + size_t(x)]; };
  // The first pass carries distances from the left and from above, the second from the right and
  // from below; each reads only neighbours it has already settled. An inside run of two pixels
  // between outside ones goes from 0, 1000, 1000, 0 to 0, 1, 2, 0 and then to 0, 1, 1, 0. The
  // steps are horizontal and vertical, so this is a city-block distance, not a straight-line one.
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      int& v = at(x, y);
      if (x > 0) v = std::min(v, at(x - 1, y) + 1);
      if (y > 0) v = std::min(v, at(x, y - 1) + 1);
    }
  for (int y = kSize - 1; y >= 0; --y)
    for (int x = kSize - 1; x >= 0; --x) {
      int& v = at(x, y);
      if (x < kSize - 1) v = std::min(v, at(x + 1, y) + 1);
      if (y < kSize - 1) v = std::min(v, at(x, y + 1) + 1);
    }
  return d;
}

Canvas DrawBody() {
  Canvas c(kSize, kSize, 0);
  std::vector<uint8_t> inside(size_t(kSize) * kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) inside[size_t(y) * kSize + x] = InShape(x + 0.5, y + 0.5);
  std::vector<int> dist = EdgeDistance(inside);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      if (!inside[size_t(y) * kSize + x]) continue;
      // t runs from 0 at the top to just under 1 at the bottom, darkening the base from (44, 54,
      // 70) to about (22, 28, 38).
      double t = y / double(kSize);
      uint32_t base = Rgb(int(44 - 22 * t), int(54 - 26 * t), int(70 - 32 * t));
      int d = dist[size_t(y) * kSize + x];
      // Distances 1 and 2 form the bright rim. From 3 to 6 a bevel fades inwards, from a factor of
      // 1.26 down to 1.02, so it meets the plain body without a visible step.
      if (d <= 2) base = Rgb(120, 170, 200);
      else if (d <= 6) base = Scale(base, 1.5 - 0.08 * d);
      // A faint diagonal brushing.
      if (((x + y) / 3) % 7 == 0) base = Scale(base, 1.06);
      c.At(x, y) = base;
    }
  // The recessed text panel.
  for (int y = 56; y < 224; ++y)
    for (int x = 156; x < 340; ++x) {
      bool border = x < 158 || x >= 338 || y < 58 || y >= 222;
      // Each row divisible by 14 has its blue raised from 18 to 24, giving faint lines at the
      // height of a font cell. Row 56 would be one too, but the border covers it.
      c.At(x, y) = border ? Rgb(60, 110, 140) : Rgb(8, 12, 18 + (y % 14 == 0 ? 6 : 0));
    }
  return c;
}

void Ring(Canvas& c, double cx, double cy, double r0, double r1, uint32_t col) {
  for (int y = int(cy - r1 - 2); y <= int(cy + r1 + 2); ++y)
    for (int x = int(cx - r1 - 2); x <= int(cx + r1 + 2); ++x) {
      // Subtracting the inner disc's coverage from the outer's softens both edges of the ring.
      // Where the two cancel, Blend gets 0 and leaves the pixel alone; it also clips the loop's
      // two-pixel margin at the canvas edge.
      double a = DiscCoverage(cx, cy, r1, x, y) - DiscCoverage(cx, cy, r0, x, y);
      c.Blend(x, y, col, a);
    }
}

void Disc(Canvas& c, double cx, double cy, double r, uint32_t col, double alpha = 1.0) {
  for (int y = int(cy - r - 2); y <= int(cy + r + 2); ++y)
    for (int x = int(cx - r - 2); x <= int(cx + r + 2); ++x)
      c.Blend(x, y, col, DiscCoverage(cx, cy, r, x, y) * alpha);
}

// Hovering changes only the ring and checking only adds the lamp, so the two flags combine freely
// into four pictures. With r = 17 the ring spans 14 to 17, the dark well has radius 13 and the
// lamp 11.
void DrawLed(Canvas& c, double cx, double cy, double r, bool hovered, bool checked) {
  Ring(c, cx, cy, r - 3, r, hovered ? kGlow : Rgb(90, 110, 130));
  Disc(c, cx, cy, r - 4, Rgb(10, 16, 22));
  if (checked) {
    Disc(c, cx, cy, r - 6, Rgb(40, 200, 120));
    Disc(c, cx - 2, cy - 2, (r - 6) * 0.4, Rgb(200, 255, 220), 0.7);
  }
}

void DrawSwitch(Canvas& c, int x, int y, bool hovered, bool checked) {
  for (int j = 0; j < 28; ++j)
    for (int i = 0; i < 60; ++i) {
      double px = x + i + 0.5, py = y + j + 0.5;
      // Pixels outside the outer rounded rectangle are left untouched, so the background shows at
      // the corners. The inner rectangle is inset by three pixels, which leaves the rim that
      // lights up on hover.
      if (InRoundRect(px, py, x + 2, y + 2, x + 58, y + 26, 12))
        c.At(x + i, y + j) = InRoundRect(px, py, x + 5, y + 5, x + 55, y + 23, 9)
                                 ? (checked ? Rgb(20, 90, 60) : Rgb(10, 16, 22))
                                 : (hovered ? kGlow : Rgb(90, 110, 130));
    }
  // The two knob centres, 16 and 44, mirror each other in the 60-pixel width.
  double knobX = checked ? x + 44 : x + 16;
  Disc(c, knobX, y + 14, 7, checked ? Rgb(60, 230, 140) : Rgb(140, 150, 160));
}

void DrawArrow(Canvas& c, int x, int y, bool right, bool lit) {
  uint32_t col = lit ? kGlow : Rgb(70, 90, 110);
  for (int j = 0; j < 28; ++j)
    for (int i = 0; i < 20; ++i) {
      // Mirroring the column number lets one formula draw both directions.
      double u = right ? i : 19 - i;                 // 0 at the base, 19 at the tip
      double half = (17.0 - u) * 10.0 / 14.0;        // half height at this column
      if (u >= 3 && u <= 17 && std::abs(j - 13.5) <= half) c.At(x + i, y + j) = col;
    }
}

void DrawQuit(Canvas& c, double cx, double cy, bool lit) {
  uint32_t col = lit ? Rgb(255, 90, 70) : Rgb(120, 50, 45);
  Ring(c, cx, cy, 17, 21, col);
  Disc(c, cx, cy, 17, lit ? Rgb(60, 14, 12) : Rgb(30, 12, 12));
  // The power sign: an open ring and a bar.
  for (int y = int(cy - 12); y <= int(cy + 12); ++y)
    for (int x = int(cx - 12); x <= int(cx + 12); ++x) {
      double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
      double d = std::hypot(dx, dy);
      // Leaves out the part above the centre within 4 pixels of the axis; the bar stands in that
      // opening.
      bool ring = d >= 7.5 && d <= 10.5 && !(dy < 0 && std::abs(dx) < 4);
      bool bar = std::abs(dx) <= 1.5 && dy >= -12 && dy <= 0;
      if (ring || bar) c.At(x, y) = col;
    }
}

void DrawLaunch(Canvas& c, int x, int y, double glow) {
  for (int j = 0; j < 100; ++j)
    for (int i = 0; i < 44; ++i) {
      double px = x + i + 0.5, py = y + j + 0.5;
      if (!InRoundRect(px, py, x + 2, y + 2, x + 42, y + 98, 8)) continue;
      bool inner = InRoundRect(px, py, x + 5, y + 5, x + 39, y + 95, 6);
      // The inner face scales with glow from a quarter to full strength, with a sine over the rows
      // that varies it between 0.4 and 1. The rim has no such wave and runs from 0.5 to 1.
      double v = inner ? (0.25 + 0.75 * glow) * (0.7 + 0.3 * std::sin(j * 0.09)) : 0.5 + 0.5 * glow;
      c.At(x + i, y + j) = inner ? Scale(Rgb(255, 120, 40), v) : Scale(Rgb(255, 200, 120), v);
    }
  // A "play" triangle.
  for (int j = 0; j < 30; ++j)
    for (int i = 0; i < 20; ++i)
      if (std::abs(j - 14.5) <= (20 - i) * 0.75) c.Blend(x + 13 + i, y + 35 + j, Rgb(255, 245, 220), 0.3 + 0.7 * glow);
}

// A dial: an arc of lit segments from -135 to +135 degrees and a cap with
// an indicator at the fraction t of its travel.
void DrawKnob(Canvas& c, double cx, double cy, double r, double t) {
  Disc(c, cx, cy, r - 1, Rgb(12, 18, 26));
  for (int y = int(cy - r); y <= int(cy + r); ++y)
    for (int x = int(cx - r); x <= int(cx + r); ++x) {
      double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
      double d = std::hypot(dx, dy);
      // Keeps only a four-pixel band for the arc. The unchecked At below relies on this too,
      // because the loop's last row and column can lie just outside the canvas, as they do for the
      // icon.
      if (d < r - 6 || d > r - 2) continue;
      // Swapping the arguments and negating dy puts 0 degrees straight up and counts clockwise. A
      // pixel directly to the right gives 90, hence f = 225 / 270, about 0.83.
      double deg = std::atan2(dx, -dy) * 180 / std::numbers::pi;
      if (deg < -135 || deg > 135) continue;
      double f = (deg + 135) / 270;
      // The 270 degrees divide into 30 steps of 9; every second one is a gap, which leaves 15
      // segments.
      bool gap = int((deg + 135) / 9) % 2 == 1;
      if (gap) continue;
      c.At(x, y) = f <= t ? Scale(kGlow, 0.55 + 0.45 * f) : Rgb(40, 55, 70);
    }
  double capR = r * 0.55;
  for (int y = int(cy - capR - 1); y <= int(cy + capR + 1); ++y)
    for (int x = int(cx - capR - 1); x <= int(cx + capR + 1); ++x) {
      // Lights the cap from above: 1.0 at its top, 0.6 at the centre, and 0.2 at the bottom, which
      // the clamp raises to 0.3.
      double shade = 0.6 + 0.4 * ((cy - y) / capR);
      c.Blend(x, y, Scale(Rgb(150, 165, 180), std::clamp(shade, 0.3, 1.0)), DiscCoverage(cx, cy, capR, x, y));
    }
  double a = (-135 + 270 * t) * std::numbers::pi / 180;
  // Overlapping small discs a quarter pixel apart make a smooth line. At t = 0 it points to the
  // lower left, at t = 1 to the lower right.
  for (double s = capR * 0.25; s <= capR * 0.9; s += 0.25) {
    double px = cx + std::sin(a) * s, py = cy - std::cos(a) * s;
    Disc(c, px, py, 1.6, Rgb(20, 40, 60));
  }
}

// `image` is the resource id of the strip and `frame` the side of its square frames. `base` is the
// mask colour for position 0; the mask adds 0 to 100 to it, so these ranges must not meet another
// element's colour. The first slider starts at 0xFF000A and ends at 0xFF006E, clear of the launch
// bar's 0xFF0000.
struct SliderArt {
  int image, x, y, frame;
  uint32_t base;
};
const SliderArt kSliders[] = {
    {188, 311, 377, 76, 0xFF000A}, {180, 68, 267, 72, 0x00FF00}, {187, 327, 209, 56, 0x03FF00},
    {184, 382, 155, 56, 0x02FF00}, {183, 389, 90, 60, 0x01FF00},
};

// The last three fields are the resource ids of the state pictures; they do not follow numeric
// order, so match them by field.
struct LedArt {
  int x, y, size;
  uint32_t mask;
  int hovered, checked, both;
};
const LedArt kLeds[] = {
    {77, 123, 36, 0x0000FC, 163, 162, 164},
    {21, 92, 40, 0x0000FD, 168, 170, 169},
    {77, 57, 40, 0x0000FE, 172, 174, 173},
};

Canvas DrawMask() {
  Canvas m(kSize, kSize, kKey);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x)
      if (InShape(x + 0.5, y + 0.5)) m.At(x, y) = kMaskBody;
  // Writes colours with hard edges, since a blended pixel would carry a value that identifies no
  // element. Later calls overwrite earlier ones, so the body has to be filled first.
  auto fillIf = [&](int x0, int y0, int w, int h, auto inside, auto colour) {
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x)
        if (inside(x + 0.5, y + 0.5)) m.At(x, y) = colour(x + 0.5, y + 0.5);
  };
  fillIf(129, 377, 48, 48, [](double x, double y) { return std::hypot(x - 153, y - 401) <= 21; },
         [](double, double) { return 0xFFFF00u; });
  fillIf(396, 292, 44, 100, [](double x, double y) { return InRoundRect(x, y, 398, 294, 438, 390, 8); },
         [](double, double) { return 0xFF0000u; });
  for (const LedArt& l : kLeds) {
    double cx = l.x + l.size / 2.0, cy = l.y + l.size / 2.0, r = l.size / 2.0 - 1;
    fillIf(l.x, l.y, l.size, l.size, [=](double x, double y) { return std::hypot(x - cx, y - cy) <= r; },
           [=](double, double) { return l.mask; });
  }
  fillIf(117, 221, 60, 28, [](double x, double y) { return InRoundRect(x, y, 119, 223, 175, 247, 12); },
         [](double, double) { return 0x0000FFu; });
  fillIf(420, 225, 20, 28, [](double, double) { return true; }, [](double, double) { return 0x00FEFFu; });
  fillIf(400, 225, 20, 28, [](double, double) { return true; }, [](double, double) { return 0x00FFFFu; });
  for (const SliderArt& s : kSliders) {
    double cx = s.x + s.frame / 2.0, cy = s.y + s.frame / 2.0, r = s.frame / 2.0 - 1;
    fillIf(s.x, s.y, s.frame, s.frame, [=](double x, double y) { return std::hypot(x - cx, y - cy) <= r; },
           [=](double x, double y) {
             double deg = std::atan2(x - cx, -(y - cy)) * 180 / std::numbers::pi;
             // Uses the same angle as DrawKnob, so the mask value under a point is the position
             // drawn there: straight up is 50, directly right is 83, or 0x00FF53 for base
             // 0x00FF00. In the open quarter at the bottom the clamp gives 0 on the left and 100
             // on the right.
             double t = std::clamp((deg + 135) / 270, 0.0, 1.0);
             return s.base + uint32_t(std::lround(t * 100));
           });
  }
  return m;
}

Canvas DrawIcon() {
  Canvas icon(32, 32, kKey);
  // The dial is drawn on black first so that its soft edges do not mix with the key colour; only
  // then are the pixels within radius 15.5 copied.
  Canvas art(32, 32, 0);
  DrawKnob(art, 16, 16, 16, 0.7);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      if (std::hypot(x + 0.5 - 16, y + 0.5 - 16) <= 15.5) icon.At(x, y) = art.Get(x, y) ? art.Get(x, y) : 0x010101;
  return icon;
}

}  // namespace

std::vector<NamedBitmap> DrawLauncherBitmaps() {
  std::vector<NamedBitmap> out;
  Canvas body = DrawBody();
  Canvas sheet = DrawFontSheet();
  // Must precede the copy into `plain`, or the title would be missing from the window. Its 15
  // characters take 150 pixels, so starting at 181 centres them on 256.
  DrawFontText(body, sheet, 181, 452, "QUELLMIRE SETUP", 0.55);

  Canvas plain = body;  // every element in its resting state
  DrawQuit(plain, 153, 401, false);
  DrawLaunch(plain, 396, 292, 0.0);
  for (const LedArt& l : kLeds) DrawLed(plain, l.x + l.size / 2.0, l.y + l.size / 2.0, l.size / 2.0 - 1, false, false);
  DrawSwitch(plain, 117, 221, false, false);
  DrawArrow(plain, 420, 225, true, false);
  DrawArrow(plain, 400, 225, false, false);
  for (const SliderArt& s : kSliders) DrawKnob(plain, s.x + s.frame / 2.0, s.y + s.frame / 2.0, s.frame / 2.0, 0);
  out.push_back({136, plain});
  out.push_back({146, DrawMask()});
  out.push_back({144, sheet});

  auto cut = [&](int id, int x, int y, int w, int h, auto draw) {
    // Each state starts from a fresh copy, so no earlier state leaks into it. The rectangle has to
    // hold everything `draw` changes, because the rest of the copy is dropped.
    Canvas c = plain;
    draw(c);
    out.push_back({id, c.Crop(x, y, w, h)});
  };
  cut(138, 129, 377, 48, 48, [](Canvas& c) { DrawQuit(c, 153, 401, true); });
  const int launchIds[3] = {145, 216, 217};
  // The three launch pictures have glows of 0.4, 0.7 and 1.0; the resting one uses 0.
  for (int f = 0; f < 3; ++f)
    cut(launchIds[f], 396, 292, 44, 100, [f](Canvas& c) { DrawLaunch(c, 396, 292, 0.4 + 0.3 * f); });
  for (const LedArt& l : kLeds) {
    double cx = l.x + l.size / 2.0, cy = l.y + l.size / 2.0, r = l.size / 2.0 - 1;
    cut(l.hovered, l.x, l.y, l.size, l.size, [=](Canvas& c) { DrawLed(c, cx, cy, r, true, false); });
    cut(l.checked, l.x, l.y, l.size, l.size, [=](Canvas& c) { DrawLed(c, cx, cy, r, false, true); });
    cut(l.both, l.x, l.y, l.size, l.size, [=](Canvas& c) { DrawLed(c, cx, cy, r, true, true); });
  }
  cut(165, 117, 221, 60, 28, [](Canvas& c) { DrawSwitch(c, 117, 221, true, false); });
  cut(167, 117, 221, 60, 28, [](Canvas& c) { DrawSwitch(c, 117, 221, false, true); });
  cut(166, 117, 221, 60, 28, [](Canvas& c) { DrawSwitch(c, 117, 221, true, true); });
  cut(176, 420, 225, 20, 28, [](Canvas& c) { DrawArrow(c, 420, 225, true, true); });
  cut(177, 400, 225, 20, 28, [](Canvas& c) { DrawArrow(c, 400, 225, false, true); });
  for (const SliderArt& s : kSliders) {
    // The 12 frames lie side by side, from fraction 0 to 11 / 11, so a 76-pixel slider gives a
    // strip 912 wide.
    Canvas strip(s.frame * 12, s.frame, 0);
    for (int f = 0; f < 12; ++f) {
      Canvas c = plain;
      // The copy already shows the dial at 0; DrawKnob repaints its disc and cap before the new
      // indicator, so the old one does not show through.
      DrawKnob(c, s.x + s.frame / 2.0, s.y + s.frame / 2.0, s.frame / 2.0, f / 11.0);
      strip.Paste(c.Crop(s.x, s.y, s.frame, s.frame), f * s.frame, 0);
    }
    out.push_back({s.image, strip});
  }
  out.push_back({128, DrawIcon()});
  return out;
}
