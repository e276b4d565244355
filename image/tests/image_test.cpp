// Image fields, the MipImage block layout and the locking convention.
#include "image/image.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Checks how image fields change through Init, Lock and Unlock. The convention is to set a lock
// bit in flags, call Lock with a level, use the pixels, clear the bits and then call Unlock. Lock
// points the fields at one mip level, and Unlock brings back level 0. ScopedImageLock runs the
// same sequence, observed through an image that only counts calls.
const PixelFormat kArgb = PixelFormatFromId(kFormatA8R8G8B8);
// Both constants read PixelFormatTable before main. That works across source files because the
// table consists of constant expressions and is ready before any dynamic initialisation.
const PixelFormat kRgb24 = PixelFormatFromId(kFormatR8G8B8);

std::uintptr_t Address(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

// Counts Lock/Unlock calls and checks the flags seen at each.
class CountingImage : public ImageBuffer {
 public:
  void Lock(uint32_t level) override {
    ++locks;
    lastLevel = level;
    flagsAtLock = flags;
  }
  void Unlock() override {
    ++unlocks;
    flagsAtUnlock = flags;
  }
  int locks = 0, unlocks = 0;
  // No test locks level 99, so reading 0 later proves that Lock was called with 0.
  uint32_t lastLevel = 99, flagsAtLock = 0, flagsAtUnlock = 0;
};

}  // namespace

TEST(Image, InitPitchRules) {
  MipImage image;
  image.Init(64, 32, kArgb, 0, 0, 1);
  EXPECT_EQ(image.pitch, 64);
  // With three levels the requested pitch of 100 is replaced by the width; a pitch of one's own
  // holds only for a single level.
  image.Init(64, 32, kArgb, 100, 0, 3);
  EXPECT_EQ(image.pitch, 64);
  image.Init(64, 32, kArgb, -64, 0x40000000, 1);
  EXPECT_EQ(image.pitch, -64);
  EXPECT_EQ(image.pixels, nullptr);
  EXPECT_EQ(image.flags, 0x40000000u);
}

TEST(MipImage, LevelsFollowOneAnotherInTheBlock) {
  MipImage image(256, 128, kArgb, 0, 8);
  EXPECT_EQ(image.flags, kImageOwnsPixels);
  EXPECT_EQ(Address(image.BlockStart()) % 64, 0u);
  // Each level takes width * height * 4 bytes, a quarter of the one before, down to 2 x 1 pixels
  // in 8 bytes.
  EXPECT_EQ(image.BlockSize(), 131072u + 32768 + 8192 + 2048 + 512 + 128 + 32 + 8);
  EXPECT_EQ(image.pixels, image.BlockStart());

  image.flags |= kImageLockRead | kImageLockWrite;
  image.Lock(3);
  // Level 3 starts after levels 0 to 2: 131072 + 32768 + 8192 = 172032.
  EXPECT_EQ(image.pixels, image.BlockStart() + 172032);
  EXPECT_EQ(image.width, 32u);
  EXPECT_EQ(image.height, 16u);
  EXPECT_EQ(image.pitch, 32);
  image.pixels[32 * 16 * 4 - 1] = 1;  // the level lies inside the block
  image.ClearLockBits();
  image.Unlock();
  EXPECT_EQ(image.pixels, image.BlockStart());
  EXPECT_EQ(image.width, 256u);
  EXPECT_EQ(image.height, 128u);
  EXPECT_EQ(image.pitch, 256);
  EXPECT_EQ(image.flags, kImageOwnsPixels);

  image.Lock(7);
  EXPECT_EQ(image.pixels, image.BlockStart() + image.BlockSize() - 8);
  EXPECT_EQ(image.width, 2u);
  EXPECT_EQ(image.height, 1u);
  image.Unlock();
}

TEST(MipImage, SingleLevelLockChangesNothing) {
  MipImage image(16, 8, kArgb, 20, 1);
  uint8_t* pixels = image.pixels;
  // The image has only one level, so the number 5 has no effect.
  image.Lock(5);
  EXPECT_EQ(image.pixels, pixels);
  EXPECT_EQ(image.width, 16u);
  EXPECT_EQ(image.pitch, 20);
  image.Unlock();
  EXPECT_EQ(image.pitch, 20);
  EXPECT_EQ(image.BlockSize(), 20u * 4 * 8);
}

TEST(MipImage, NegativePitchPointsAtTheLastStoredRow) {
  MipImage image(4, 2, kRgb24, -4, 1);
  // Row 0 is stored last, one row of 4 * 3 = 12 bytes into the block, and the negative pitch steps
  // back to the start.
  EXPECT_EQ(image.pixels, image.BlockStart() + 12);
  EXPECT_EQ(image.Row(1), image.BlockStart());
  image.Lock(0);
  image.Unlock();
  EXPECT_EQ(image.pitch, -4);
  EXPECT_EQ(image.pixels, image.BlockStart() + 12);
}

TEST(MipImage, CreateReplacesThePicture) {
  MipImage image;
  EXPECT_EQ(image.BlockStart(), nullptr);
  // Growing and then shrinking shows that the block size follows the new picture, not the largest
  // one so far.
  for (uint32_t size : {8u, 64u, 3u}) {
    image.Create(size, size, kRgb24, 0, 1);
    EXPECT_EQ(Address(image.BlockStart()) % 64, 0u);
    EXPECT_EQ(image.width, size);
    EXPECT_EQ(image.BlockSize(), size * size * 3);
  }
}

TEST(ImageBuffer, FreesOwnedPixels) {
  auto* image = new ImageBuffer;
  image->Init(4, 4, kArgb, 0, kImageOwnsPixels, 1);
  // 4 x 4 pixels of 4 bytes. The ownership flag passed to Init hands this array to the image.
  image->pixels = new uint8_t[64];
  image->Lock(0);
  image->Unlock();
  delete image;  // the sanitizer build reports a leak or a bad free here
}

TEST(ScopedImageLock, LocksOnlyAnUnlockedImage) {
  CountingImage image;
  {
    ScopedImageLock lock(image, kImageLockWrite);
    EXPECT_TRUE(lock.LockedHere());
    EXPECT_EQ(image.flagsAtLock, kImageLockWrite);
    EXPECT_EQ(image.lastLevel, 0u);
  }
  EXPECT_EQ(image.locks, 1);
  EXPECT_EQ(image.unlocks, 1);
  EXPECT_EQ(image.flagsAtUnlock, 0u);  // lock bits cleared before Unlock

  // Any one of the three bits marks the image as locked, so the inner guard must neither call Lock
  // nor clear the holder's bit.
  for (uint32_t held : {kImageLockRead, kImageLockWrite, kImageLockOwn}) {
    image.flags = held | kImageOwnsPixels;
    {
      ScopedImageLock lock(image, kImageLockRead);
      EXPECT_FALSE(lock.LockedHere());
    }
    EXPECT_EQ(image.locks, 1);
    EXPECT_EQ(image.flags, held | kImageOwnsPixels);
  }
  // Removes the ownership bit before the destructor runs, since this image was never given a
  // buffer.
  image.flags = 0;
}
