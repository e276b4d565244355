/*
 * Keeps each mip level as one block of bytes and does all drawing on the CPU. Lock hands out a
 * pointer straight into a level, and a single lock flag covers the whole surface. Blit, LoadLevel
 * and ReadRgba reach their source through its own Lock, so they take any kind of surface that
 * grants a read-only one. Successful changes to pixels end in Touch, whose counter tells a holder
 * of a copy that it is out of date. While the surface is lost, Lock, Fill, Blit and LoadLevel
 * refuse to work; Restore clears that state.
 */
#include "platform/memory_surface.h"

#include "platform/pixel_convert.h"

#include <algorithm>
#include <cstring>

namespace platform {

MemorySurface::MemorySurface(const SurfaceDesc& desc) : desc_(desc) {
  if (desc_.mipCount == 0) desc_.mipCount = 1;
  uint32_t levels = (desc_.caps & DDSCAPS_MIPMAP) ? desc_.mipCount : 1;
  // Written back so that the description agrees with levels_: a count of 0, or any count without
  // the mipmap flag, becomes 1.
  desc_.mipCount = levels;
  levels_.resize(levels);
  for (uint32_t l = 0; l < levels; ++l) {
    size_t bytes;
    if (desc_.format.flags & DDPF_FOURCC) {
      // Block-compressed: 4x4 blocks of 8 (DXT1) or 16 bytes.
      uint32_t bw = std::max(1u, (LevelWidth(l) + 3) / 4), bh = std::max(1u, (LevelHeight(l) + 3) / 4);
      // A 10x10 DXT1 level has 3x3 blocks, as partial blocks count whole, and so takes 72 bytes.
      bytes = static_cast<size_t>(bw) * bh * (desc_.format.fourCC == 0x31545844u ? 8 : 16);
    } else {
      bytes = static_cast<size_t>(LevelPitch(l)) * LevelHeight(l);
    }
    levels_[l].assign(bytes, 0);
  }
  if (desc_.format.flags & DDPF_FOURCC) {
    // Compressed data has no rows of pixels, so it reports a pitch of 0 and its total size
    // instead; LoadLevel relies on that zero.
    desc_.pitch = 0;
    desc_.linearSize = static_cast<uint32_t>(levels_[0].size());
  } else {
    desc_.pitch = LevelPitch(0);
  }
}

// Each level halves the size but stops at 1: a 64x16 surface is 2x1 at level 5, where 16 >> 5
// alone would give 0.
uint32_t MemorySurface::LevelWidth(uint32_t level) const { return std::max(1u, desc_.width >> level); }
uint32_t MemorySurface::LevelHeight(uint32_t level) const { return std::max(1u, desc_.height >> level); }
int32_t MemorySurface::LevelPitch(uint32_t level) const {
  uint32_t bpp = std::max(1u, BytesPerPixel(desc_.format));
  return static_cast<int32_t>(LevelWidth(level) * bpp);  // rows are packed
}

Result MemorySurface::GetDesc(SurfaceDesc* desc) {
  *desc = desc_;
  return DD_OK;
}

Result MemorySurface::Lock(uint32_t level, LockAccess access, LockedRect* out) {
  if (lost_) return DDERR_SURFACELOST;
  if (level >= levels_.size()) return DDERR_INVALIDPARAMS;
  // A second lock is refused even for another level. On any refusal `out` stays untouched.
  if (locked_) return DDERR_SURFACEBUSY;
  locked_ = true;
  lockAccess_ = access;
  out->pixels = levels_[level].data();
  out->width = LevelWidth(level);
  out->height = LevelHeight(level);
  if (desc_.format.flags & DDPF_FOURCC) {
    out->pitch = 0;
    out->linearSize = static_cast<uint32_t>(levels_[level].size());
  } else {
    out->pitch = LevelPitch(level);
    out->linearSize = 0;
  }
  return DD_OK;
}

Result MemorySurface::Unlock(uint32_t) {
  if (!locked_) return DDERR_NOTLOCKED;
  locked_ = false;
  // The access given to Lock decides: a read-only lock leaves the revision as it was, so merely
  // reading causes no needless refresh.
  if (lockAccess_ != LockAccess::ReadOnly) Touch();
  return DD_OK;
}

Surface* MemorySurface::GetAttachedSurface(uint32_t caps) {
  if ((caps & DDSCAPS_ZBUFFER) && zbuffer_) return zbuffer_;
  return nullptr;
}

Result MemorySurface::AddAttachedSurface(Surface* zbuffer) {
  // Only the pointer is kept and it is never deleted here, so the z-buffer must outlive its use
  // through this surface. Null detaches it.
  zbuffer_ = zbuffer;
  return DD_OK;
}

Result MemorySurface::Restore() {
  // The pixels keep their old contents; the new revision still makes users of revision() treat
  // them as changed.
  lost_ = false;
  Touch();
  return DD_OK;
}

Result MemorySurface::Fill(const Rect* rect, uint32_t pixelValue) {
  if (lost_) return DDERR_SURFACELOST;
  if (desc_.format.flags & DDPF_FOURCC) return DDERR_UNSUPPORTED;
  Rect r = rect ? *rect : Rect{0, 0, static_cast<int32_t>(desc_.width), static_cast<int32_t>(desc_.height)};
  // Clipping keeps the writes inside level 0. A rectangle wholly outside leaves the loops empty
  // and still returns DD_OK.
  r.left = std::max(r.left, 0);
  r.top = std::max(r.top, 0);
  r.right = std::min(r.right, static_cast<int32_t>(desc_.width));
  r.bottom = std::min(r.bottom, static_cast<int32_t>(desc_.height));
  uint32_t bpp = BytesPerPixel(desc_.format);
  for (int32_t y = r.top; y < r.bottom; ++y) {
    uint8_t* row = levels_[0].data() + static_cast<size_t>(y) * LevelPitch(0);
    for (int32_t x = r.left; x < r.right; ++x) WritePixelValue(row + x * bpp, bpp, pixelValue);
  }
  Touch();
  return DD_OK;
}

bool MemorySurface::ReadRgba(Surface* source, std::vector<uint8_t>* rgba, uint32_t* w, uint32_t* h) {
  SurfaceDesc d;
  if (source->GetDesc(&d) != DD_OK || (d.format.flags & DDPF_FOURCC)) return false;
  LockedRect lr;
  if (source->Lock(0, LockAccess::ReadOnly, &lr) != DD_OK) return false;
  *w = lr.width;
  *h = lr.height;
  // Rows are packed at four bytes a pixel in the source's own level 0 size. When the function
  // fails, the outputs are left alone.
  rgba->resize(static_cast<size_t>(lr.width) * lr.height * 4);
  RowsToRgba(d.format, static_cast<const uint8_t*>(lr.pixels), lr.pitch, lr.width, lr.height, rgba->data());
  source->Unlock(0);
  return true;
}

Result MemorySurface::Blit(const Rect* destRect, Surface* source) {
  if (lost_) return DDERR_SURFACELOST;
  if (!source) return DDERR_INVALIDPARAMS;
  if (source->IsLost()) return DDERR_SURFACELOST;
  if (desc_.format.flags & DDPF_FOURCC) return DDERR_UNSUPPORTED;
  Rect r = destRect ? *destRect
                    : Rect{0, 0, static_cast<int32_t>(desc_.width), static_cast<int32_t>(desc_.height)};
  // Tested before clipping, on the full rectangle, because its width and height are the divisors
  // in the scaling below.
  if (r.Width() <= 0 || r.Height() <= 0) return DDERR_INVALIDRECT;
  SurfaceDesc sd;
  source->GetDesc(&sd);
  uint32_t bpp = BytesPerPixel(desc_.format);
  LockedRect lr;
  // Equal formats let pixels be copied as raw bytes. If the formats differ or the lock fails,
  // control falls through to the slower path by way of RGBA.
  if (sd.format == desc_.format && source->Lock(0, LockAccess::ReadOnly, &lr) == DD_OK) {
    for (int32_t y = std::max(r.top, 0); y < std::min(r.bottom, static_cast<int32_t>(desc_.height)); ++y) {
      // Nearest-row scaling, measured from the unclipped top so that clipping does not shift the
      // picture. With 2 source rows on a rectangle from -2 to 2, row 0 is offset 2 and reads
      // source row 2 * 2 / 4 = 1. The 64-bit product cannot overflow.
      uint32_t sy = static_cast<uint32_t>((static_cast<int64_t>(y - r.top) * lr.height) / r.Height());
      const uint8_t* srow = static_cast<const uint8_t*>(lr.pixels) + static_cast<intptr_t>(sy) * lr.pitch;
      uint8_t* drow = levels_[0].data() + static_cast<size_t>(y) * LevelPitch(0);
      for (int32_t x = std::max(r.left, 0); x < std::min(r.right, static_cast<int32_t>(desc_.width)); ++x) {
        uint32_t sx = static_cast<uint32_t>((static_cast<int64_t>(x - r.left) * lr.width) / r.Width());
        std::memcpy(drow + x * bpp, srow + sx * bpp, bpp);
      }
    }
    source->Unlock(0);
    Touch();
    return DD_OK;
  }
  std::vector<uint8_t> rgba;
  uint32_t sw, sh;
  if (!ReadRgba(source, &rgba, &sw, &sh)) return DDERR_GENERIC;
  for (int32_t y = std::max(r.top, 0); y < std::min(r.bottom, static_cast<int32_t>(desc_.height)); ++y) {
    uint32_t sy = static_cast<uint32_t>((static_cast<int64_t>(y - r.top) * sh) / r.Height());
    uint8_t* drow = levels_[0].data() + static_cast<size_t>(y) * LevelPitch(0);
    for (int32_t x = std::max(r.left, 0); x < std::min(r.right, static_cast<int32_t>(desc_.width)); ++x) {
      uint32_t sx = static_cast<uint32_t>((static_cast<int64_t>(x - r.left) * sw) / r.Width());
      const uint8_t* p = &rgba[(static_cast<size_t>(sy) * sw + sx) * 4];
      WritePixelValue(drow + x * bpp, bpp, RgbaToPixel(desc_.format, Rgba8{p[0], p[1], p[2], p[3]}));
    }
  }
  Touch();
  return DD_OK;
}

Result MemorySurface::LoadLevel(uint32_t level, Surface* source) {
  if (lost_) return DDERR_SURFACELOST;
  if (level >= levels_.size() || !source) return DDERR_INVALIDPARAMS;
  LockedRect lr;
  Result r = source->Lock(0, LockAccess::ReadOnly, &lr);
  if (r != DD_OK) return r;
  // The smaller of the two sizes bounds the copy, so neither buffer is overrun. A pitch of 0 marks
  // a compressed source, whose size is linearSize.
  size_t n = std::min(levels_[level].size(),
                      lr.pitch ? static_cast<size_t>(lr.pitch) * lr.height : lr.linearSize);
  // With equal pitches the rows line up and one copy does for all; bytes are taken as they are,
  // without format conversion.
  if (lr.pitch == LevelPitch(level) || lr.pitch == 0) {
    std::memcpy(levels_[level].data(), lr.pixels, n);
  } else {
    // Differing pitches need a copy row by row, limited to the shorter row and the smaller height.
    // Bytes of this level beyond those keep their old values.
    size_t row = std::min<size_t>(static_cast<size_t>(LevelPitch(level)), static_cast<size_t>(lr.pitch));
    for (uint32_t y = 0; y < std::min(lr.height, LevelHeight(level)); ++y)
      std::memcpy(levels_[level].data() + static_cast<size_t>(y) * LevelPitch(level),
                  static_cast<const uint8_t*>(lr.pixels) + static_cast<size_t>(y) * lr.pitch, row);
  }
  source->Unlock(0);
  Touch();
  return DD_OK;
}

Result MemorySurface::SetPalette(Palette* palette) { return palette_.Set(palette); }

Result MemorySurface::GetPalette(Palette** palette) { return palette_.Get(palette); }

}  // namespace platform
