// Fonts and text rendering: the game asks for fonts the way GDI's
// CreateFontA does (a face name, a height, a weight...), measures text with
// GDI's metrics (cell height, hinted integer advances, ABC widths) and draws
// Windows-1252 bytes into an RGBA picture. Two backends: `sdl` (FreeType
// with fontconfig) and `fake` (fixed metrics, so layouts can be tested to
// the pixel).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// The arguments of CreateFontA, in order.
struct FontRequest {
  int height = 0;  // > 0 cell height, < 0 character height (em), 0 default
  int width = 0;   // 0: the face's own proportions
  int escapement = 0, orientation = 0;
  int weight = 400;  // 600 and above: bold
  bool italic = false, underline = false, strikeOut = false;
  int charSet = 1;  // DEFAULT_CHARSET
  int outPrecision = 0, clipPrecision = 0;
  int quality = 4;  // ANTIALIASED_QUALITY
  int pitchAndFamily = 2;
  std::string face;
};

// What GetTextMetricsA gives (the fields the game reads).
struct FontMetrics {
  int height = 0;  // the cell: ascent + descent
  int ascent = 0, descent = 0;
  int internalLeading = 0, externalLeading = 0;
  int aveCharWidth = 0, maxCharWidth = 0;
  int weight = 400;
  int overhang = 0;
  bool italic = false, underlined = false, struckOut = false;
  uint8_t breakChar = 32;
  uint8_t charSet = 0;
};

// One character's ABC widths: A before the ink, B the ink, C after it
// (negative when the ink reaches past the advance, as in italics).
struct AbcWidth {
  int a = 0;
  int b = 0;
  int c = 0;
};

// A picture to draw text into: 32-bit pixels 0xAARRGGBB, `pitch` in bytes.
struct RgbaTarget {
  uint32_t* pixels = nullptr;
  int width = 0, height = 0;
  int pitch = 0;
};

// The device context's state for one TextOutA.
struct TextDrawState {
  uint32_t colour = 0xFFFFFF;  // COLORREF 0x00BBGGRR
  uint32_t background = 0;     // COLORREF
  bool transparent = true;     // TRANSPARENT background mode
  int justifyExtra = 0;        // SetTextJustification: extra pixels...
  int justifyBreaks = 0;       // ...spread over this many break characters
};

class Font {
 public:
  virtual ~Font() = default;
  virtual const FontMetrics& Metrics() const = 0;
  // The advance of one byte in whole pixels (no kerning).
  virtual int Advance(uint8_t c) = 0;
  virtual AbcWidth Abc(uint8_t c) = 0;
  // Draws `text` with its cell's top-left at (x, y): ink pixels take the
  // colour and alpha = max(alpha, coverage); an opaque background fills the
  // cells first. Clipped to the target.
  virtual void Draw(const RgbaTarget& target, int x, int y, std::string_view text,
                    const TextDrawState& state) = 0;
};

// GetTextExtentPoint32A: the sum of the advances (with the justification's
// extra pixels) and the cell height.
struct TextExtent {
  int cx = 0, cy = 0;
};
TextExtent MeasureText(Font& font, std::string_view text, int justifyExtra = 0, int justifyBreaks = 0);
// The extra pixels the break character number `index` (0 based) of a
// justified run gets: extra / breaks, the first extra % breaks one more.
int JustifyShare(int extra, int breaks, int index);

class Fonts {
 public:
  virtual ~Fonts() = default;
  // AddFontResourceA / RemoveFontResourceA on a path on the disk (already
  // resolved); false when the file is not a font.
  virtual bool AddFontFile(const std::string& path) = 0;
  virtual bool RemoveFontFile(const std::string& path) = 0;
  // CreateFontA: the face is matched (ignoring case) against the families
  // of the registered files, else the system's best match. Null when no
  // font at all can be found.
  virtual std::unique_ptr<Font> CreateFont(const FontRequest& request) = 0;
};

}  // namespace platform
