// Surfaces of the sdl backend. Textures and off-screen images keep their
// pixels in memory and are uploaded to OpenGL when drawn with; the render
// target (back buffer) is a framebuffer object whose pixels the CPU reaches
// through Lock (read back) and Unlock (written back); the z-buffer is a
// depth renderbuffer attached to it; the primary surface is the window.
#pragma once

#include "platform/memory_surface.h"

#include <epoxy/gl.h>

#include <memory>
#include <vector>

namespace platform::sdl {

class GlPresenter;

class GlTextureSurface final : public MemorySurface {
 public:
  explicit GlTextureSurface(const SurfaceDesc& desc) : MemorySurface(desc) {}
  ~GlTextureSurface() override;
  // The GL texture with the current pixels (uploaded when they changed).
  GLuint Texture();
  uint32_t levelCount() const { return desc().mipCount; }

 private:
  GLuint texture_ = 0;
  uint64_t uploaded_ = 0;
};

class GlDepthSurface final : public Surface {
 public:
  explicit GlDepthSurface(const SurfaceDesc& desc);
  ~GlDepthSurface() override;
  Result GetDesc(SurfaceDesc* desc) override { *desc = desc_; return DD_OK; }
  Result Lock(uint32_t, LockAccess, LockedRect*) override { return DDERR_CANTLOCKSURFACE; }
  Result Unlock(uint32_t) override { return DDERR_NOTLOCKED; }
  Surface* GetAttachedSurface(uint32_t) override { return nullptr; }
  Result AddAttachedSurface(Surface*) override { return DDERR_INVALIDPARAMS; }
  bool IsLost() override { return false; }
  Result Restore() override { return DD_OK; }
  Result Fill(const Rect* rect, uint32_t depthValue) override;
  Result Blit(const Rect*, Surface*) override { return DDERR_UNSUPPORTED; }
  Result Flip() override { return DDERR_NOTFLIPPABLE; }
  Result LoadLevel(uint32_t, Surface*) override { return DDERR_UNSUPPORTED; }
  Result SetPalette(Palette*) override { return DDERR_UNSUPPORTED; }
  Result GetPalette(Palette** palette) override {
    *palette = nullptr;
    return DDERR_NOPALETTEATTACHED;
  }
  GLuint renderbuffer() const { return renderbuffer_; }
  // Where the z-buffer is attached (for fills); set by the render target.
  void SetOwnerFramebuffer(GLuint fbo) { ownerFbo_ = fbo; }

 private:
  SurfaceDesc desc_;
  GLuint renderbuffer_ = 0;
  GLuint ownerFbo_ = 0;
};

class GlRenderTarget final : public Surface {
 public:
  explicit GlRenderTarget(const SurfaceDesc& desc);
  ~GlRenderTarget() override;
  Result GetDesc(SurfaceDesc* desc) override { *desc = desc_; return DD_OK; }
  Result Lock(uint32_t level, LockAccess access, LockedRect* out) override;
  Result Unlock(uint32_t level) override;
  Surface* GetAttachedSurface(uint32_t caps) override;
  Result AddAttachedSurface(Surface* zbuffer) override;
  bool IsLost() override { return false; }
  Result Restore() override { return DD_OK; }
  Result Fill(const Rect* rect, uint32_t pixelValue) override;
  Result Blit(const Rect* destRect, Surface* source) override;
  Result Flip() override { return DDERR_NOTFLIPPABLE; }
  Result LoadLevel(uint32_t, Surface*) override { return DDERR_UNSUPPORTED; }
  Result SetPalette(Palette* palette) override { return palette_.Set(palette); }
  Result GetPalette(Palette** palette) override { return palette_.Get(palette); }

  GLuint framebuffer() const { return fbo_; }
  GLuint colorTexture() const { return color_; }
  GlDepthSurface* zbuffer() const { return zbuffer_; }
  uint32_t width() const { return desc_.width; }
  uint32_t height() const { return desc_.height; }
  // Reads the pixels as top-down RGBA rows.
  void ReadRgba(std::vector<uint8_t>* rgba);
  void WriteRgba(const uint8_t* rgba);

 private:
  SurfaceDesc desc_;
  GLuint fbo_ = 0, color_ = 0;
  GlDepthSurface* zbuffer_ = nullptr;
  AttachedPalette palette_;
  std::vector<uint8_t> staging_, rgba_;
  bool locked_ = false;
  LockAccess access_ = LockAccess::ReadWrite;
};

// The window's visible picture. With a flip chain it owns its back buffer.
class GlPrimarySurface final : public Surface {
 public:
  GlPrimarySurface(const SurfaceDesc& desc, GlPresenter* presenter);
  Result GetDesc(SurfaceDesc* desc) override { *desc = desc_; return DD_OK; }
  Result Lock(uint32_t, LockAccess, LockedRect*) override { return DDERR_CANTLOCKSURFACE; }
  Result Unlock(uint32_t) override { return DDERR_NOTLOCKED; }
  Surface* GetAttachedSurface(uint32_t caps) override;
  Result AddAttachedSurface(Surface*) override { return DDERR_INVALIDPARAMS; }
  bool IsLost() override { return false; }
  Result Restore() override { return DD_OK; }
  Result Fill(const Rect* rect, uint32_t pixelValue) override;
  Result Blit(const Rect* destRect, Surface* source) override;
  Result Flip() override;
  Result LoadLevel(uint32_t, Surface*) override { return DDERR_UNSUPPORTED; }
  Result SetPalette(Palette* palette) override { return palette_.Set(palette); }
  Result GetPalette(Palette** palette) override { return palette_.Get(palette); }

 private:
  SurfaceDesc desc_;
  GlPresenter* presenter_;
  AttachedPalette palette_;
  std::unique_ptr<GlRenderTarget> backBuffer_;
};

// Converts a D3D-style fill value of `format` to RGBA floats.
void PixelToFloats(const DevicePixelFormat& format, uint32_t value, float out[4]);

}  // namespace platform::sdl
