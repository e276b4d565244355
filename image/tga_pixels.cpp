// TGA pixel data: the check of its size against the bytes left, and
// uncompressed and run-length rows, either row order.
#include "image/tga.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The most pixels one run-length packet gives.
constexpr std::size_t kRunLengthMostPixels = 128;

// Image row that file row `fileRow` lands in.
int32_t ImageRowOf(const TgaHeader& header, uint32_t fileRow) {
  if (header.descriptor & kTgaTopRowFirst) return static_cast<int32_t>(fileRow);
  // Bottom row first: with height 4, file row 0 lands in image row 3. The callers keep fileRow
  // below height, so the subtraction cannot wrap.
  return static_cast<int32_t>(header.height - 1u - fileRow);
}

// Decodes run-length packets into `buffer` until it is full. Packets run on
// across row ends; the part of a packet beyond the picture is dropped.
bool DecodeRunLength(TgaInput& input, std::size_t pixelBytes, std::vector<uint8_t>& buffer) {
  std::size_t filled = 0;
  const std::size_t total = buffer.size();
  // Four bytes are enough, as the deepest format TgaPictureFormat gives is 32 bits.
  uint8_t pixel[4];
  while (filled < total) {
    uint8_t packet;
    if (!input.Read(&packet, 1)) break;
    // The low seven bits hold the count less one, and the top bit marks a repeat: 0x83 repeats one
    // pixel 4 times, 0x03 is followed by 4 separate pixels.
    const std::size_t count = (packet & 0x7Fu) + 1u;
    // The buffer is a whole number of pixels, so room is at least 1 here and every completed pass
    // makes progress.
    const std::size_t room = (total - filled) / pixelBytes;
    const std::size_t kept = std::min(count, room);
    if (packet & 0x80) {
      if (!input.Read(pixel, pixelBytes)) break;
      for (std::size_t i = 0; i < kept; ++i, filled += pixelBytes) {
        std::memcpy(buffer.data() + filled, pixel, pixelBytes);
      }
    } else {
      // The whole packet must be present, even the part that will be dropped. After this test the
      // Read and Skip below cannot run short, so their results are not looked at.
      if (count * pixelBytes > input.Remaining()) break;
      input.Read(buffer.data() + filled, kept * pixelBytes);
      input.Skip((count - kept) * pixelBytes);
      filled += kept * pixelBytes;
    }
  }
  if (filled < total) {
    return input.Fail("run-length data ends after " + std::to_string(filled / pixelBytes) +
                      " of " + std::to_string(total / pixelBytes) + " pixels");
  }
  return true;
}

}  // namespace

// Consumes no input, so it can be run before the picture is allocated and again in ReadTgaPixels.
// The cursor must already stand at the pixel data.
bool CheckTgaPixelData(TgaInput& input, const TgaHeader& header) {
  const bool runLength =
      header.imageType == kTgaColourMappedRle || header.imageType == kTgaTrueColourRle;
  if (!runLength && header.imageType != kTgaColourMapped && header.imageType != kTgaTrueColour) {
    return input.Fail("unsupported image type " + std::to_string(header.imageType));
  }
  const std::size_t pixelBytes = TgaPictureFormat(header).BytesPerPixel();
  if (pixelBytes == 0) {
    return input.Fail("unsupported pixel depth " + std::to_string(header.pixelDepth));
  }
  const std::size_t left = input.Remaining();
  // For run-length data this is only an upper bound: a packet takes at least 1 + pixelBytes bytes
  // and gives at most 128 pixels. With 100 bytes left at 24 bits, 100 / 4 = 25 packets give at
  // most 3200 pixels. DecodeRunLength finds any real shortage.
  const std::size_t most = runLength ? left / (1 + pixelBytes) * kRunLengthMostPixels : left / pixelBytes;
  // Widened before multiplying, since 65535 x 65535 does not fit an int.
  if (static_cast<std::size_t>(header.width) * header.height > most) {
    return input.Fail(std::string(runLength ? "run-length pixel data" : "pixel data") + " of " +
                      std::to_string(left) + " bytes cannot hold " + std::to_string(header.width) +
                      " x " + std::to_string(header.height) + " pixels of " +
                      std::to_string(header.pixelDepth) + " bits");
  }
  return true;
}

bool ReadTgaPixels(TgaInput& input, const TgaHeader& header, Image& image) {
  if (!CheckTgaPixelData(input, header)) return false;
  const bool runLength =
      header.imageType == kTgaColourMappedRle || header.imageType == kTgaTrueColourRle;
  const std::size_t pixelBytes = TgaPictureFormat(header).BytesPerPixel();
  // A larger image is accepted and keeps its other pixels; it must be locked so that pixels is
  // set.
  if (image.pixels == nullptr || image.BytesPerPixel() != pixelBytes ||
      image.width < header.width || image.height < header.height) {
    return input.Fail("image does not fit the picture");
  }
  const std::size_t rowBytes = header.width * pixelBytes;
  const std::size_t pictureBytes = rowBytes * header.height;
  // A picture of zero width or height is a success with nothing to read.
  if (pictureBytes == 0) return true;

  if (!runLength) {
    for (uint32_t row = 0; row < header.height; ++row) {
      // Cannot run short, because CheckTgaPixelData has compared the full picture with the bytes
      // left.
      input.Read(image.Row(ImageRowOf(header, row)), rowBytes);
    }
    return true;
  }

  // Decoded as one block because a packet may span rows that are not neighbours in the image when
  // the order is bottom-up. Damaged data also leaves the image untouched.
  std::vector<uint8_t> buffer(pictureBytes);
  if (!DecodeRunLength(input, pixelBytes, buffer)) return false;
  for (uint32_t row = 0; row < header.height; ++row) {
    std::memcpy(image.Row(ImageRowOf(header, row)), buffer.data() + row * rowBytes, rowBytes);
  }
  return true;
}
