// Overlap and intersection of screen rectangles (both edges inclusive): the
// portal walk and the mirrors narrow the screen area they draw into with
// them.
#pragma once

#include "shell/screen_rect.h"

#include <algorithm>

inline bool Overlap(const ScreenRect& a, const ScreenRect& b) {
  return !(a.top > b.bottom || a.bottom < b.top || a.right < b.left || a.left > b.right);
}

inline ScreenRect Intersection(const ScreenRect& a, const ScreenRect& b) {
  ScreenRect r;
  r.top = std::max(a.top, b.top);
  r.left = std::max(a.left, b.left);
  r.bottom = std::min(a.bottom, b.bottom);
  r.right = std::min(a.right, b.right);
  return r;
}
