// A surface whose pixels live in plain memory, one block per mip level.
// The fake backend uses it for everything; the sdl backend for textures and
// off-screen images (uploaded to the graphics card when used).
#pragma once

#include "platform/surface.h"

#include <cstdint>
#include <vector>

namespace platform {

class MemorySurface : public Surface {
 public:
  explicit MemorySurface(const SurfaceDesc& desc);

  Result GetDesc(SurfaceDesc* desc) override;
  Result Lock(uint32_t level, LockAccess access, LockedRect* out) override;
  Result Unlock(uint32_t level) override;
  Surface* GetAttachedSurface(uint32_t caps) override;
  Result AddAttachedSurface(Surface* zbuffer) override;
  bool IsLost() override { return lost_; }
  Result Restore() override;
  Result Fill(const Rect* rect, uint32_t pixelValue) override;
  Result Blit(const Rect* destRect, Surface* source) override;
  Result Flip() override { return DDERR_NOTFLIPPABLE; }
  Result LoadLevel(uint32_t level, Surface* source) override;
  Result SetPalette(Palette* palette) override;
  Result GetPalette(Palette** palette) override;

  void SetLost(bool lost) { lost_ = lost; }
  const SurfaceDesc& desc() const { return desc_; }
  uint32_t LevelWidth(uint32_t level) const;
  uint32_t LevelHeight(uint32_t level) const;
  int32_t LevelPitch(uint32_t level) const;
  uint8_t* LevelPixels(uint32_t level) { return levels_[level].data(); }
  // Increments whenever a level's pixels may have changed.
  uint64_t revision() const { return revision_; }
  bool locked() const { return locked_; }
  Surface* attachedZBuffer() const { return zbuffer_; }

  // Copies the whole source (any surface) as RGBA, scaled by nearest pixel.
  static bool ReadRgba(Surface* source, std::vector<uint8_t>* rgba, uint32_t* w, uint32_t* h);

 protected:
  void Touch() { ++revision_; }

 private:
  SurfaceDesc desc_;
  std::vector<std::vector<uint8_t>> levels_;
  bool lost_ = false;
  bool locked_ = false;
  LockAccess lockAccess_ = LockAccess::ReadWrite;
  Surface* zbuffer_ = nullptr;
  AttachedPalette palette_;
  uint64_t revision_ = 1;
};

}  // namespace platform
