// The device texture formats and their choice.
#include "image/texture/texture_formats.h"

// Keeps the three device formats as globals and picks them in three independent passes over the
// offered list. Each pass writes its global as soon as an entry beats the best so far, so the last
// write is the choice. LoadImageIntoTexture reads them for every picture it converts.
PixelFormat AlphaTextureFormat = PixelFormatFromId(kFormatA8R8G8B8);
PixelFormat OpaqueTextureFormat = PixelFormatFromId(kFormatR5G6B5);
PixelFormat KeyedTextureFormat = PixelFormatFromId(kFormatA1R5G5B5);
int (*SimultaneousTextureCount)() = nullptr;

namespace {
constexpr uint32_t kSixteenBits = 16;
// The widest keyed alpha channel considered (and the start of the search).
constexpr uint32_t kKeyedAlphaLimit = 8;
}  // namespace

void ChooseTextureFormats(const std::list<PixelFormat>& formats) {
  uint32_t bestAlpha = 1;
  for (const PixelFormat& f : formats) {
    const uint32_t alpha = MaskBitWidth(f.alphaMask);
    // Starting at 1 shuts out formats without alpha; 8 alpha bits beside 3 red ones are refused.
    if (alpha >= bestAlpha && alpha <= MaskBitWidth(f.redMask)) {
      AlphaTextureFormat = f;
      bestAlpha = alpha;
    }
  }
  uint32_t bestColour = 0;
  for (const PixelFormat& f : formats) {
    if (f.bitCount != kSixteenBits) continue;
    const uint32_t colour = MaskBitWidth(f.redMask) + MaskBitWidth(f.greenMask) + MaskBitWidth(f.blueMask);
    // 5-6-5 totals 16 and beats 5-5-5 with 15, whichever comes first.
    if (colour > bestColour) {
      OpaqueTextureFormat = f;
      bestColour = colour;
    }
  }
  uint32_t narrowestAlpha = kKeyedAlphaLimit;
  for (const PixelFormat& f : formats) {
    if (f.bitCount != kSixteenBits || f.alphaMask == 0) continue;
    const uint32_t alpha = MaskBitWidth(f.alphaMask);
    // Widths of 4, 1, 4 leave the 1-bit entry chosen.
    if (alpha <= narrowestAlpha) {
      KeyedTextureFormat = f;
      narrowestAlpha = alpha;
    }
  }
}
