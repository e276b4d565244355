// Device surfaces and palettes: lockable pixel rectangles that the display
// driver creates (textures, off-screen images, the screen buffers and the
// z-buffer). A surface can be lost when the display is taken away and must
// then be restored before it is used again.
#pragma once

#include "platform/display_formats.h"
#include "platform/display_results.h"

#include <cstdint>

namespace platform {

class Palette {
 public:
  virtual ~Palette() = default;
  // Entries are 4 bytes each: red, green, blue, flags. A range past the
  // palette's last entry is refused (DDERR_INVALIDPARAMS).
  virtual Result SetEntries(uint32_t first, uint32_t count, const uint8_t* entries) = 0;
  virtual Result GetEntries(uint32_t first, uint32_t count, uint8_t* entries) = 0;
};

class Surface {
 public:
  virtual ~Surface() = default;
  // The surface's description (size, format, caps, pitch or linear size).
  virtual Result GetDesc(SurfaceDesc* desc) = 0;
  // Exposes one mip level. A surface that the device cannot lock directly
  // answers DDERR_UNSUPPORTED (E_NOTIMPL); a lost one DDERR_SURFACELOST.
  virtual Result Lock(uint32_t level, LockAccess access, LockedRect* out) = 0;
  virtual Result Unlock(uint32_t level) = 0;
  // The surface attached with these caps (the back buffer of a flip chain,
  // the z-buffer of a render target), borrowed; null when none.
  virtual Surface* GetAttachedSurface(uint32_t caps) = 0;
  // Attaches a z-buffer to a render target (borrowed: the caller keeps it
  // alive while it is attached).
  virtual Result AddAttachedSurface(Surface* zbuffer) = 0;
  virtual bool IsLost() = 0;
  virtual Result Restore() = 0;
  // Fills a rectangle (null: the whole surface) with a pixel value of the
  // surface's format; on a z-buffer the value is a depth of its format.
  virtual Result Fill(const Rect* rect, uint32_t pixelValue) = 0;
  // Copies the whole source onto `destRect` of this surface (null: the
  // whole surface), scaling when the sizes differ.
  virtual Result Blit(const Rect* destRect, Surface* source) = 0;
  // Presents the back buffer of a primary surface's flip chain.
  virtual Result Flip() = 0;
  // Loads one mip level of a texture from a system-memory copy of it.
  virtual Result LoadLevel(uint32_t level, Surface* source) = 0;
  // Attaches a palette (borrowed; null detaches it). GetPalette gives the
  // attached one, or DDERR_NOPALETTEATTACHED.
  virtual Result SetPalette(Palette* palette) = 0;
  virtual Result GetPalette(Palette** palette) = 0;
};

// The palette a surface has attached (borrowed), as the surfaces that keep
// one answer SetPalette and GetPalette.
class AttachedPalette {
 public:
  Result Set(Palette* palette) {
    palette_ = palette;
    return DD_OK;
  }
  Result Get(Palette** palette) const {
    *palette = palette_;
    return palette_ ? DD_OK : DDERR_NOPALETTEATTACHED;
  }

 private:
  Palette* palette_ = nullptr;
};

}  // namespace platform
