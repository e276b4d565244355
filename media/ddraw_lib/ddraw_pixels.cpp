// DirectDrawLibrary: pixel formats and colours.
#include "media/ddraw_lib/directdraw_library.h"

#include <algorithm>
#include <vector>

namespace {

// Converts colour components into pixel values for a given surface. Each mask of the surface's
// format is reduced to a shift and a width, which AnalysePixelFormat stores in a PixelFormatInfo;
// ColourToPixelValue then scales each component to its width, moves it into place and clips it to
// the mask. ColourToPixel joins the two, but for surfaces of 8 bits or fewer it searches the
// attached palette instead.
void Mask(uint32_t mask, uint32_t* out, int32_t* shift, int32_t* width) {
  *out = mask;
  *shift = 0;
  *width = 0;
  if (!mask) return;
  while (!((mask >> *shift) & 1)) ++*shift;
  while (*shift + *width < 32 && ((mask >> (*shift + *width)) & 1)) ++*width;
}

// A component 0..255 at `width` bits.
uint32_t Scale(int32_t component, int32_t width) {
  const uint32_t c = uint32_t(component) & 0xFF;
  if (width <= 0) return 0;
  // Width 5 turns 255 into 255 >> 3 = 31; width 10 turns it into 255 << 2 = 1020, with the extra
  // low bits zero.
  return width <= 8 ? c >> (8 - width) : c << (width - 8);
}

}  // namespace

// In a 5-6-5 format, red 255, green 128 and blue 0 give 31 << 11 | 32 << 5 = 0xFC00. A channel
// with a zero mask adds nothing.
uint32_t ColourToPixelValue(const PixelFormatInfo& f, int32_t red, int32_t green, int32_t blue, int32_t alpha) {
  return ((Scale(red, f.redWidth) << f.redShift) & f.redMask) | ((Scale(green, f.greenWidth) << f.greenShift) & f.greenMask) |
         ((Scale(blue, f.blueWidth) << f.blueShift) & f.blueMask) | ((Scale(alpha, f.alphaWidth) << f.alphaShift) & f.alphaMask);
}

// A surface without a palette has no system palette to fall back on here:
// the search fails as a palette that cannot be read does.
uint32_t DirectDrawLibrary::PaletteIndex(platform::Surface* surface, uint32_t bitsPerPixel, int32_t red,
                                         int32_t green, int32_t blue) {
  platform::Palette* palette = nullptr;
  const platform::Result attached = surface->GetPalette(&palette);
  if (attached != platform::DD_OK || !palette) {
    Fail(kDdlGetPaletteFailed, attached != platform::DD_OK ? attached : platform::DDERR_NOPALETTEATTACHED);
    return 0;
  }
  const uint32_t count = 1u << std::clamp(bitsPerPixel, 1u, 8u);
  std::vector<uint8_t> entries(size_t(count) * 4);
  if (const platform::Result r = palette->GetEntries(0, count, entries.data()); r != platform::DD_OK) {
    Fail(kDdlPaletteEntriesFailed, r);
    return 0;
  }
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* e = &entries[size_t(i) * 4];
    // Only an exact match counts, and the lowest matching index wins. With no match the result is
    // 0, the same value as after a failure.
    if (e[0] == red && e[1] == green && e[2] == blue) return i;
  }
  return 0;
}

int32_t DirectDrawLibrary::AnalysePixelFormat(platform::Surface* surface, PixelFormatInfo* info) {
  if (!surface) return Fail(kDdlInvalidArgument, 1);
  if (!info || info->sizeTag != 56) return Fail(kDdlInvalidArgument, 2);
  platform::SurfaceDesc desc;
  if (surface->GetDesc(&desc) != platform::DD_OK) return Fail(kDdlInvalidArgument, 1);
  const platform::DevicePixelFormat& f = desc.format;
  info->bitsPerPixel = f.bitCount;
  Mask(f.mask[0], &info->redMask, &info->redShift, &info->redWidth);
  Mask(f.mask[1], &info->greenMask, &info->greenShift, &info->greenWidth);
  Mask(f.mask[2], &info->blueMask, &info->blueShift, &info->blueWidth);
  // Without the alpha flag the fourth mask is taken as 0, which gives alpha a width of 0 and keeps
  // it out of converted pixels.
  Mask((f.flags & platform::DDPF_ALPHAPIXELS) ? f.mask[3] : 0u, &info->alphaMask, &info->alphaShift, &info->alphaWidth);
  return 1;
}

uint32_t DirectDrawLibrary::ColourToPixel(platform::Surface* surface, int32_t red, int32_t green, int32_t blue,
                                          int32_t alpha) {
  PixelFormatInfo info;
  if (!AnalysePixelFormat(surface, &info)) return 0;
  if (info.bitsPerPixel <= 8) return PaletteIndex(surface, info.bitsPerPixel, red, green, blue);
  const int32_t total = info.redWidth + info.greenWidth + info.blueWidth + info.alphaWidth;
  // A mismatch is only logged: a 32-bit format with three 8-bit channels and no alpha totals 24,
  // yet is still converted.
  if (total != int32_t(info.bitsPerPixel))
    Debug("\twarning : Surface total r(%d)g(%d)b(%d)a(%d) count differs from rgbcount (%d)", int(info.redWidth),
          int(info.greenWidth), int(info.blueWidth), int(info.alphaWidth), int(info.bitsPerPixel));
  return ColourToPixelValue(info, red, green, blue, alpha);
}
