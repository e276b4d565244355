// kvxdata tga: TGA pictures through the game's own reader and writer.
//   tga info FILE                       the header fields, one `name = value` a line
//   tga convert IN OUT [--format NAME]  read IN, convert it to the named pixel
//                                       format (default a8r8g8b8), write OUT
//   tga paint OUT W H TL TR BL BR [--checker N] [--alpha A]
//                                       write a 32-bit picture shading between
//                                       four corner colours (RRGGBB), darkened
//                                       in a checker of N-pixel cells, with
//                                       alpha A (0..255, default 255)
#include "image/blit.h"
#include "image/tga.h"
#include "platform/atomic_file.h"
#include "platform/input_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Inspects, converts and generates TGA pictures from the command line. KvxdataCommand_tga picks
// the subcommand by argument count and name and passes on its exit code: 0 for success, 1 when
// reading, decoding or writing fails, 2 for unusable arguments. Conversion decodes into a picture,
// blits it into a MipImage of the target format and encodes that, while painting assembles the
// file bytes directly. Both build the whole output in memory before handing it to
// WriteFileAtomically.
int Usage() {
  std::fprintf(stderr,
               "usage: kvxdata tga info FILE\n"
               "       kvxdata tga convert IN OUT [--format NAME]\n"
               "       kvxdata tga paint OUT W H TL TR BL BR [--checker N] [--alpha A]\n");
  return 2;
}

// Prints the reason for a failure itself, so callers only return 1.
bool ReadFile(const char* path, std::vector<uint8_t>& bytes) {
  std::string reason;
  if (platform::ReadInputFile(path, bytes, &reason)) return true;
  std::fprintf(stderr, "kvxdata tga: %s: %s\n", path, reason.c_str());
  return false;
}

// The match is exact, including case. The result points into the table and is null for an unknown
// name.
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
  // The format is settled before the input is opened, so a bad name is reported without reading a
  // file.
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
  // Pitch 0 makes the rows as long as the width, and the picture has a single level.
  MipImage converted(picture.picture.width, picture.picture.height, target->format, 0, 1);
  BlitConvert(converted, picture.picture, picture.HasPalette() ? &picture.palette : nullptr, false,
              0);
  std::ostringstream file;
  std::string error;
  // The file is written only if encoding succeeded. A failed WriteTga leaves `error` empty, which
  // is how the message below tells the two failures apart.
  if (!WriteTga(file, converted) || !platform::WriteFileAtomically(out, file.str(), &error)) {
    std::fprintf(stderr, "kvxdata tga: %s\n", error.empty() ? "the picture cannot be encoded" : error.c_str());
    return 1;
  }
  return 0;
}

bool ParseColour(const char* text, uint32_t* rgb) {
  char* end = nullptr;
  const unsigned long v = std::strtoul(text, &end, 16);
  // The length test also refuses empty text, where strtoul stops at once on the terminator and the
  // second test alone would pass.
  if (std::strlen(text) != 6 || *end != '\0') return false;
  *rgb = static_cast<uint32_t>(v);
  return true;
}

// Stores the value only on success, so a default in the caller survives a refusal. Numbers too
// large for long are held at its limits by strtol and then fail the range test.
bool ParseSize(const char* text, int low, int high, int* value) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (*end != '\0' || v < low || v > high) return false;
  *value = static_cast<int>(v);
  return true;
}

// A picture built from numbers alone, for demo data: each channel shades
// bilinearly between the corners; checker cells alternate full and 55 %.
int Paint(int argc, char** argv) {
  constexpr int kMaxSide = 4096;
  int width = 0, height = 0, checker = 0, alpha = 255;
  uint32_t corner[4];
  // The command name, `paint` and seven fixed arguments make 9, and each option adds a name and a
  // value.
  if (argc != 9 && argc != 11 && argc != 13) return Usage();
  if (!ParseSize(argv[3], 1, kMaxSide, &width) || !ParseSize(argv[4], 1, kMaxSide, &height)) {
    std::fprintf(stderr, "kvxdata tga: the size must be 1 to %d pixels each way\n", kMaxSide);
    return 2;
  }
  for (int i = 0; i < 4; ++i)
    if (!ParseColour(argv[5 + i], &corner[i])) {
      std::fprintf(stderr, "kvxdata tga: '%s' is not a colour RRGGBB\n", argv[5 + i]);
      return 2;
    }
  // Options may come in either order, and a repeated one takes the last value. An unknown name or
  // a value out of range ends in the usage text.
  for (int i = 9; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--checker") == 0 && ParseSize(argv[i + 1], 1, kMaxSide, &checker)) continue;
    if (std::strcmp(argv[i], "--alpha") == 0 && ParseSize(argv[i + 1], 0, 255, &alpha)) continue;
    return Usage();
  }
  std::string file(18, '\0');
  file[2] = 2;  // uncompressed true colour
  // Sizes are stored low byte first: a width of 300 is 0x012C, so byte 12 gets 0x2C and byte 13
  // gets 0x01.
  file[12] = static_cast<char>(width & 0xFF), file[13] = static_cast<char>(width >> 8);
  file[14] = static_cast<char>(height & 0xFF), file[15] = static_cast<char>(height >> 8);
  file[16] = 32;
  file[17] = 0x28;  // 8 alpha bits, rows from the top
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Dividing by the side minus 1 puts the last column and row exactly on the corner colours. A
      // side of 1 would divide by zero, so it takes the left or top colour.
      const double fx = width > 1 ? double(x) / (width - 1) : 0.0, fy = height > 1 ? double(y) / (height - 1) : 0.0;
      // A checker of 0 means no cells, and testing it first also guards the divisions.
      const bool dark = checker > 0 && ((x / checker + y / checker) % 2 == 1);
      // Taking the shifts upwards from 0 writes blue, green, red, the byte order of a true colour
      // TGA; alpha follows as the fourth byte.
      for (int shift : {0, 8, 16}) {
        const double c[4] = {double((corner[0] >> shift) & 0xFF), double((corner[1] >> shift) & 0xFF),
                             double((corner[2] >> shift) & 0xFF), double((corner[3] >> shift) & 0xFF)};
        // Blends along the top and bottom edges, then between them. Corners 0, 200, 40 and 80 give
        // 100 and 60 at mid-width, so 80 in the centre, or 44 in a dark cell.
        double v = (c[0] * (1 - fx) + c[1] * fx) * (1 - fy) + (c[2] * (1 - fx) + c[3] * fx) * fy;
        if (dark) v *= 0.55;
        // The weights add up to 1, so the value stays within 0 to 255 and adding 0.5 before
        // truncation rounds to nearest.
        file.push_back(static_cast<char>(static_cast<int>(v + 0.5)));
      }
      file.push_back(static_cast<char>(alpha));
    }
  std::string error;
  if (!platform::WriteFileAtomically(argv[2], file, &error)) {
    std::fprintf(stderr, "kvxdata tga: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int KvxdataCommand_tga(int argc, char** argv) {
  // Each count is tested before argv is read, so a missing argument is never touched. A known name
  // with the wrong count falls through to the usage text.
  if (argc == 3 && std::strcmp(argv[1], "info") == 0) return Info(argv[2]);
  if ((argc == 4 || argc == 6) && std::strcmp(argv[1], "convert") == 0) {
    const char* format = "a8r8g8b8";
    if (argc == 6) {
      if (std::strcmp(argv[4], "--format") != 0) return Usage();
      format = argv[5];
    }
    return Convert(argv[2], argv[3], format);
  }
  if (argc >= 2 && std::strcmp(argv[1], "paint") == 0) return Paint(argc, argv);
  return Usage();
}
