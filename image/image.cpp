// Image, ImageBuffer and MipImage: the fields, the mip block layout and the
// lock helper every pixel routine uses.
#include "image/image.h"

#include <cstdlib>

// Sets up images and decides which pixels they expose. Create drops the old block, Init records
// the fields and Allocate points `pixels` into one aligned block. Lock then shifts the public
// fields to a mip level and Unlock restores them from the saved copies, so the two must be paired.
Image::Image(uint32_t width_, uint32_t height_, const PixelFormat& format_, int32_t pitch_,
             uint32_t flags_, uint32_t mipCount_) {
  Init(width_, height_, format_, pitch_, flags_, mipCount_);
}

void Image::Init(uint32_t width_, uint32_t height_, const PixelFormat& format_, int32_t pitch_,
                 uint32_t flags_, uint32_t mipCount_) {
  flags = flags_;
  mipCount = mipCount_;
  width = width_;
  height = height_;
  pitch = (pitch_ == 0 || mipCount_ >= 2) ? static_cast<int32_t>(width_) : pitch_;
  pixels = nullptr;
  format = format_;
}

ImageBuffer::~ImageBuffer() {
  // delete[] needs the exact pointer that new[] returned, so an owning buffer must not have
  // `pixels` moved to another row.
  if (flags & kImageOwnsPixels) delete[] pixels;
}

MipImage::MipImage(uint32_t width_, uint32_t height_, const PixelFormat& format_, int32_t pitch_,
                   uint32_t mipCount_) {
  Create(width_, height_, format_, pitch_, mipCount_);
}

void MipImage::Create(uint32_t width_, uint32_t height_, const PixelFormat& format_,
                      int32_t pitch_, uint32_t mipCount_) {
  block_.reset();
  alignedStart_ = nullptr;
  blockSize_ = 0;
  Init(width_, height_, format_, pitch_, kImageOwnsPixels, mipCount_);
  Allocate();
}

void MipImage::Allocate() {
  const std::size_t bytesPerPixel = BytesPerPixel();
  const std::size_t rowBytes = static_cast<std::size_t>(std::abs(static_cast<int64_t>(pitch))) *
                               bytesPerPixel;
  std::size_t levelSize = rowBytes * height;
  std::size_t total = 0;
  // Level 0 is counted even when mipCount is 0. A 64 x 64 picture of 4 bytes with 3 levels takes
  // 16384 + 4096 + 1024 = 21504 bytes.
  for (uint32_t level = 0; level < mipCount || level == 0; ++level) {
    total += levelSize;
    levelSize >>= 2;
  }
  blockSize_ = total;
  block_ = std::make_unique<uint8_t[]>(total + kAlignment - 1);
  const auto address = reinterpret_cast<std::uintptr_t>(block_.get());
  // The outer modulo keeps an aligned address where it is: a remainder of 16 advances 48 bytes, a
  // remainder of 0 none.
  alignedStart_ = block_.get() + ((kAlignment - address % kAlignment) % kAlignment);
  pixels = alignedStart_;
  // With a negative pitch row 0 is the last one in memory, so that Row steps back through the
  // block.
  if (pitch < 0 && height > 0) pixels += rowBytes * (height - 1);
  savedPixels_ = pixels;
  savedWidth_ = width;
  savedHeight_ = height;
}

void MipImage::Lock(uint32_t level) {
  // Locking again before Unlock would save the reduced view as the full picture.
  savedPixels_ = pixels;
  savedWidth_ = width;
  savedHeight_ = height;
  if (mipCount < 2) return;
  std::size_t levelSize = static_cast<std::size_t>(width) * height * BytesPerPixel();
  std::size_t offset = 0;
  for (uint32_t k = 0; k < level; ++k) {
    offset += levelSize;
    levelSize >>= 2;
  }
  pixels = alignedStart_ + offset;
  // Shifting a 32-bit value by 32 or more is undefined.
  const uint32_t shift = level < 32 ? level : 31;
  width >>= shift;
  height >>= shift;
  pitch = static_cast<int32_t>(width);
}

void MipImage::Unlock() {
  pixels = savedPixels_;
  width = savedWidth_;
  height = savedHeight_;
  if (mipCount >= 2) pitch = static_cast<int32_t>(width);
}

ScopedImageLock::ScopedImageLock(Image& image, uint32_t access) : image_(image) {
  if (!image_.IsLocked()) {
    image_.flags |= access;
    image_.Lock(0);
    locked_ = true;
  }
}

ScopedImageLock::~ScopedImageLock() {
  Release();
}

void ScopedImageLock::Release() {
  if (!locked_) return;
  // Cleared first, so the destructor does nothing after an explicit Release.
  locked_ = false;
  image_.ClearLockBits();
  image_.Unlock();
}
