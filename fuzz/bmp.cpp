// Fuzz target: the bitmap reader on arbitrary bytes, then the colours of
// every pixel of a bitmap it accepted.
#include "media/ddraw_lib/bmp_file.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  BmpImage image;
  std::string error;
  if (!ReadBmp(std::span<const uint8_t>(data, size), image, error)) return 0;
  uint32_t sum = 0;
  for (uint32_t p : image.pixels) sum += p;
  volatile uint32_t sink = sum + image.width + image.height;
  (void)sink;
  return 0;
}
