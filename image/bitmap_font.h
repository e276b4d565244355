// The built-in bitmap font used by the software text routines.
#pragma once

#include <cstdint>

struct BitmapFontData {
  // One glyph per character code, one byte per row (row 0 first); bit 7 is
  // the leftmost column, bit 0 the rightmost.
  uint8_t glyphs[256][16];
  int32_t cellWidth;   // 10: the next character starts this far to the right
  int32_t cellHeight;  // 16
};
static_assert(sizeof(BitmapFontData::glyphs) == 256 * 16);

extern const BitmapFontData BitmapFont;
