/*
 * Wraps a device surface as an Image, either created and owned here or borrowed from the window.
 * Initialize turns option bits into a surface description, then fills the image fields from what
 * the device really made. Lock reads the access mode from flags, exposes the pixels and
 * temporarily changes the image's size to that of the level; Unlock hands the pixels back and
 * restores the size. Clear and Blit work through the device unless lock bits are set, when they
 * use the software routines.
 */
#include "shell/directx/directdraw_surface.h"

#include "image/blit.h"
#include "image/drawing.h"
#include "platform/device3d.h"
#include "shell/directx/device_pixel_format.h"
#include "shell/directx/directx_errors.h"
#include "shell/directx/directx_lists.h"

#include <bit>

namespace Zentrik {

using namespace platform;

namespace {

bool IsCompressedFormat(const PixelFormat& format) {
  // Relies on the ids from kFormatDxt1 to kFormatDxt5 being consecutive.
  for (uint32_t id = kFormatDxt1; id <= kFormatDxt5; ++id)
    if (format == PixelFormatFromId(id)) return true;
  return false;
}

// A surface is freed only once the game's device holds it on no stage:
// the device borrows what is bound to it (where Direct3D kept a reference
// that held the texture alive until it was unbound).
void UnbindFromDevice(Surface* surface) {
  Device3D* device = D3DDeviceObject;
  if (!device || !surface) return;
  // The search goes on after a match, since one surface can be bound to several stages.
  for (uint32_t stage = 0; stage < kMaxStages; ++stage) {
    Surface* bound = nullptr;
    if (device->GetTexture(stage, &bound) == DD_OK && bound == surface) device->SetTexture(stage, nullptr);
  }
}

// The position of the highest set bit, counted from 1: 0 gives 0, 1 gives 1 and 64 gives 7.
uint32_t BinaryDigits(uint32_t v) { return v == 0 ? 0 : 32u - static_cast<uint32_t>(std::countl_zero(v)); }

// Pitch in pixels from a byte pitch, or the linear size when there is none.
int32_t PixelPitch(int32_t bytePitch, uint32_t linearSize, uint32_t bitCount) {
  uint32_t bytes = bitCount / 8;
  // Formats under 8 bits per pixel, or with no bit count, would divide by zero below. At 32 bits a
  // pitch of 2560 bytes becomes 640 pixels.
  if (bytePitch == 0 || bytes == 0) return static_cast<int32_t>(linearSize);
  return bytePitch / static_cast<int32_t>(bytes);
}

}  // namespace

CDirectDrawSurface::~CDirectDrawSurface() { Uninitialize(); }

void CDirectDrawSurface::Initialize(uint32_t w, uint32_t h, const PixelFormat& fmt, uint32_t options) {
  Uninitialize();
  // With no DirectDraw object the image stays empty and no error is raised, so callers must check
  // surface() for null.
  if (!DDrawObject) return;
  const bool isTexture = (options & kSurfaceTexture) != 0;
  uint32_t mips = 1;
  // The chain ends where the shorter side reaches 1: 256 x 64 gets 7 levels, the last 4 x 1.
  if ((options & kSurfaceMipChain) && isTexture) mips = BinaryDigits(std::min(w, h));
  SurfaceDesc desc;
  desc.width = w;
  desc.height = h;
  desc.format = PixelFormatToDevice(fmt);
  const bool compressed = IsCompressedFormat(fmt);
  // A compressed format takes the texture caps even without kSurfaceTexture, but texture_ then
  // stays null.
  if (!isTexture && !compressed) {
    desc.caps = DDSCAPS_OFFSCREENPLAIN;
    desc.mipCount = 1;
  } else {
    desc.mipCount = mips;
    // Bits 8 to 10 of the options carry the texture stage: 0x300 means stage 3.
    desc.textureStage = (options >> 8) & 7;
    desc.caps = DDSCAPS_TEXTURE | DDSCAPS_MIPMAP | DDSCAPS_COMPLEX;
    if (!compressed) desc.caps |= DDSCAPS_ALLOCONLOAD;
  }
  // On a texture the bit is the opaque hint (below), not a z-buffer.
  if ((options & kSurfaceZBufferOrOpaque) && !isTexture) desc.caps |= DDSCAPS_ZBUFFER;
  if (fmt.flags & kPixelDepth) desc.caps |= DDSCAPS_ZBUFFER;
  // The first matching request wins. A plain surface that names no memory goes to system memory; a
  // texture that names none follows the selected device's caps, non-local video memory before
  // local, and system memory if neither is offered.
  if (options & kSurfaceManaged) {
    desc.caps |= DDSCAPS_TEXTURE;
    desc.caps2 |= DDSCAPS2_TEXTUREMANAGE;
  } else if (options & kSurfaceLocalVideoMemory) {
    desc.caps |= DDSCAPS_VIDEOMEMORY | DDSCAPS_LOCALVIDMEM;
  } else if (options & kSurfaceNonLocalVideoMemory) {
    desc.caps |= DDSCAPS_VIDEOMEMORY | DDSCAPS_NONLOCALVIDMEM;
  } else if ((options & kSurfaceSystemMemory) || !isTexture) {
    desc.caps |= DDSCAPS_SYSTEMMEMORY;
  } else {
    const Direct3DDeviceRecord* device = GetSelectedD3DDevice();
    uint32_t devCaps = device ? device->Caps().devCaps : 0;
    if (devCaps & D3DDEVCAPS_TEXTURENONLOCALVIDMEM)
      desc.caps |= DDSCAPS_VIDEOMEMORY | DDSCAPS_NONLOCALVIDMEM;
    else if (devCaps & D3DDEVCAPS_TEXTUREVIDEOMEMORY)
      desc.caps |= DDSCAPS_VIDEOMEMORY | DDSCAPS_LOCALVIDMEM;
    else
      desc.caps |= DDSCAPS_SYSTEMMEMORY;
  }
  if (isTexture) {
    if (options & kSurfaceStatic) desc.caps2 |= DDSCAPS2_HINTSTATIC;
    if (options & kSurfaceDynamic) desc.caps2 |= DDSCAPS2_HINTDYNAMIC;
    if (options & kSurfaceZBufferOrOpaque) desc.caps2 |= DDSCAPS2_OPAQUE;
  }
  std::unique_ptr<Surface> created;
  Result r = DDrawObject->CreateSurface(desc, &created);
  if (r != DD_OK || !created) ThrowDirectDrawError("CDirectDrawSurface::Initialize", r ? r : DDERR_GENERIC);
  // From here the surface is held by a raw pointer. Until Init stores kSurfaceOwned, Uninitialize
  // would not delete it, which is why the failure path below does so itself.
  surface_ = created.release();
  if (isTexture) texture_ = surface_;
  SurfaceDesc actual;
  r = surface_->GetDesc(&actual);
  if (r != DD_OK) {
    delete surface_;
    surface_ = texture_ = nullptr;
    ThrowDirectDrawError("CDirectDrawSurface::Initialize", r);
  }
  PixelFormat actualFormat = PixelFormatFromDevice(actual.format);
  // The mask strips the top four bits, so ownership comes from here and not from the caller's
  // options.
  Init(actual.width, actual.height, actualFormat, 0, (options & 0x0FFFFFFFu) | kSurfaceOwned, mips);
  // The image keeps the device's pitch, whatever the mip count.
  pitch = PixelPitch(actual.pitch, actual.linearSize, actualFormat.bitCount);
  if (actualFormat.flags & kPixelPalette) {
    // Depths of 1, 2, 4 and 8 bits give 2, 4, 16 and 256 entries, exactly the sizes the palette
    // accepts; any other depth throws.
    palette_.Initialize(1u << actualFormat.bitCount);
    surface_->SetPalette(palette_.palette());
  }
  if (isTexture) {
    // A trial lock finds out whether the device allows direct access. Failures other than
    // DDERR_UNSUPPORTED are ignored here and left for a real Lock to report.
    LockedRect lr;
    r = surface_->Lock(0, LockAccess::ReadWrite, &lr);
    if (r == DDERR_UNSUPPORTED)
      flags |= kSurfaceSystemCopy;
    else if (r == DD_OK)
      surface_->Unlock(0);
  }
}

// Borrows the surface: flags stay 0, so Uninitialize will not delete it and the caller must keep
// it alive while this image uses it.
void CDirectDrawSurface::InitializeFromSurface(Surface* surface) {
  Uninitialize();
  surface_ = surface;
  SurfaceDesc d;
  Result r = surface ? surface->GetDesc(&d) : DDERR_INVALIDOBJECT;
  if (r != DD_OK) {
    surface_ = nullptr;
    ThrowDirectDrawError("CDirectDrawSurface::Initialize", r);
  }
  PixelFormat f = PixelFormatFromDevice(d.format);
  Init(d.width, d.height, f, 0, 0, 1);
  pitch = PixelPitch(d.pitch, d.linearSize, f.bitCount);
}

void CDirectDrawSurface::Uninitialize() {
  // A non-zero pitch marks an image that has been set up. It is zeroed below, so a repeated call
  // does no harm.
  if (pitch != 0) {
    if (flags & kImageLockMask) {
      // The surface goes away either way; a failed unlock must not escape
      // a destructor.
      try {
        Unlock();
      } catch (const CException&) {
      }
    }
    if (flags & kSurfaceOwned) {
      texture_ = nullptr;
      palette_.Uninitialize();
      // Must precede the delete, or a stage would keep a pointer to freed memory.
      UnbindFromDevice(surface_);
      delete surface_;
    }
  }
  surface_ = nullptr;
  systemCopy_.reset();
  lockedSurface_ = nullptr;
  texture_ = nullptr;
  sizeSaved_ = false;
  pixels = nullptr;
  pitch = 0;
  flags = 0;
}

// The lock bits must be in flags beforehand, as OrFlagsAndUpdate arranges; both bits or neither
// mean read and write. Each Lock needs its Unlock before the next, or the level's size would be
// saved as the full size.
void CDirectDrawSurface::Lock(uint32_t level) {
  const uint32_t lockBits = flags & (kImageLockRead | kImageLockWrite);
  LockAccess access = LockAccess::ReadWrite;
  if (lockBits == kImageLockRead) access = LockAccess::ReadOnly;
  if (lockBits == kImageLockWrite) access = LockAccess::WriteOnly;
  if (!surface_) ThrowDirectDrawError("CDirectDrawSurface::Lock", DDERR_INVALIDOBJECT);
  LockedRect lr;
  Result r;
  // Nothing copies the texture's present pixels into the new surface, so the caller should write
  // the whole level before Unlock loads it.
  if (flags & kSurfaceSystemCopy) {
    SurfaceDesc d;
    // Sides never drop below 1: level 7 of a 256 x 64 texture is 2 x 1.
    d.width = std::max(1u, width >> level);
    d.height = std::max(1u, height >> level);
    d.format = PixelFormatToDevice(format);
    d.caps = DDSCAPS_TEXTURE | DDSCAPS_SYSTEMMEMORY;
    systemCopy_.reset();
    r = DDrawObject ? DDrawObject->CreateSurface(d, &systemCopy_) : DDERR_INVALIDOBJECT;
    if (r != DD_OK) ThrowDirectDrawError("CDirectDrawSurface::Lock", r);
    lockedSurface_ = systemCopy_.get();
    r = lockedSurface_->Lock(0, access, &lr);
    lockedLevel_ = level;
  } else {
    uint32_t surfaceLevel = (flags & kSurfaceTexture) ? level : 0;
    lockedSurface_ = surface_;
    r = surface_->Lock(surfaceLevel, access, &lr);
    lockedLevel_ = surfaceLevel;
  }
  if (r != DD_OK) {
    // With no locked surface recorded, a later Unlock returns at once.
    lockedSurface_ = nullptr;
    systemCopy_.reset();
    ThrowDirectDrawError("CDirectDrawSurface::Lock", r);
  }
  if (lr.pitch != 0) {
    savedWidth_ = width;
    savedHeight_ = height;
    sizeSaved_ = true;
    width = lr.width;
    height = lr.height;
    pitch = PixelPitch(lr.pitch, lr.linearSize, format.bitCount);
  } else {
    // With no row pitch the data is one block, so pitch holds its size and the image's width and
    // height stay as they were.
    pitch = static_cast<int32_t>(lr.linearSize);
  }
  pixels = static_cast<uint8_t*>(lr.pixels);
  lockedLevel_ = level;
}

void CDirectDrawSurface::Unlock() {
  if (!lockedSurface_) return;
  if (flags & kSurfaceSystemCopy) {
    Result r = systemCopy_->Unlock(0);
    if (r != DD_OK) ThrowDirectDrawError("CDirectDrawSurface::Unlock", r);
    r = surface_->LoadLevel(lockedLevel_, systemCopy_.get());
    // The copy is dropped before the result is checked, so a failed load does not leave the image
    // locked.
    systemCopy_.reset();
    lockedSurface_ = nullptr;
    if (r != DD_OK) ThrowDirectDrawError("CDirectDrawSurface::Unlock", r);
  } else {
    uint32_t level = (flags & kSurfaceTexture) ? lockedLevel_ : 0;
    Result r = lockedSurface_->Unlock(level);
    lockedSurface_ = nullptr;
    if (r != DD_OK) ThrowDirectDrawError("CDirectDrawSurface::Unlock", r);
  }
  // A 256-pixel-wide texture locked at level 2 had width 64; this brings back 256 and the pitch of
  // the top level.
  if (sizeSaved_) {
    width = savedWidth_;
    height = savedHeight_;
    sizeSaved_ = false;
    SurfaceDesc d;
    if (surface_->GetDesc(&d) == DD_OK) pitch = PixelPitch(d.pitch, d.linearSize, format.bitCount);
  }
}

void CDirectDrawSurface::OrFlagsAndUpdate(uint32_t modeBits, uint32_t level) {
  // Masked so that bits other than the lock mode cannot alter the surface's flags.
  flags |= modeBits & kImageLockMask;
  Lock(level);
}

Result CDirectDrawSurface::RestoreIfLost() {
  if (surface_ && surface_->IsLost()) return surface_->Restore();
  return DD_OK;
}

// Locks level 0 directly, without recording it in lockedSurface_, so ReleaseDC must end it; Unlock
// would not. The pitch given out is in bytes, while the image's own is normally in pixels.
void CDirectDrawSurface::GetDC(SurfaceDC* dc) {
  if (!surface_) ThrowDirectDrawError("CDirectDrawSurface::GetDC", DDERR_INVALIDOBJECT);
  LockedRect lr;
  Result r = surface_->Lock(0, LockAccess::ReadWrite, &lr);
  if (r != DD_OK) ThrowDirectDrawError("CDirectDrawSurface::GetDC", r);
  dc->pixels = static_cast<uint8_t*>(lr.pixels);
  dc->width = lr.width;
  dc->height = lr.height;
  dc->pitch = lr.pitch;
  dc->format = format;
}

void CDirectDrawSurface::ReleaseDC(SurfaceDC* dc) {
  Result r = surface_ ? surface_->Unlock(0) : DDERR_INVALIDOBJECT;
  *dc = SurfaceDC{};
  // Thrown after the SurfaceDC is reset, so the caller is not left with a stale pixel pointer.
  if (r != DD_OK) ThrowDirectDrawError("CDirectDrawSurface::ReleaseDC", r);
}

void Clear(CDirectDrawSurface& surface, uint32_t colour) {
  // The lock bits in flags decide this, not whether lockedSurface_ is set.
  if (surface.flags & kImageLockMask) {
    ClearImage(surface, colour);
    return;
  }
  Result r = surface.surface() ? surface.surface()->Fill(nullptr, surface.format.PackRGB(colour))
                               : DDERR_INVALIDOBJECT;
  if (r != DD_OK) ThrowDirectDrawError("Clear", r);
}

void Blit(CDirectDrawSurface& destination, CDirectDrawSurface& source, uint32_t flags) {
  (void)flags;  // whole-surface copies need none of the blit options
  if ((destination.flags & kImageLockMask) || (source.flags & kImageLockMask)) {
    BlitImage(destination, source);
    return;
  }
  Result r = destination.surface() && source.surface()
                 ? destination.surface()->Blit(nullptr, source.surface())
                 : DDERR_INVALIDOBJECT;
  if (r != DD_OK) ThrowDirectDrawError("Blit", r);
}

}  // namespace Zentrik
