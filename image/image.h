// Images: a rectangle of pixels in one PixelFormat that must be locked
// before its pixels are touched. MipImage owns one block holding a picture
// and its mip levels; ImageBuffer wraps memory its owner supplies; device
// surfaces derive from Image as well.
//
// Locking convention: code that needs pixels sets kImageLockWrite or
// kImageLockRead in `flags` and calls Lock; afterwards it clears the lock
// bits and calls Unlock. A routine that receives an image locks it itself
// only when none of kImageLockMask is set (ScopedImageLock does exactly this).
#pragma once

#include "image/pixel_format.h"

#include <cstddef>
#include <cstdint>
#include <memory>

inline constexpr uint32_t kImageLockRead = 0x10000000;
inline constexpr uint32_t kImageLockWrite = 0x20000000;
inline constexpr uint32_t kImageLockOwn = 0x80000000;  // counts as locked, nothing else
inline constexpr uint32_t kImageLockMask = 0xB0000000;
inline constexpr uint32_t kImageOwnsPixels = 0x40000000;
inline constexpr uint32_t kImageSystemMemory = 0x01000000;  // surfaces only
// flags & kImageUnlockMask clears the lock bits.
inline constexpr uint32_t kImageUnlockMask = 0x4FFFFFFF;

class Image {
 public:
  Image() = default;
  Image(uint32_t width, uint32_t height, const PixelFormat& format, int32_t pitch,
        uint32_t flags, uint32_t mipCount);
  virtual ~Image() = default;
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  // Exposes mip level `level` (0 = full picture) and makes `pixels` valid.
  virtual void Lock(uint32_t level) = 0;
  // Gives the pixels back; the level-0 view is exposed again.
  virtual void Unlock() = 0;

  // Stores the values; pitch 0 means the width, and images of two or more
  // levels always get pitch = width. Allocates nothing; pixels become null.
  void Init(uint32_t width, uint32_t height, const PixelFormat& format, int32_t pitch,
            uint32_t flags, uint32_t mipCount);

  bool IsLocked() const { return (flags & kImageLockMask) != 0; }
  void ClearLockBits() { flags &= kImageUnlockMask; }
  uint32_t BytesPerPixel() const { return format.bitCount / 8; }
  // Start of row y of the exposed level (valid while locked).
  uint8_t* Row(int32_t y) const {
    return pixels + static_cast<std::ptrdiff_t>(y) * pitch * static_cast<std::ptrdiff_t>(BytesPerPixel());
  }
  uint8_t* PixelAddress(int32_t x, int32_t y) const {
    return Row(y) + static_cast<std::ptrdiff_t>(x) * BytesPerPixel();
  }

  uint32_t flags = 0;
  uint32_t mipCount = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  int32_t pitch = 0;  // in pixels; negative when rows are stored bottom-up
  uint8_t* pixels = nullptr;
  PixelFormat format;
};

// An image over memory supplied by its owner (who sets `pixels`). Lock and
// Unlock do nothing; the memory is freed with delete[] when kImageOwnsPixels
// is set.
class ImageBuffer : public Image {
 public:
  ImageBuffer() = default;
  ~ImageBuffer() override;
  void Lock(uint32_t) override {}
  void Unlock() override {}
};

// One memory block holding level 0 and every smaller mip level, each a
// quarter of the previous size, starting at a 64-byte aligned address.
class MipImage : public Image {
 public:
  static constexpr std::size_t kAlignment = 64;

  MipImage() = default;
  MipImage(uint32_t width, uint32_t height, const PixelFormat& format, int32_t pitch,
           uint32_t mipCount);
  ~MipImage() override = default;

  // Frees the current block and allocates a new picture.
  void Create(uint32_t width, uint32_t height, const PixelFormat& format, int32_t pitch,
              uint32_t mipCount);

  void Lock(uint32_t level) override;
  void Unlock() override;

  // The aligned start of level 0 (null before the first allocation).
  uint8_t* BlockStart() const { return alignedStart_; }
  // Bytes of all levels together.
  std::size_t BlockSize() const { return blockSize_; }

 private:
  void Allocate();

  std::unique_ptr<uint8_t[]> block_;
  uint8_t* alignedStart_ = nullptr;
  std::size_t blockSize_ = 0;
  uint8_t* savedPixels_ = nullptr;
  uint32_t savedWidth_ = 0;
  uint32_t savedHeight_ = 0;
};

// Step 1 to 3 of the locking convention for one image: locks with `access`
// (kImageLockWrite or kImageLockRead) and level 0 only when no lock bit is
// set, and undoes only what it did.
class ScopedImageLock {
 public:
  ScopedImageLock(Image& image, uint32_t access);
  ~ScopedImageLock();
  ScopedImageLock(const ScopedImageLock&) = delete;
  ScopedImageLock& operator=(const ScopedImageLock&) = delete;
  bool LockedHere() const { return locked_; }
  // Unlocks now (when this object locked) instead of at destruction.
  void Release();

 private:
  Image& image_;
  bool locked_ = false;
};
