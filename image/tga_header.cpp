// TGA header, format choice and colour map.
#include "image/tga.h"

#include "image/pixel_access.h"

#include <cstring>
#include <utility>

// Parses the front of a TGA file and picks the pixel formats for the picture and its colour map.
// The input is a cursor over the bytes: Read and Skip either move by the whole count or return
// false with the position unchanged, and neither records a reason, so their callers do that
// through Fail. ReadTgaHeader has to run first, because it leaves the cursor at the colour map;
// ReadTgaColourMap then leaves it at the pixels.
bool TgaInput::Read(void* out, std::size_t count) {
  if (count > Remaining()) return false;
  // An empty read may come with null pointers, which memcpy does not allow even for zero bytes.
  if (count != 0) std::memcpy(out, bytes.data() + position, count);
  position += count;
  return true;
}

bool TgaInput::Skip(std::size_t count) {
  if (count > Remaining()) return false;
  position += count;
  return true;
}

// The first reason is kept, so a later failure cannot hide the cause. The constant false lets
// callers fail and return in one statement.
bool TgaInput::Fail(std::string reason) {
  if (error.empty()) error = std::move(reason);
  return false;
}

bool ReadTgaHeader(TgaInput& input, TgaHeader& header) {
  uint8_t raw[kTgaHeaderSize];
  if (!input.Read(raw, sizeof raw)) {
    // The failed Read did not move the cursor, so Remaining() still gives the number of bytes
    // found.
    return input.Fail("file too short for a TGA header (" + std::to_string(input.Remaining()) +
                      " of 18 bytes)");
  }
  header.identificationLength = raw[0];
  header.colourMapType = raw[1];
  header.imageType = raw[2];
  // This field starts at the odd offset 3, so values are picked from the raw bytes; a plain struct
  // laid over them would have padding.
  header.colourMapFirst = static_cast<uint16_t>(ReadPixelValue<2>(raw + 3));
  header.colourMapLength = static_cast<uint16_t>(ReadPixelValue<2>(raw + 5));
  header.colourMapEntrySize = raw[7];
  header.xOrigin = static_cast<uint16_t>(ReadPixelValue<2>(raw + 8));
  header.yOrigin = static_cast<uint16_t>(ReadPixelValue<2>(raw + 10));
  header.width = static_cast<uint16_t>(ReadPixelValue<2>(raw + 12));
  header.height = static_cast<uint16_t>(ReadPixelValue<2>(raw + 14));
  header.pixelDepth = raw[16];
  header.descriptor = raw[17];
  if (!input.Skip(header.identificationLength)) {
    return input.Fail("identification field of " + std::to_string(header.identificationLength) +
                      " bytes runs past the end of the file");
  }
  return true;
}

PixelFormat TgaPictureFormat(const TgaHeader& header) {
  switch (header.pixelDepth) {
    case 8: return PixelFormatFromId(kFormatPalette8);
    case 15:
    case 16:
      // The choice follows colourMapType, not imageType.
      return PixelFormatFromId(header.colourMapType != 0 ? kFormatPalette16 : kFormatR5G5B5);
    case 24: return PixelFormatFromId(kFormatR8G8B8);
    case 32: return PixelFormatFromId(kFormatA8R8G8B8);
    // An empty format marks an unsupported depth; CheckTgaPixelData sees zero bytes per pixel and
    // fails.
    default: return PixelFormat{};
  }
}

PixelFormat TgaColourMapFormat(const TgaHeader& header) {
  switch (header.colourMapEntrySize) {
    case 8: return PixelFormatFromId(kFormatR3G3B2);
    case 15:
    case 16: return PixelFormatFromId(kFormatR5G5B5);
    case 24: return PixelFormatFromId(kFormatR8G8B8);
    case 32: return PixelFormatFromId(kFormatA8R8G8B8);
    default: return PixelFormat{};
  }
}

uint32_t TgaPaletteWidth(const TgaHeader& header) {
  // Entries keep their file index, so a map of 240 entries starting at 16 needs a palette 256
  // wide.
  return static_cast<uint32_t>(header.colourMapFirst) + header.colourMapLength;
}

namespace {

bool IsColourMapped(const TgaHeader& header) {
  return header.imageType == kTgaColourMapped || header.imageType == kTgaColourMappedRle;
}

std::size_t MapBytes(const TgaHeader& header) {
  // Rounds an entry up to whole bytes: 15 bits give 22 / 8 = 2, and 24 bits give 31 / 8 = 3.
  return static_cast<std::size_t>(header.colourMapLength) * ((header.colourMapEntrySize + 7u) / 8u);
}

}  // namespace

bool ReadTgaColourMap(TgaInput& input, const TgaHeader& header, Image& palette) {
  if (!IsColourMapped(header)) {
    // A map in a true-colour file precedes the pixels; step over it.
    if (header.colourMapType != 0 && !input.Skip(MapBytes(header))) {
      return input.Fail("colour map of " + std::to_string(header.colourMapLength) +
                        " entries runs past the end of the file");
    }
    return true;
  }
  const PixelFormat format = TgaColourMapFormat(header);
  const uint32_t entryBytes = format.BytesPerPixel();
  if (entryBytes == 0) {
    return input.Fail("unsupported colour-map entry size " +
                      std::to_string(header.colourMapEntrySize));
  }
  // The caller must have created and locked the palette by now. The true-colour path above returns
  // without touching it.
  if (palette.pixels == nullptr || palette.BytesPerPixel() != entryBytes ||
      palette.width < TgaPaletteWidth(header) || palette.height < 1) {
    return input.Fail("palette image does not fit the colour map");
  }
  const std::size_t mapBytes = static_cast<std::size_t>(header.colourMapLength) * entryBytes;
  // Checked before the row is written, so a short file leaves the palette as it was.
  if (mapBytes > input.Remaining()) {
    return input.Fail("colour map of " + std::to_string(header.colourMapLength) +
                      " entries runs past the end of the file");
  }
  uint8_t* row = palette.Row(0);
  // The file holds nothing for the entries before the first, so they are zeroed. With first 16 and
  // 3-byte entries, 48 bytes are cleared and the map starts at byte 48.
  std::memset(row, 0, static_cast<std::size_t>(header.colourMapFirst) * entryBytes);
  return input.Read(row + static_cast<std::size_t>(header.colourMapFirst) * entryBytes, mapBytes);
}
