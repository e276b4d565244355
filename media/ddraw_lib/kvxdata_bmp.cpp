// kvxdata bmp: bitmap files through the DirectDraw library's reader.
//   bmp info FILE                   the header fields, `name = value`
//   bmp pattern OUT W H BITS        a test picture (colour bars over a
//                                   gradient) of 8, 24 or 32 bits per pixel
#include "media/ddraw_lib/bmp_file.h"
#include "platform/atomic_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Returns 2 for a wrong call, apart from the 1 that Info and Pattern return when a file cannot be
// read or written.
int Usage() {
  std::fprintf(stderr,
               "usage: kvxdata bmp info FILE\n"
               "       kvxdata bmp pattern OUT.bmp WIDTH HEIGHT 8|24|32\n");
  return 2;
}

int Info(const char* path) {
  BmpImage image;
  std::string error;
  if (!ReadBmpFile(path, image, error)) {
    std::fprintf(stderr, "kvxdata bmp: %s\n", error.c_str());
    return 1;
  }
  const BmpInfo& i = image.info;
  // The row count comes from the image, the direction from the sign of the header's height: a
  // negative one means rows stored top-down.
  std::printf("width = %u\nheight = %u\ntop_down = %d\nbits_per_pixel = %u\ncompression = %u\n"
              "palette_colours = %u\nheader_size = %u\ndata_offset = %u\nmasks = 0x%x 0x%x 0x%x\n",
              image.width, image.height, i.height < 0 ? 1 : 0, i.bitsPerPixel, i.compression, i.paletteColours,
              i.headerSize, i.dataOffset, i.masks[0], i.masks[1], i.masks[2]);
  return 0;
}

int Pattern(const char* out, const char* w, const char* h, const char* b) {
  const long width = std::strtol(w, nullptr, 10), height = std::strtol(h, nullptr, 10);
  const long bits = std::strtol(b, nullptr, 10);
  // strtol gives 0 for text without a number, which the lower limit rejects. The upper limit keeps
  // the products below small: at most 4096 * 4096 = 16777216 pixels.
  if (width < 1 || width > 4096 || height < 1 || height > 4096 || (bits != 8 && bits != 24 && bits != 32))
    return Usage();
  static constexpr uint32_t kBars[8] = {0xFFFFFF, 0xFFFF00, 0x00FFFF, 0x00FF00, 0xFF00FF, 0xFF0000, 0x0000FF, 0x000000};
  std::vector<uint32_t> pixels(size_t(width * height));
  for (long y = 0; y < height; ++y)
    for (long x = 0; x < width; ++x) {
      // x is below width, so the index stays within 0 to 7: at width 16 each bar is two columns
      // wide and x = 15 gives 7.
      uint32_t c = kBars[x * 8 / width];
      // With 8 bits the picture keeps to the bars' eight colours.
      if (bits != 8 && y >= height / 2) {
        // Grey runs from 0 at the left edge to 255 at the right: width 5 gives 0, 63, 127, 191,
        // 255. A width of 1 divides by 1, not 0.
        const uint32_t g = uint32_t(x * 255 / (width > 1 ? width - 1 : 1));
        c = g << 16 | g << 8 | g;
      }
      pixels[size_t(y * width + x)] = c;
    }
  std::vector<uint8_t> bytes;
  WriteBmp(uint32_t(width), uint32_t(height), pixels, int(bits), bytes);
  std::string error;
  if (!platform::WriteFileAtomically(out, bytes, &error)) {
    std::fprintf(stderr, "kvxdata bmp: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

// The counts include argv[0]: info takes one argument after its name, pattern four.
int KvxdataCommand_bmp(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "info") == 0) return Info(argv[2]);
  if (argc == 6 && std::strcmp(argv[1], "pattern") == 0) return Pattern(argv[2], argv[3], argv[4], argv[5]);
  return Usage();
}
