// The image whose pixels live in a device surface: textures, off-screen
// pictures, and (borrowed) the window's back buffer and z-buffer. Lock
// exposes one mip level; a texture the device cannot lock directly is
// filled through a system-memory copy that Unlock loads into it.
#pragma once

#include "image/image.h"
#include "platform/surface.h"
#include "shell/directx/directdraw_palette.h"

#include <memory>

namespace Zentrik {

// Options of Initialize.
constexpr uint32_t kSurfaceTexture = 0x1;
constexpr uint32_t kSurfaceSystemMemory = 0x2;
constexpr uint32_t kSurfaceLocalVideoMemory = 0x4;
constexpr uint32_t kSurfaceNonLocalVideoMemory = 0x8;
constexpr uint32_t kSurfaceManaged = 0x10;
constexpr uint32_t kSurfaceStatic = 0x20;
constexpr uint32_t kSurfaceDynamic = 0x40;
constexpr uint32_t kSurfaceZBufferOrOpaque = 0x80;
constexpr uint32_t kSurfaceMipChain = 0x100000;
constexpr uint32_t kSurfaceOwned = 0x40000000;
constexpr uint32_t kSurfaceSystemCopy = 0x01000000;

// What GetDC gives: the surface's pixels for drawing text into.
struct SurfaceDC {
  uint8_t* pixels = nullptr;
  uint32_t width = 0, height = 0;
  int32_t pitch = 0;  // bytes
  PixelFormat format;
};

class CDirectDrawSurface : public Image {
 public:
  CDirectDrawSurface() = default;
  ~CDirectDrawSurface() override;

  void Initialize(uint32_t width, uint32_t height, const PixelFormat& format, uint32_t options);
  void InitializeFromSurface(platform::Surface* surface);
  void Uninitialize();
  void Lock(uint32_t level) override;
  void Unlock() override;
  void OrFlagsAndUpdate(uint32_t modeBits, uint32_t level);
  platform::Result RestoreIfLost();
  void GetDC(SurfaceDC* dc);
  void ReleaseDC(SurfaceDC* dc);

  platform::Surface* surface() const { return surface_; }
  platform::Surface* texture() const { return texture_; }
  CDirectDrawPalette& palette() { return palette_; }
  uint32_t lockedLevel() const { return lockedLevel_; }

 private:
  platform::Surface* surface_ = nullptr;
  std::unique_ptr<platform::Surface> systemCopy_;
  platform::Surface* lockedSurface_ = nullptr;
  uint32_t savedWidth_ = 0, savedHeight_ = 0;
  bool sizeSaved_ = false;
  uint32_t lockedLevel_ = 0;
  CDirectDrawPalette palette_;
  platform::Surface* texture_ = nullptr;
};

// Fills the whole surface with 0x00RRGGBB (in software while it is locked).
void Clear(CDirectDrawSurface& surface, uint32_t colour);
// Copies the whole source onto the whole destination (in software while
// either is locked).
void Blit(CDirectDrawSurface& destination, CDirectDrawSurface& source, uint32_t flags);

}  // namespace Zentrik
