// Fuzz target: the TGA reader on arbitrary bytes, then the conversion of
// whatever it accepted, as the texture loader would use it.
#include "image/blit.h"
#include "image/tga.h"
#include "shell/debug_stream.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LogHook = [](const char*) {};  // damaged inputs are expected; keep the output quiet
  TgaPicture picture;
  if (!ReadTgaPicture(std::span<const uint8_t>(data, size), "fuzz.tga", picture)) return 0;
  MipImage argb(picture.picture.width, picture.picture.height,
                PixelFormatFromId(kFormatA8R8G8B8), 0, 1);
  BlitConvert(argb, picture.picture, picture.HasPalette() ? &picture.palette : nullptr, true, 0);
  return 0;
}
