// DirectDrawLibrary: off-screen surfaces, bitmaps, colour keys, surface
// records and the rules that restore lost surfaces.
#include "media/ddraw_lib/directdraw_library.h"

#include "media/ddraw_lib/bmp_file.h"

#include <algorithm>
#include <cstring>

namespace {

using platform::DD_OK;

// Creates surfaces, fills them from bitmaps, keeps their colour keys and brings them back after a
// loss or a change of colour depth. A plain surface is owned by surfaces_, while a record in
// records_ owns its surface together with the file name, caps and key components needed to rebuild
// it. colourKeys_ serves both kinds and is indexed by surface address, so an entry has to go when
// its surface does. Restoring handles records by itself or through their reload callback, and
// hands other surfaces to restoreCallback_.
bool IsLost(platform::Surface* s) { return s->IsLost(); }

uint32_t Caps(platform::Surface* s) {
  platform::SurfaceDesc d;
  return s->GetDesc(&d) == DD_OK ? d.caps : 0u;
}

}  // namespace

// Restores nothing: it logs what the surface would need, one message for each flag it knows, and
// reports 1. The address is cut to its low 32 bits to suit %x.
int32_t DefaultRestoreCallback(DirectDrawLibrary* library, platform::Surface* surface, uint32_t flags) {
  library->Debug("\tCannot restore surface %x and no user function defined...", unsigned(uintptr_t(surface) & 0xFFFFFFFFu));
  if (flags & kRestoreReload) library->Debug("\tSurface only need to be reloaded in surface");
  if (flags & kRestoreRecreate) library->Debug("\tSurface need to be deleted, recreated and bitmap reloaded");
  if (flags & kRestoreColourKey) library->Debug("\tSurface need color key to be redefined");
  if (flags & kRestoreColourKeyIfAny) library->Debug("\tSurface need color key to be redefined if any was defined before");
  return 1;
}

// Null passes straight through, so a failed NewSurface can be handed in directly. The returned
// pointer stays valid while surfaces_ grows, because the vector moves the owning pointers and not
// the surfaces.
platform::Surface* DirectDrawLibrary::Adopt(std::unique_ptr<platform::Surface> surface) {
  if (!surface) return nullptr;
  surfaces_.push_back(std::move(surface));
  return surfaces_.back().get();
}

// The caller owns the result; nothing is entered in surfaces_ here, so a surface that cannot be
// filled afterwards simply disappears. Non-zero caps get one attempt in the place asked for, with
// no fallback to other memory.
std::unique_ptr<platform::Surface> DirectDrawLibrary::NewSurface(uint32_t width, uint32_t height, uint32_t caps) {
  if (!deviceOpen_ || !driver_) {
    Fail(kDdlNoDevice);
    return nullptr;
  }
  platform::SurfaceDesc desc;
  desc.width = width;
  desc.height = height;
  std::unique_ptr<platform::Surface> out;
  if (caps) {
    desc.caps = (caps & platform::DDSCAPS_TEXTURE) ? caps : caps | platform::DDSCAPS_OFFSCREENPLAIN;
    const platform::Result r = driver_->CreateSurface(desc, &out);
    if (r != DD_OK || !out) {
      Fail(kDdlCreateSurfaceFailed, r);
      return nullptr;
    }
    Debug("\tSurface %x created where user asked", unsigned(width));
    return out;
  }
  // Local video memory, then AGP memory, then system memory.
  struct Try {
    uint32_t caps;
    const char* text;
  };
  static constexpr Try kOrder[] = {
      {platform::DDSCAPS_OFFSCREENPLAIN | platform::DDSCAPS_VIDEOMEMORY | platform::DDSCAPS_LOCALVIDMEM,
       "\tSurface %x created in video memory"},
      {platform::DDSCAPS_OFFSCREENPLAIN | platform::DDSCAPS_VIDEOMEMORY | platform::DDSCAPS_NONLOCALVIDMEM,
       "\tSurface %x created in agp memory"},
      {platform::DDSCAPS_OFFSCREENPLAIN | platform::DDSCAPS_SYSTEMMEMORY, "\tSurface %x created in system memory"},
  };
  for (const Try& t : kOrder) {
    desc.caps = t.caps;
    const platform::Result r = driver_->CreateSurface(desc, &out);
    if (r == DD_OK && out) {
      Debug(t.text, unsigned(width));
      return out;
    }
    // Each failed attempt is reported even when a later one succeeds, so a surface that ends up in
    // system memory follows two reported failures.
    Fail(kDdlCreateSurfaceFailed, r);
  }
  return nullptr;
}

platform::Surface* DirectDrawLibrary::CreateOffscreenSurface(uint32_t width, uint32_t height, uint32_t caps) {
  return Adopt(NewSurface(width, height, caps));
}

// Stretches the chosen part of the image over the whole surface by picking single source pixels,
// without blending. A width or height of 0 stands for the full image size, not for what is left
// after x or y, so it only passes the range check with a start of 0.
int32_t DirectDrawLibrary::CopyImage(platform::Surface* surface, const BmpImage& image, int32_t x, int32_t y,
                                     int32_t width, int32_t height) {
  if (IsLost(surface)) surface->Restore();
  if (width == 0) width = int32_t(image.width);
  if (height == 0) height = int32_t(image.height);
  // Signs are tested first; two non-negative 32-bit integers then add up without wrapping as
  // unsigned values.
  if (x < 0 || y < 0 || width <= 0 || height <= 0 || uint32_t(x) + uint32_t(width) > image.width ||
      uint32_t(y) + uint32_t(height) > image.height)
    return Fail(kDdlInvalidArgument, 3);
  PixelFormatInfo info;
  // The format is read before locking, so a failure here cannot leave the surface locked.
  if (!AnalysePixelFormat(surface, &info)) return 0;
  platform::LockedRect locked;
  const platform::Result r = surface->Lock(0, platform::LockAccess::WriteOnly, &locked);
  if (r != DD_OK) return Fail(kDdlNoDeviceContext, r);
  const uint32_t bytes = (info.bitsPerPixel + 7) / 8;
  for (uint32_t dy = 0; dy < locked.height; ++dy) {
    uint8_t* row = static_cast<uint8_t*>(locked.pixels) + size_t(dy) * size_t(locked.pitch);
    const uint32_t sy = uint32_t(y) + uint32_t(uint64_t(dy) * uint32_t(height) / locked.height);
    for (uint32_t dx = 0; dx < locked.width; ++dx) {
      // Scales the column down to the source: for 4 source pixels on 8 surface pixels, dx = 5
      // gives 5 * 4 / 8 = 2. The quotient stays below width, so sx remains inside the checked
      // part.
      const uint32_t sx = uint32_t(x) + uint32_t(uint64_t(dx) * uint32_t(width) / locked.width);
      const uint32_t c = image.pixels[size_t(sy) * image.width + sx];
      const uint32_t v = info.bitsPerPixel <= 8 ? 0u
                                                 : ColourToPixelValue(info, int32_t(c >> 16 & 0xFF),
                                                                      int32_t(c >> 8 & 0xFF), int32_t(c & 0xFF), 255);
      for (uint32_t b = 0; b < bytes; ++b) row[size_t(dx) * bytes + b] = uint8_t(v >> (8 * b));
    }
  }
  surface->Unlock(0);
  return 1;
}

int32_t DirectDrawLibrary::CopyBitmap(platform::Surface* surface, const std::string& file, int32_t x, int32_t y,
                                      int32_t width, int32_t height) {
  if (!surface) return Fail(kDdlInvalidArgument, 1);
  BmpImage image;
  std::string error;
  if (!ReadBmpFile(file, image, error)) {
    Debug("\t%s", error.c_str());
    return Fail(kDdlInvalidArgument, 2);
  }
  return CopyImage(surface, image, x, y, width, height);
}

// With a record given, the bitmap is stretched over the surface it already has and caps is not
// used. Without one, a new record gets a surface of the bitmap's size and remembers the file and
// caps, from which RecreateRecord can build it again. The library owns the returned record until
// FreeRecord.
SurfaceRecord* DirectDrawLibrary::LoadBitmapRecord(SurfaceRecord* record, const char* file, uint32_t caps) {
  if (!file) {
    Fail(kDdlInvalidArgument, 2);
    return nullptr;
  }
  if (record && record->sizeTag != 40) {
    Fail(kDdlInvalidArgument, 1);
    return nullptr;
  }
  BmpImage image;
  std::string error;
  if (!ReadBmpFile(file, image, error)) {
    Debug("\t%s", error.c_str());
    Fail(kDdlInvalidArgument, 2);
    return nullptr;
  }
  if (record) {
    if (!record->surface) {
      Fail(kDdlInvalidArgument, 1);
      return nullptr;
    }
    return CopyImage(record->surface.get(), image, 0, 0, 0, 0) ? record : nullptr;
  }
  auto fresh = std::make_unique<SurfaceRecord>();
  fresh->surface = NewSurface(image.width, image.height, caps);
  if (!fresh->surface) return nullptr;
  fresh->bitmapName = file;
  fresh->caps = caps;
  if (!CopyImage(fresh->surface.get(), image, 0, 0, 0, 0)) return nullptr;  // the new record goes again
  // FreeRecord leaves empty slots behind, and one of those is reused before the vector grows.
  // Other records keep their addresses either way.
  auto slot = std::find(records_.begin(), records_.end(), nullptr);
  if (slot == records_.end()) {
    records_.push_back(std::move(fresh));
    return records_.back().get();
  }
  *slot = std::move(fresh);
  return slot->get();
}

platform::Surface* DirectDrawLibrary::LoadBitmapSurface(platform::Surface* surface, const char* file, uint32_t caps) {
  if (!file) {
    Fail(kDdlInvalidArgument, 2);
    return nullptr;
  }
  BmpImage image;
  std::string error;
  if (!ReadBmpFile(file, image, error)) {
    Debug("\t%s", error.c_str());
    Fail(kDdlInvalidArgument, 2);
    return nullptr;
  }
  if (surface) return CopyImage(surface, image, 0, 0, 0, 0) ? surface : nullptr;
  std::unique_ptr<platform::Surface> fresh = NewSurface(image.width, image.height, caps);
  // Adoption waits until the copy has succeeded; on failure the new surface is destroyed here and
  // never enters surfaces_.
  if (!fresh || !CopyImage(fresh.get(), image, 0, 0, 0, 0)) return nullptr;
  return Adopt(std::move(fresh));
}

// A surface has one key at most, and setting another replaces both flags and value. The value is
// stored in the surface's own pixel format, so it does not carry over to a surface of another
// format.
int32_t DirectDrawLibrary::SetColourKey(platform::Surface* surface, uint32_t keyFlags, int32_t red, int32_t green,
                                        int32_t blue, int32_t alpha) {
  if (!surface) return Fail(kDdlInvalidArgument, 1);
  const uint32_t value = ColourToPixel(surface, red, green, blue, alpha);
  // The platform's surfaces keep no colour key: the library keeps it.
  colourKeys_[surface] = {keyFlags, value};
  return 1;
}

int32_t DirectDrawLibrary::SetRecordColourKey(SurfaceRecord* record, uint32_t keyFlags, int32_t red, int32_t green,
                                              int32_t blue, int32_t alpha) {
  if (!record || record->sizeTag != 40 || !record->surface) return Fail(kDdlInvalidArgument, 1);
  if (!SetColourKey(record->surface.get(), keyFlags, red, green, blue, alpha)) return 0;
  // The components are kept as well as the pixel value, because a recreated surface may have a
  // different format and RecreateRecord has to convert them afresh.
  record->hasColourKey = 1;
  record->keyRed = red;
  record->keyGreen = green;
  record->keyBlue = blue;
  record->keyAlpha = alpha;
  return 1;
}

// A result of 0 can mean no key or a key whose pixel value is 0; HasSourceColourKey tells whether
// a source key is set.
uint32_t DirectDrawLibrary::ColourKey(platform::Surface* surface) {
  auto it = colourKeys_.find(surface);
  return it == colourKeys_.end() ? 0u : it->second.second;
}

bool DirectDrawLibrary::HasSourceColourKey(platform::Surface* surface) {
  auto it = colourKeys_.find(surface);
  return it != colourKeys_.end() && (it->second.first & DDCKEY_SRCBLT);
}

// All requested bits must be present, not just one of them. A description that cannot be read
// counts as no caps.
bool DirectDrawLibrary::HasCaps(platform::Surface* surface, uint32_t caps) {
  return surface && (Caps(surface) & caps) == caps;
}

// The surface must not be null, since null would match a record that has lost its surface;
// RestoreSurface checks this before calling.
SurfaceRecord* DirectDrawLibrary::FindRecord(platform::Surface* surface) {
  for (auto& r : records_)
    if (r && r->surface.get() == surface) return r.get();
  return nullptr;
}

int32_t DirectDrawLibrary::FreeRecord(SurfaceRecord* record) {
  for (auto& r : records_) {
    if (r.get() != record) continue;
    // The key goes together with the surface, or a later surface created at the same address would
    // inherit it.
    colourKeys_.erase(r->surface.get());
    r.reset();
    return 1;
  }
  return Fail(kDdlInvalidArgument, 1);
}

// Only surfaces held in surfaces_ can be released here. One that belongs to a record is not found
// and gives an argument failure; it goes with FreeRecord.
int32_t DirectDrawLibrary::ReleaseSurface(platform::Surface* surface) {
  auto it = std::find_if(surfaces_.begin(), surfaces_.end(), [surface](const auto& s) { return s.get() == surface; });
  if (it == surfaces_.end()) return Fail(kDdlInvalidArgument, 1);
  colourKeys_.erase(surface);
  surfaces_.erase(it);
  return 1;
}

// A new surface for the record (its reload callback with reason 2, else its
// bitmap file, with its caps or in the default memory order), with its
// colour key set again.
bool DirectDrawLibrary::RecreateRecord(SurfaceRecord* record, bool withCaps) {
  platform::Surface* old = record->surface.get();
  colourKeys_.erase(old);
  if (record->reload) {
    Debug("\tCDDSURFACE so Recreate surface at %x and ask user to reload bitmap %s ", unsigned(uintptr_t(old) & 0xFFFFFFFFu),
          record->bitmapName.c_str());
    platform::Surface* made = record->reload(this, record, record->bitmapName.c_str(), 2, record->caps);
    // Resetting to the same pointer would delete the surface and keep its address, so a callback
    // that returns the old surface is left alone. A different one becomes the record's property
    // and the old one is destroyed; null leaves the record without a surface and makes the result
    // false.
    if (made != old) record->surface.reset(made);
  } else {
    Debug("\tCDDSURFACE so Recreate surface at %x and reload bitmap %s ", unsigned(uintptr_t(old) & 0xFFFFFFFFu),
          record->bitmapName.c_str());
    BmpImage image;
    std::string error;
    if (!ReadBmpFile(record->bitmapName, image, error)) return Fail(kDdlInvalidArgument, 2);
    std::unique_ptr<platform::Surface> made = NewSurface(image.width, image.height, withCaps ? record->caps : 0u);
    if (!made || !CopyImage(made.get(), image, 0, 0, 0, 0)) return false;
    record->surface = std::move(made);
  }
  if (record->surface && record->hasColourKey)
    SetColourKey(record->surface.get(), DDCKEY_SRCBLT, record->keyRed, record->keyGreen, record->keyBlue, record->keyAlpha);
  return record->surface != nullptr;
}

// Refills the existing surface, so its address and colour key stay valid. The callback gets reason
// 1 here, and its result is only tested for null; unlike in RecreateRecord, the record does not
// take over the returned pointer.
bool DirectDrawLibrary::ReloadRecord(SurfaceRecord* record) {
  if (record->reload) {
    Debug("\tCDDSURFACE so ask user Reloading bitmap %s", record->bitmapName.c_str());
    return record->reload(this, record, record->bitmapName.c_str(), 1, record->caps) != nullptr;
  }
  Debug("\tCDDSURFACE so Reloading bitmap %s", record->bitmapName.c_str());
  BmpImage image;
  std::string error;
  if (!ReadBmpFile(record->bitmapName, image, error)) return Fail(kDdlInvalidArgument, 2);
  return CopyImage(record->surface.get(), image, 0, 0, 0, 0);
}

// A lost surface is restored first, and the result decides whether its contents are reloaded or
// the whole surface is rebuilt. After a rebuild the pointer passed in may refer to a destroyed
// surface, so callers should take the current one from the record. For surfaces without a record
// the callback's return value is ignored and the result is 1.
int32_t DirectDrawLibrary::RestoreSurface(platform::Surface* surface) {
  if (!surface) return Fail(kDdlInvalidArgument, 1);
  const uint32_t caps = Caps(surface);
  const bool flipChain = (caps & platform::DDSCAPS_FLIP) && (caps & platform::DDSCAPS_COMPLEX);
  SurfaceRecord* record = FindRecord(surface);
  const unsigned id = unsigned(uintptr_t(surface) & 0xFFFFFFFFu);
  if (IsLost(surface)) {
    Debug("\tRestoring Surface : %x", id);
    const platform::Result r = surface->Restore();
    if (flipChain) {
      Debug("\tThis surface is part of complex flipping chain...");
      return 1;
    }
    // In this case the old surface cannot be brought back in the current display mode, so a new
    // one is needed rather than a reload.
    if (r == platform::DDERR_WRONGMODE) {
      if (record) return RecreateRecord(record, true) ? 1 : 0;
      Debug("\tIt's not a CDDSURFACE can't recreate and reload bitmap");
      restoreCallback_(this, surface, kRestoreRecreate | kRestoreColourKeyIfAny | kRestoreNotARecord);
      return 1;
    }
    if (r != DD_OK) return 0;
    if (record) return ReloadRecord(record) ? 1 : 0;
    Debug("\tIt's not a CDDSURFACE can't reload bitmap");
    restoreCallback_(this, surface, kRestoreReload);
    return 1;
  }
  Debug("\tSurface : %x is not lost", id);
  // A system memory surface can survive a mode change without being lost and still have the old
  // pixel format. It is therefore rebuilt when the depth has changed, while other surfaces that
  // are not lost need nothing.
  if (!(caps & platform::DDSCAPS_SYSTEMMEMORY) || !systemBppChanged_) return 1;
  Debug("\tbut it's a system memory surface and bpp has changed");
  if (flipChain || (caps & (platform::DDSCAPS_PRIMARYSURFACE | platform::DDSCAPS_BACKBUFFER))) {
    Debug("\tThis surface is part of complex flipping chain...");
    return 1;
  }
  if (record) return RecreateRecord(record, false) ? 1 : 0;
  Debug("\tIt's not a CDDSURFACE can't recreate and reload bitmap");
  restoreCallback_(this, surface, HasSourceColourKey(surface) ? kRestoreRecreate | kRestoreColourKey : kRestoreRecreate);
  return 1;
}

int32_t DirectDrawLibrary::RestoreAll() {
  if (!deviceOpen_) return Fail(kDdlNoDevice);
  // The pointers are copied first because restoring can replace a record's surface, and a callback
  // that adds surfaces would disturb a loop over the vectors themselves. Empty record slots are
  // left out.
  std::vector<platform::Surface*> list;
  for (auto& s : surfaces_) list.push_back(s.get());
  for (auto& r : records_)
    if (r && r->surface) list.push_back(r->surface.get());
  Debug("\nThere are %d surfaces used", int(list.size()));
  for (size_t i = 0; i < list.size(); ++i) {
    Debug("Processing surface %d", int(i));
    RestoreSurface(list[i]);
  }
  // Cleared only after the loop, since RestoreSurface reads it for each surface and would
  // otherwise leave the system memory ones in the old depth. Single failures do not stop the loop
  // or change the result.
  systemBppChanged_ = false;
  return 1;
}
