// Reading a whole TGA file from memory into a picture and its palette, with
// a reason on the debug stream when the file is damaged.
#include "image/tga.h"

#include "shell/debug_stream.h"

bool ReadTgaPicture(std::span<const uint8_t> bytes, std::string_view name, TgaPicture& out,
                    std::string* reason) {
  TgaInput input(bytes);
  bool ok = ReadTgaHeader(input, out.header);
  const TgaHeader& header = out.header;
  if (ok && header.imageType != kTgaColourMapped && header.imageType != kTgaTrueColour &&
      header.imageType != kTgaColourMappedRle && header.imageType != kTgaTrueColourRle) {
    ok = input.Fail("unsupported image type " + std::to_string(header.imageType));
  }
  const PixelFormat pictureFormat = TgaPictureFormat(header);
  if (ok && pictureFormat.bitCount == 0) {
    ok = input.Fail("unsupported pixel depth " + std::to_string(header.pixelDepth));
  }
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
  if (ok) {
    // Uncompressed pixels must all be present; run-length ones expand at most
    // 128 times. Checked here too, so a huge header is refused before the
    // picture is allocated.
    const std::size_t pictureBytes = static_cast<std::size_t>(header.width) * header.height *
                                     pictureFormat.BytesPerPixel();
    const bool runLength = header.imageType >= kTgaColourMappedRle;
    const std::size_t limit = runLength ? input.Remaining() * 128 : input.Remaining();
    if (pictureBytes > limit) {
      ok = input.Fail("pixel data too short for " + std::to_string(header.width) + " x " +
                      std::to_string(header.height) + " pixels of " +
                      std::to_string(header.pixelDepth) + " bits");
    }
  }
  if (ok) {
    out.picture.Create(header.width, header.height, pictureFormat, 0, 1);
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
