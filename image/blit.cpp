// The blit entry points: locking, choosing a conversion, and the plain copy
// between images of the same format.
#include "image/blit.h"

#include "image/blit_converters.h"

#include <algorithm>
#include <cstring>

// Wraps pixel conversion in image locks and picks the routine that does the work. The two public
// forms differ only in the key they hand to BlitLocked, which holds both locks while BlitConvert
// runs. BlitConvert limits the area to the overlap, then tries a plain copy, RGB conversion,
// palette lookup and depth conversion in that order. A pair that matches none of them falls
// through with the destination untouched.
void BlitImage(Image& destination, Image& source) {
  BlitLocked(destination, source, false, 0);
}

void BlitImageColorKey(Image& destination, Image& source, uint32_t key) {
  BlitLocked(destination, source, true, key);
}

void BlitLocked(Image& destination, Image& source, bool keyed, uint32_t key) {
  ScopedImageLock destinationLock(destination, kImageLockWrite);
  ScopedImageLock sourceLock(source, kImageLockRead);
  BlitConvert(destination, source, nullptr, keyed, key);
  // Released explicitly to unlock the destination first; scope exit alone would reach the source
  // lock first.
  destinationLock.Release();
  sourceLock.Release();
}

namespace {

void CopySameFormat(Image& destination, const Image& source, uint32_t width, uint32_t height) {
  const std::size_t bytesPerPixel = destination.BytesPerPixel();
  if (bytesPerPixel == 0 || width == 0 || height == 0) return;
  // Pitch is counted in pixels here. When both pitches equal the destination width, rows have no
  // gaps and one move covers them all; the source width test ensures each copied row lies inside
  // the overlap.
  if (destination.pitch == static_cast<int32_t>(destination.width) &&
      destination.pitch == source.pitch && source.width >= destination.width) {
    std::memmove(destination.pixels, source.pixels,
                 static_cast<std::size_t>(destination.width) * height * bytesPerPixel);
    return;
  }
  const std::size_t rowBytes = static_cast<std::size_t>(width) * bytesPerPixel;
  for (uint32_t y = 0; y < height; ++y) {
    std::memmove(destination.Row(static_cast<int32_t>(y)), source.Row(static_cast<int32_t>(y)),
                 rowBytes);
  }
}

}  // namespace

void BlitConvert(Image& destination, const Image& source, const Image* palette, bool keyed,
                 uint32_t key) {
  if (destination.pixels == nullptr || source.pixels == nullptr) return;
  const uint32_t width = std::min(source.width, destination.width);
  const uint32_t height = std::min(source.height, destination.height);
  const PixelFormat& to = destination.format;
  const PixelFormat& from = source.format;

  // A keyed blit cannot take this shortcut even between equal formats, because a plain copy never
  // looks at the key.
  if (from == to && !keyed) {
    CopySameFormat(destination, source, width, height);
    return;
  }
  if ((from.flags & kPixelRgb) && (to.flags & kPixelRgb)) {
    ConvertRgb(destination, source, width, height, keyed, key);
    return;
  }
  if (palette != nullptr && palette->pixels != nullptr && (palette->format.flags & kPixelRgb) &&
      (from.flags & kPixelPalette) && (to.flags & kPixelRgb)) {
    // Other index sizes return without writing, since the converter reads one byte per index.
    if (from.bitCount == 8) {
      ConvertPalette(destination, source, *palette, width, height, keyed, key);
    }
    return;
  }
  if ((from.flags & kPixelDepth) && (to.flags & kPixelDepth)) {
    BlitDepth(destination, source);
  }
}
