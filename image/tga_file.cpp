// Reading a whole TGA file from memory into a picture and its palette, with
// a reason on the debug stream when the file is damaged.
#include "image/tga.h"

#include "shell/debug_stream.h"

bool ReadTgaPicture(std::span<const uint8_t> bytes, std::string_view name, TgaPicture& out,
                    std::string* reason) {
  TgaInput input(bytes);
  bool ok = ReadTgaHeader(input, out.header);
  const TgaHeader& header = out.header;
  const bool mapped = header.imageType == kTgaColourMapped || header.imageType == kTgaColourMappedRle;
  if (ok && mapped) {
    const PixelFormat mapFormat = TgaColourMapFormat(header);
    if (mapFormat.bitCount == 0) {
      ok = input.Fail("unsupported colour-map entry size " +
                      std::to_string(header.colourMapEntrySize));
    } else {
      out.palette.Create(TgaPaletteWidth(header), 1, mapFormat, 0, 1);
      out.palette.flags |= kImageLockRead | kImageLockWrite;
      out.palette.Lock(0);
      ok = ReadTgaColourMap(input, header, out.palette);
      out.palette.ClearLockBits();
      out.palette.Unlock();
    }
  } else if (ok) {
    ok = ReadTgaColourMap(input, header, out.palette);
  }
  // The type, the depth and the size against the bytes left, before the
  // picture is allocated.
  if (ok) ok = CheckTgaPixelData(input, header);
  if (ok) {
    out.picture.Create(header.width, header.height, TgaPictureFormat(header), 0, 1);
    out.picture.flags |= kImageLockRead | kImageLockWrite;
    out.picture.Lock(0);
    ok = ReadTgaPixels(input, header, out.picture);
    out.picture.ClearLockBits();
    out.picture.Unlock();
  }
  if (!ok) {
    DebugStream << std::string(name) << ": " << input.error << "\n";
    if (reason != nullptr) *reason = input.error;
  }
  return ok;
}
