// Text in the built-in bitmap font.
#include "image/bitmap_font.h"
#include "image/drawing.h"

// Draws text by turning each set glyph bit into one DrawPixelClipped call, which does the clipping
// and packs the colour. Bit 7 is the leftmost column.
void DrawImageTextClipped(Image& image, const PixelPoint& point, const char* text,
                          const ClipRect& clip, const uint32_t& colour) {
  if (text == nullptr) return;
  PixelPoint cell = point;
  for (const char* c = text; *c != '\0'; ++c, cell.x += BitmapFont.cellWidth) {
    // The cast keeps characters above 127 from becoming negative indexes where char is signed.
    const uint8_t* glyph = BitmapFont.glyphs[static_cast<uint8_t>(*c)];
    for (int32_t row = 0; row < 16; ++row) {
      const uint8_t bits = glyph[row];
      if (bits == 0) continue;
      for (int32_t k = 0; k < 8; ++k) {
        if (bits & (1u << k)) {
          DrawPixelClipped(image, PixelPoint{cell.x + 10 - k, cell.y + row}, clip, colour);
        }
      }
    }
  }
}

void DrawImageText(Image& image, const PixelPoint& point, const char* text,
                   const uint32_t& colour) {
  DrawImageTextClipped(image, point, text, WholeImageRect(image), colour);
}
