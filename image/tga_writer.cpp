// Writing an image as an uncompressed true-colour TGA file (screenshots and
// the kvxdata converter).
#include "image/tga.h"

#include "image/blit.h"

#include <ostream>

// Blits the image into a temporary copy, 32-bit for sources of 24 bits or more and 16-bit
// otherwise, then writes a header and the copy's pixels in one block. The copy must be locked
// before its pixels are read.
bool WriteTga(std::ostream& output, Image& image) {
  const bool deep = image.format.bitCount >= 24;
  const PixelFormat fileFormat = PixelFormatFromId(deep ? kFormatA8R8G8B8 : kFormatR5G5B5);
  MipImage file(image.width, image.height, fileFormat, 0, 1);
  BlitImage(file, image);

  const uint8_t depth = deep ? 32 : 16;
  // Sizes go low byte first: width 640 is written as 0x80, 0x02.
  const uint8_t header[kTgaHeaderSize] = {
      0, 0, kTgaTrueColour, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      static_cast<uint8_t>(image.width), static_cast<uint8_t>(image.width >> 8),
      static_cast<uint8_t>(image.height), static_cast<uint8_t>(image.height >> 8),
      depth, kTgaTopRowFirst};
  output.write(reinterpret_cast<const char*>(header), sizeof header);

  file.flags |= kImageLockRead | kImageLockWrite;
  file.Lock(0);
  output.write(reinterpret_cast<const char*>(file.pixels),
               static_cast<std::streamsize>(static_cast<std::size_t>(file.width) * file.height *
                                            file.BytesPerPixel()));
  file.ClearLockBits();
  file.Unlock();
  // A stream's failure state persists, so one test covers both writes.
  return static_cast<bool>(output);
}
