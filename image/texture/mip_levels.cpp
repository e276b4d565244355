// Mip levels by 2 x 2 truncated averages of each channel; the last column
// and row of a level stand in for the missing neighbours.
#include "image/texture/texture_manager.h"

#include <cstring>
#include <vector>

namespace {

// Fills every mip level of an image below the first, each from the level above it. BuildMipLevels
// locks each level once to learn its address, then locks level 0 for the whole computation. Pixels
// pass through ReadPixel as whole numbers of two to four bytes, are averaged channel by channel
// through the format's masks, and are packed again. Rows are taken as packed without padding.
uint32_t ReadPixel(const uint8_t* p, uint32_t bytes) {
  uint32_t v = 0;
  std::memcpy(&v, p, bytes);
  return v;
}

}  // namespace

void TextureManager::BuildMipLevels(MipImage& image) {
  const uint32_t bits = image.format.bitCount;
  // Other depths, such as 8-bit palette indices, cannot be averaged this way, and their levels are
  // left as they are.
  if (bits != 16 && bits != 24 && bits != 32) return;
  const uint32_t bytes = bits / 8;
  // Where each level lies in the block, as the image itself exposes it.
  std::vector<uint8_t*> levelStart(image.mipCount);
  for (uint32_t level = 0; level < image.mipCount; ++level) {
    image.Lock(level);
    levelStart[level] = image.pixels;
    image.Unlock();
  }
  // Set before Lock(0) and cleared again before Unlock, since the loop both reads and writes.
  image.flags |= kImageLockRead | kImageLockWrite;
  image.Lock(0);
  const uint32_t masks[4] = {image.format.redMask, image.format.greenMask, image.format.blueMask,
                             image.format.alphaMask};
  uint32_t shifts[4];
  // A missing channel has mask 0 and shift 0 and adds nothing to the result.
  for (int c = 0; c < 4; ++c) shifts[c] = MaskLowestBit(masks[c]);
  uint32_t w = image.width, h = image.height;
  for (uint32_t level = 1; level < image.mipCount; ++level) {
    const uint8_t* source = levelStart[level - 1];
    uint8_t* destination = levelStart[level];
    const uint32_t dw = w / 2, dh = h / 2;
    for (uint32_t y = 0; y < dh; ++y) {
      // With four source rows, row 0 averages rows 0 and 1, while row 1 uses row 2 twice.
      const uint32_t y0 = 2 * y, y1 = y + 1 < dh ? 2 * y + 1 : 2 * y;
      for (uint32_t x = 0; x < dw; ++x) {
        const uint32_t x0 = 2 * x, x1 = x + 1 < dw ? 2 * x + 1 : 2 * x;
        const uint32_t p[4] = {ReadPixel(source + (size_t(y0) * w + x0) * bytes, bytes),
                               ReadPixel(source + (size_t(y0) * w + x1) * bytes, bytes),
                               ReadPixel(source + (size_t(y1) * w + x0) * bytes, bytes),
                               ReadPixel(source + (size_t(y1) * w + x1) * bytes, bytes)};
        uint32_t out = 0;
        for (int c = 0; c < 4; ++c) {
          uint32_t sum = 0;
          // Shifting down before adding keeps the sum within 32 bits; four 0xFF000000 alpha values
          // added in place would overflow.
          for (uint32_t v : p) sum += (v & masks[c]) >> shifts[c];
          out |= ((sum >> 2) << shifts[c]) & masks[c];
        }
        std::memcpy(destination + (size_t(y) * dw + x) * bytes, &out, bytes);
      }
    }
    w = dw;
    h = dh;
  }
  image.ClearLockBits();
  image.Unlock();
}
