// kvxdata tga: TGA pictures through the game's own reader and writer.
//   tga info FILE                       the header fields, one `name = value` a line
//   tga convert IN OUT [--format NAME]  read IN, convert it to the named pixel
//                                       format (default a8r8g8b8), write OUT
#include "image/blit.h"
#include "image/tga.h"
#include "platform/atomic_file.h"
#include "platform/input_file.h"

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: kvxdata tga info FILE\n"
               "       kvxdata tga convert IN OUT [--format NAME]\n");
  return 2;
}

bool ReadFile(const char* path, std::vector<uint8_t>& bytes) {
  std::string reason;
  if (platform::ReadInputFile(path, bytes, &reason)) return true;
  std::fprintf(stderr, "kvxdata tga: %s: %s\n", path, reason.c_str());
  return false;
}

const PixelFormatEntry* FindFormat(const char* name) {
  for (const PixelFormatEntry& entry : PixelFormatTable) {
    if (std::strcmp(entry.name, name) == 0) return &entry;
  }
  return nullptr;
}

int Info(const char* path) {
  std::vector<uint8_t> bytes;
  if (!ReadFile(path, bytes)) return 1;
  TgaInput input(bytes);
  TgaHeader h;
  if (!ReadTgaHeader(input, h)) {
    std::fprintf(stderr, "kvxdata tga: %s: %s\n", path, input.error.c_str());
    return 1;
  }
  const struct {
    const char* name;
    unsigned value;
  } fields[] = {{"identification_length", h.identificationLength},
                {"colour_map_type", h.colourMapType},
                {"image_type", h.imageType},
                {"colour_map_first", h.colourMapFirst},
                {"colour_map_length", h.colourMapLength},
                {"colour_map_entry_size", h.colourMapEntrySize},
                {"x_origin", h.xOrigin},
                {"y_origin", h.yOrigin},
                {"width", h.width},
                {"height", h.height},
                {"pixel_depth", h.pixelDepth},
                {"descriptor", h.descriptor}};
  for (const auto& field : fields) std::printf("%s = %u\n", field.name, field.value);
  return 0;
}

int Convert(const char* in, const char* out, const char* formatName) {
  const PixelFormatEntry* target = FindFormat(formatName);
  if (target == nullptr) {
    std::fprintf(stderr, "kvxdata tga: unknown pixel format '%s'\n", formatName);
    return 2;
  }
  if (!(target->format.flags & kPixelRgb)) {
    std::fprintf(stderr, "kvxdata tga: '%s' is not an RGB format; the writer takes RGB images\n",
                 formatName);
    return 2;
  }
  std::vector<uint8_t> bytes;
  if (!ReadFile(in, bytes)) return 1;
  TgaPicture picture;
  std::string reason;
  if (!ReadTgaPicture(bytes, in, picture, &reason)) {
    std::fprintf(stderr, "kvxdata tga: %s: %s\n", in, reason.c_str());
    return 1;
  }
  const PixelFormat& source = picture.picture.format;
  if ((source.flags & kPixelPalette) && source.bitCount != 8) {
    std::fprintf(stderr, "kvxdata tga: %s: colour-mapped pictures of %u bits an index are not converted\n",
                 in, source.bitCount);
    return 1;
  }
  MipImage converted(picture.picture.width, picture.picture.height, target->format, 0, 1);
  BlitConvert(converted, picture.picture, picture.HasPalette() ? &picture.palette : nullptr, false,
              0);
  std::ostringstream file;
  std::string error;
  if (!WriteTga(file, converted) || !platform::WriteFileAtomically(out, file.str(), &error)) {
    std::fprintf(stderr, "kvxdata tga: %s\n", error.empty() ? "the picture cannot be encoded" : error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int KvxdataCommand_tga(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "info") == 0) return Info(argv[2]);
  if ((argc == 4 || argc == 6) && std::strcmp(argv[1], "convert") == 0) {
    const char* format = "a8r8g8b8";
    if (argc == 6) {
      if (std::strcmp(argv[4], "--format") != 0) return Usage();
      format = argv[5];
    }
    return Convert(argv[2], argv[3], format);
  }
  return Usage();
}
