// Truevision TGA pictures: the header, the picture and colour-map formats,
// reading colour-mapped and true-colour pictures (plain and run-length, either
// row order) and writing uncompressed true-colour files.
//
// Readers work on bytes held in memory (an archive entry or a whole disk
// file) and check every count against the bytes they have: a damaged file
// gives false and a reason, never a read or write outside the buffers.
#pragma once

#include "image/image.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

inline constexpr std::size_t kTgaHeaderSize = 18;
inline constexpr uint8_t kTgaTopRowFirst = 0x20;  // descriptor bit

enum TgaImageType : uint8_t {
  kTgaColourMapped = 1,
  kTgaTrueColour = 2,
  kTgaColourMappedRle = 9,
  kTgaTrueColourRle = 10,
};

struct TgaHeader {
  uint8_t identificationLength = 0;
  uint8_t colourMapType = 0;
  uint8_t imageType = 0;
  uint16_t colourMapFirst = 0;
  uint16_t colourMapLength = 0;
  uint8_t colourMapEntrySize = 0;
  uint16_t xOrigin = 0;
  uint16_t yOrigin = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  uint8_t pixelDepth = 0;
  uint8_t descriptor = 0;
};

// A read position in a byte buffer; the first failure's reason is kept.
struct TgaInput {
  explicit TgaInput(std::span<const uint8_t> data) : bytes(data) {}
  std::size_t Remaining() const { return bytes.size() - position; }
  // Copies `count` bytes; false (nothing copied) when fewer remain.
  bool Read(void* out, std::size_t count);
  bool Skip(std::size_t count);
  bool Fail(std::string reason);

  std::span<const uint8_t> bytes;
  std::size_t position = 0;
  std::string error;
};

// Reads the 18-byte header and skips the identification field.
bool ReadTgaHeader(TgaInput& input, TgaHeader& header);
// "palette8" (8), "palette16" (15/16 with a colour map) or "r5g5b5" (15/16),
// "r8g8b8" (24), "a8r8g8b8" (32); cleared for any other depth.
PixelFormat TgaPictureFormat(const TgaHeader& header);
// One colour-map entry: "r3g3b2" (8), "r5g5b5" (15/16), "r8g8b8" (24),
// "a8r8g8b8" (32); cleared for any other size.
PixelFormat TgaColourMapFormat(const TgaHeader& header);
// Pixels needed in a palette image so that index i finds map entry i - first.
uint32_t TgaPaletteWidth(const TgaHeader& header);

// Colour-mapped types: reads the map into the first row of `palette`
// (locked by the caller; TgaPaletteWidth x 1 in TgaColourMapFormat); entries
// below the first index are set to 0. True-colour types skip a map that is
// present, so that the pixels are found after it.
bool ReadTgaColourMap(TgaInput& input, const TgaHeader& header, Image& palette);
// Whether the pixel data the header describes can come from the bytes left
// in `input` (positioned at the pixels): one of the four image types, a
// known depth, and no more pixels than those bytes can hold (uncompressed:
// every pixel; run-length: a packet of 1 + b bytes gives at most 128
// pixels of b bytes). Checked before the picture is allocated, so that a
// damaged header never asks for memory the file cannot fill. False with
// the reason in input.error.
bool CheckTgaPixelData(TgaInput& input, const TgaHeader& header);
// Reads the pixels into `image` (locked by the caller; at least the header's
// size in TgaPictureFormat); image row 0 is always the top of the picture.
// Refuses what CheckTgaPixelData refuses.
bool ReadTgaPixels(TgaInput& input, const TgaHeader& header, Image& image);

// A whole picture as read from a file: the picture in TgaPictureFormat and,
// for colour-mapped files, its palette.
struct TgaPicture {
  TgaHeader header;
  MipImage picture;
  MipImage palette;
  bool HasPalette() const {
    return (header.imageType == kTgaColourMapped || header.imageType == kTgaColourMappedRle) &&
           palette.BlockStart() != nullptr;
  }
};

// Reads a whole file held in memory. On failure writes "<name>: <reason>"
// to the debug stream and returns false; `reason` (optional) receives the text.
bool ReadTgaPicture(std::span<const uint8_t> bytes, std::string_view name, TgaPicture& out,
                    std::string* reason = nullptr);

// Writes `image` (any RGB format) as an uncompressed true-colour file:
// 32 bits "a8r8g8b8" when the image has 24 or more bits per pixel, else
// 16 bits "r5g5b5"; rows top first. False when the stream failed.
bool WriteTga(std::ostream& output, Image& image);
