/*
 * Implements the surface operations with GL objects, converting between the pixel format callers
 * see and the RGBA8 that GL stores. A render target's Lock reads the framebuffer into staging_ in
 * the caller's format, and Unlock converts it and writes it back. ReadRgba and WriteRgba do these
 * transfers, also for a Blit from a memory surface. A z-buffer can be filled only after
 * AddAttachedSurface has told it which framebuffer it belongs to. The primary surface keeps no
 * pixels of its own and passes Flip and Blit to the presenter.
 */
#include "platform/sdl/gl_surfaces.h"

#include "platform/pixel_convert.h"
#include "platform/sdl/gl_presenter.h"

#include <algorithm>
#include <cstring>

namespace platform::sdl {

void PixelToFloats(const DevicePixelFormat& format, uint32_t value, float out[4]) {
  Rgba8 c = PixelToRgba(format, value);
  out[0] = c.r / 255.0f;
  out[1] = c.g / 255.0f;
  out[2] = c.b / 255.0f;
  out[3] = c.a / 255.0f;
}

// --- textures ---------------------------------------------------------------

GlTextureSurface::~GlTextureSurface() {
  if (texture_) glDeleteTextures(1, &texture_);
}

// Uploads every level again when revision() differs from uploaded_. An unchanged texture returns
// early without being bound, so the caller must bind the result itself.
GLuint GlTextureSurface::Texture() {
  if (!texture_) glGenTextures(1, &texture_);
  if (uploaded_ == revision()) return texture_;
  uploaded_ = revision();
  glBindTexture(GL_TEXTURE_2D, texture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const SurfaceDesc& d = desc();
  uint32_t levels = d.mipCount;
  std::vector<uint8_t> rgba;
  for (uint32_t l = 0; l < levels; ++l) {
    uint32_t w = LevelWidth(l), h = LevelHeight(l);
    rgba.assign(static_cast<size_t>(w) * h * 4, 255);  // compressed levels: opaque white
    if (!(d.format.flags & DDPF_FOURCC))
      RowsToRgba(d.format, LevelPixels(l), LevelPitch(l), w, h, rgba.data());
    glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(l), GL_RGBA8, static_cast<GLsizei>(w),
                 static_cast<GLsizei>(h), 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
  // GL expects a chain down to 1x1 unless told where it ends: with 3 levels the limit is 2.
  // Without it a shorter chain would be incomplete under a mipmap filter.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels - 1));
  return texture_;
}

// --- z-buffer -----------------------------------------------------------------

GlDepthSurface::GlDepthSurface(const SurfaceDesc& desc) : desc_(desc) {
  glGenRenderbuffers(1, &renderbuffer_);
  glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer_);
  // The storage is 24-bit whatever depth format the description names. Fill turns its value into a
  // fraction, so the two need not match.
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, static_cast<GLsizei>(desc.width),
                        static_cast<GLsizei>(desc.height));
  desc_.pitch = static_cast<int32_t>(desc.width * std::max(2u, desc.format.bitCount / 8));
}

GlDepthSurface::~GlDepthSurface() {
  if (renderbuffer_) glDeleteRenderbuffers(1, &renderbuffer_);
}

Result GlDepthSurface::Fill(const Rect* rect, uint32_t depthValue) {
  // GL can clear a renderbuffer only through a framebuffer it is attached to.
  if (!ownerFbo_) return DDERR_GENERIC;
  // The masked bits become a depth in 0..1: mask 0xFFFFFF00 gives shift 8, and value 0xFFFFFF00
  // gives 1.0. Without a mask 16 bits are assumed, and 0x8000 gives about 0.5. The fallback also
  // keeps the mask from being 0, for which __builtin_ctz is undefined.
  uint32_t mask = desc_.format.mask[1] ? desc_.format.mask[1] : 0xFFFFu;
  uint32_t shift = static_cast<uint32_t>(__builtin_ctz(mask));
  double depth = static_cast<double>((depthValue & mask) >> shift) / static_cast<double>(mask >> shift);
  glBindFramebuffer(GL_FRAMEBUFFER, ownerFbo_);
  glEnable(GL_SCISSOR_TEST);
  Rect r = rect ? *rect : Rect{0, 0, static_cast<int32_t>(desc_.width), static_cast<int32_t>(desc_.height)};
  glScissor(r.left, r.top, r.Width(), r.Height());
  // glClear leaves the depth untouched while depth writes are off, as earlier drawing may have
  // left them.
  glDepthMask(GL_TRUE);
  glClearDepth(depth);
  glClear(GL_DEPTH_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  return DD_OK;
}

// --- render target ----------------------------------------------------------

GlRenderTarget::GlRenderTarget(const SurfaceDesc& desc) : desc_(desc) {
  glGenTextures(1, &color_);
  glBindTexture(GL_TEXTURE_2D, color_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(desc.width), static_cast<GLsizei>(desc.height),
               0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
  // The texture was created without data, so its pixels are undefined until this clears them to
  // opaque black.
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  desc_.pitch = static_cast<int32_t>(desc.width * (desc.format.bitCount / 8));
}

GlRenderTarget::~GlRenderTarget() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (color_) glDeleteTextures(1, &color_);
}

void GlRenderTarget::ReadRgba(std::vector<uint8_t>* rgba) {
  size_t row = static_cast<size_t>(desc_.width) * 4;
  rgba->resize(row * desc_.height);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // Reading starts at framebuffer row 0, which holds the top of the picture, so the rows need no
  // flip.
  glReadPixels(0, 0, static_cast<GLsizei>(desc_.width), static_cast<GLsizei>(desc_.height), GL_RGBA,
               GL_UNSIGNED_BYTE, rgba->data());
}

// The buffer must hold width * height * 4 bytes. Only the contents are replaced, so the texture
// stays attached to fbo_.
void GlRenderTarget::WriteRgba(const uint8_t* rgba) {
  glBindTexture(GL_TEXTURE_2D, color_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(desc_.width), static_cast<GLsizei>(desc_.height),
                  GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

// Only one lock may be open at a time. The returned pointer leads into staging_, which belongs to
// this target, and changes made there reach GL only at Unlock.
Result GlRenderTarget::Lock(uint32_t level, LockAccess access, LockedRect* out) {
  if (level != 0) return DDERR_INVALIDPARAMS;
  if (locked_) return DDERR_SURFACEBUSY;
  locked_ = true;
  access_ = access;
  staging_.resize(static_cast<size_t>(desc_.pitch) * desc_.height);
  // Write-only is a hint: text and lines drawn over a finished picture
  // must leave the rest of it as it was, so the picture is read either way.
  ReadRgba(&rgba_);
  RgbaToRows(desc_.format, rgba_.data(), desc_.width, desc_.height, staging_.data(), desc_.pitch);
  out->pixels = staging_.data();
  out->width = desc_.width;
  out->height = desc_.height;
  out->pitch = desc_.pitch;
  out->linearSize = 0;
  return DD_OK;
}

Result GlRenderTarget::Unlock(uint32_t) {
  if (!locked_) return DDERR_NOTLOCKED;
  locked_ = false;
  // Skipping the write back after a read-only lock keeps the precision that a narrower format
  // would lose. After a writable lock the whole picture is replaced, including anything GL has
  // drawn since Lock.
  if (access_ != LockAccess::ReadOnly) {
    rgba_.resize(static_cast<size_t>(desc_.width) * desc_.height * 4);
    RowsToRgba(desc_.format, staging_.data(), desc_.pitch, desc_.width, desc_.height, rgba_.data());
    WriteRgba(rgba_.data());
  }
  return DD_OK;
}

Surface* GlRenderTarget::GetAttachedSurface(uint32_t caps) {
  return (caps & DDSCAPS_ZBUFFER) ? zbuffer_ : nullptr;
}

Result GlRenderTarget::AddAttachedSurface(Surface* zbuffer) {
  auto* depth = dynamic_cast<GlDepthSurface*>(zbuffer);
  if (!depth) return DDERR_INVALIDPARAMS;
  zbuffer_ = depth;
  depth->SetOwnerFramebuffer(fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth->renderbuffer());
  return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE ? DD_OK : DDERR_GENERIC;
}

Result GlRenderTarget::Fill(const Rect* rect, uint32_t pixelValue) {
  float c[4];
  PixelToFloats(desc_.format, pixelValue, c);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glEnable(GL_SCISSOR_TEST);
  Rect r = rect ? *rect : Rect{0, 0, static_cast<int32_t>(desc_.width), static_cast<int32_t>(desc_.height)};
  glScissor(r.left, r.top, r.Width(), r.Height());
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // The alpha in pixelValue is ignored, so the fill is opaque.
  glClearColor(c[0], c[1], c[2], 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  return DD_OK;
}

Result GlRenderTarget::Blit(const Rect* destRect, Surface* source) {
  if (!source) return DDERR_INVALIDPARAMS;
  if (auto* rt = dynamic_cast<GlRenderTarget*>(source)) {
    Rect r = destRect ? *destRect : Rect{0, 0, static_cast<int32_t>(desc_.width), static_cast<int32_t>(desc_.height)};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, rt->framebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
    glBlitFramebuffer(0, 0, static_cast<GLint>(rt->width()), static_cast<GLint>(rt->height()), r.left, r.top,
                      r.right, r.bottom, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    return DD_OK;
  }
  // Any other surface: through memory, scaled by nearest pixel.
  std::vector<uint8_t> src;
  uint32_t sw, sh;
  if (!MemorySurface::ReadRgba(source, &src, &sw, &sh)) return DDERR_GENERIC;
  Rect r = destRect ? *destRect : Rect{0, 0, static_cast<int32_t>(desc_.width), static_cast<int32_t>(desc_.height)};
  // The scaling below divides by both sizes, so neither may be zero.
  if (r.Width() <= 0 || r.Height() <= 0) return DDERR_INVALIDRECT;
  // WriteRgba replaces the whole picture, so the pixels outside the rectangle must be read first.
  ReadRgba(&rgba_);
  // The loops are clipped to the target, but the source position is measured from the unclipped
  // edge: with top -10, bottom 90 and 50 source rows, y 0 reads row 10 * 50 / 100 = 5.
  for (int32_t y = std::max(r.top, 0); y < std::min(r.bottom, static_cast<int32_t>(desc_.height)); ++y) {
    uint32_t sy = static_cast<uint32_t>(static_cast<int64_t>(y - r.top) * sh / r.Height());
    for (int32_t x = std::max(r.left, 0); x < std::min(r.right, static_cast<int32_t>(desc_.width)); ++x) {
      uint32_t sx = static_cast<uint32_t>(static_cast<int64_t>(x - r.left) * sw / r.Width());
      std::memcpy(&rgba_[(static_cast<size_t>(y) * desc_.width + x) * 4], &src[(static_cast<size_t>(sy) * sw + sx) * 4], 4);
    }
  }
  WriteRgba(rgba_.data());
  return DD_OK;
}

// --- primary ----------------------------------------------------------------

GlPrimarySurface::GlPrimarySurface(const SurfaceDesc& desc, GlPresenter* presenter)
    : desc_(desc), presenter_(presenter) {
  if (desc.backBufferCount > 0) {
    SurfaceDesc bd = desc;
    // The back buffer takes the primary's size and format, and a single one is made however many
    // the count asks for.
    bd.caps = (desc.caps & ~(DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP)) | DDSCAPS_BACKBUFFER | DDSCAPS_3DDEVICE;
    bd.backBufferCount = 0;
    backBuffer_ = std::make_unique<GlRenderTarget>(bd);
  }
}

Surface* GlPrimarySurface::GetAttachedSurface(uint32_t caps) {
  return (caps & DDSCAPS_BACKBUFFER) ? backBuffer_.get() : nullptr;
}

// Accepted without effect: this surface shows a picture only through Blit and Flip.
Result GlPrimarySurface::Fill(const Rect*, uint32_t) { return DD_OK; }

// The rectangle is ignored, since Present fits the whole source to the window.
Result GlPrimarySurface::Blit(const Rect*, Surface* source) {
  if (!source) return DDERR_INVALIDPARAMS;
  return presenter_->Present(source);
}

// No buffers are exchanged, so the back buffer keeps its picture and its address after a flip.
Result GlPrimarySurface::Flip() {
  if (!backBuffer_) return DDERR_NOTFLIPPABLE;
  return presenter_->Present(backBuffer_.get());
}

}  // namespace platform::sdl
