// The fake backend's fonts: every face has fixed metrics, so layouts can be
// checked to the pixel. For a request of height H (|H|, 16 when 0) and
// width W (H / 2 when 0): the cell is H high, ascent H - H / 4; every byte
// advances W; a glyph's ink is the box of columns [0, W - 1) and rows
// [H / 8, ascent) of its cell (a blank has none); an italic's ABC is
// (0, W + H / 8, -(H / 8)); the underline is the row ascent + 1.
#pragma once

#include "platform/fonts.h"

#include <string>
#include <vector>

namespace platform::fake {

Fonts& FakeFontsInstance();
// The files registered and not removed, in order; the requests made.
const std::vector<std::string>& RegisteredFontFiles();
const std::vector<FontRequest>& FontRequests();
void ResetFonts();

}  // namespace platform::fake
