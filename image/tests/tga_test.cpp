// TGA reading and writing on files built byte by byte.
#include "image/tga.h"

#include "image/blit.h"
#include "image/pixel_access.h"
#include "shell/debug_stream.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Builds small TGA files in memory and checks what the reader and writer make of them. A file is a
// Header joined to its data bytes with operator+, passed through Read, and examined with PixelAt.
// The reading tests cover row order, formats by depth, run-length packets, colour maps and the
// reason given for damaged input. The writing tests check the raw bytes from WriteTga and then
// send them back through the reader.
Bytes Header(uint8_t type, uint16_t width, uint16_t height, uint8_t depth, uint8_t descriptor,
             uint8_t idLength = 0, uint8_t mapType = 0, uint16_t mapFirst = 0,
             uint16_t mapLength = 0, uint8_t mapEntry = 0) {
  // The fixed 18 bytes, with two-byte values low byte first: a width of 640 is stored as 0x80,
  // 0x02. The four zeros are the x and y origins.
  return Bytes{idLength,
               mapType,
               type,
               static_cast<uint8_t>(mapFirst),
               static_cast<uint8_t>(mapFirst >> 8),
               static_cast<uint8_t>(mapLength),
               static_cast<uint8_t>(mapLength >> 8),
               mapEntry,
               0, 0, 0, 0,
               static_cast<uint8_t>(width),
               static_cast<uint8_t>(width >> 8),
               static_cast<uint8_t>(height),
               static_cast<uint8_t>(height >> 8),
               depth,
               descriptor};
}

// The left side is taken by value, so shared constants such as kA are not changed by joining.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

uint32_t PixelAt(const Image& image, uint32_t x, uint32_t y) {
  return ReadPixelBytes(image.PixelAddress(x, y), image.BytesPerPixel());
}

// Leaves reason null unless a test asks for it, as ReadTgaPicture treats it as optional.
bool Read(const Bytes& file, TgaPicture& picture, std::string* reason = nullptr) {
  return ReadTgaPicture(file, "test.tga", picture, reason);
}

// Bytes are blue, green, red, so the first pixel of kA reads as 0x030201.
const Bytes kA = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06};  // two 24-bit pixels
const Bytes kB = {0x11, 0x12, 0x13, 0x14, 0x15, 0x16};

}  // namespace

TEST(TgaRead, RowOrderFollowsTheDescriptor) {
  TgaPicture bottomUp;
  // Descriptor 0 stores the bottom row first: kA, first in the file, becomes row 1 and kB becomes
  // row 0.
  ASSERT_TRUE(Read(Header(2, 2, 2, 24, 0) + kA + kB, bottomUp));
  EXPECT_EQ(bottomUp.picture.format, PixelFormatFromId(kFormatR8G8B8));
  EXPECT_EQ(PixelAt(bottomUp.picture, 0, 0), 0x131211u);
  EXPECT_EQ(PixelAt(bottomUp.picture, 1, 1), 0x060504u);

  TgaPicture topDown;
  // With 0x20 set the first stored row is the top one, so the same bytes come out the other way
  // up.
  ASSERT_TRUE(Read(Header(2, 2, 2, 24, 0x20) + kA + kB, topDown));
  EXPECT_EQ(PixelAt(topDown.picture, 0, 0), 0x030201u);
  EXPECT_EQ(PixelAt(topDown.picture, 1, 1), 0x161514u);
}

TEST(TgaRead, PictureFormatsByDepth) {
  struct Case {
    uint8_t type, depth, mapType;
    uint32_t id;
  };
  const Case cases[] = {{2, 15, 0, kFormatR5G5B5}, {2, 16, 0, kFormatR5G5B5},
                        {2, 24, 0, kFormatR8G8B8}, {2, 32, 0, kFormatA8R8G8B8},
                        {1, 8, 1, kFormatPalette8}, {1, 16, 1, kFormatPalette16}};
  // No pixel data is involved; the format follows from the type, depth and map fields of the
  // header.
  for (const Case& c : cases) {
    TgaHeader header;
    header.imageType = c.type;
    header.pixelDepth = c.depth;
    header.colourMapType = c.mapType;
    EXPECT_EQ(TgaPictureFormat(header), PixelFormatFromId(c.id)) << int(c.depth);
  }
  // A depth or map entry size that is not supported gives the empty PixelFormat.
  TgaHeader odd;
  odd.pixelDepth = 12;
  odd.colourMapEntrySize = 12;
  EXPECT_EQ(TgaPictureFormat(odd), PixelFormat{});
  EXPECT_EQ(TgaColourMapFormat(odd), PixelFormat{});
  odd.colourMapEntrySize = 8;
  EXPECT_EQ(TgaColourMapFormat(odd), PixelFormatFromId(kFormatR3G3B2));

  // A 15-bit picture takes two bytes a pixel, like a 16-bit one.
  TgaPicture picture;
  // The bytes 0x1F, 0x80 read as 0x801F: the top bit, which r5g5b5 does not use for colour, is
  // kept as stored.
  ASSERT_TRUE(Read(Header(2, 2, 1, 15, 0x20) + Bytes{0x1F, 0x80, 0x00, 0x7C}, picture));
  EXPECT_EQ(PixelAt(picture.picture, 0, 0), 0x801Fu);
  EXPECT_EQ(PixelAt(picture.picture, 1, 0), 0x7C00u);
}

TEST(TgaRead, RunLengthPackets) {
  // One run packet fills all six pixels of a 3 x 2 picture.
  TgaPicture run;
  // The top bit of 0x85 marks a run and the low seven bits hold the count less one: 5 + 1 = 6
  // pixels.
  ASSERT_TRUE(Read(Header(10, 3, 2, 32, 0x20) + Bytes{0x85, 1, 2, 3, 4}, run));
  for (uint32_t y = 0; y < 2; ++y)
    for (uint32_t x = 0; x < 3; ++x) EXPECT_EQ(PixelAt(run.picture, x, y), 0x04030201u);

  // A raw packet of three, then a run that crosses into the next row.
  TgaPicture mixed;
  // 0x02 introduces three literal pixels, which fill row 0 and the first pixel of row 1. 0x82
  // repeats one pixel three times, for the rest of row 1 and all of row 2.
  ASSERT_TRUE(Read(Header(10, 2, 3, 24, 0x20) +
                       Bytes{0x02, 1, 1, 1, 2, 2, 2, 3, 3, 3, 0x82, 9, 8, 7},
                   mixed));
  EXPECT_EQ(PixelAt(mixed.picture, 0, 0), 0x010101u);
  EXPECT_EQ(PixelAt(mixed.picture, 1, 0), 0x020202u);
  EXPECT_EQ(PixelAt(mixed.picture, 0, 1), 0x030303u);
  EXPECT_EQ(PixelAt(mixed.picture, 1, 1), 0x070809u);
  EXPECT_EQ(PixelAt(mixed.picture, 1, 2), 0x070809u);

  // A last packet longer than the picture: the excess is dropped.
  TgaPicture overlong;
  // 0xFF is a run of 128 pixels, while the picture has two.
  ASSERT_TRUE(Read(Header(10, 2, 1, 16, 0) + Bytes{0xFF, 0x34, 0x12}, overlong));
  EXPECT_EQ(PixelAt(overlong.picture, 1, 0), 0x1234u);
  TgaPicture overlongRaw;
  // The packet holds two literal pixels and the picture takes the first.
  ASSERT_TRUE(Read(Header(10, 1, 1, 16, 0) + Bytes{0x01, 0x34, 0x12, 0x78, 0x56}, overlongRaw));
  EXPECT_EQ(PixelAt(overlongRaw.picture, 0, 0), 0x1234u);
}

TEST(TgaRead, IdentificationFieldAndColourMaps) {
  // Five bytes of identification before the pixels.
  TgaPicture withId;
  ASSERT_TRUE(Read(Header(2, 1, 1, 24, 0, 5) + Bytes{9, 9, 9, 9, 9} + Bytes{1, 2, 3}, withId));
  EXPECT_EQ(PixelAt(withId.picture, 0, 0), 0x030201u);

  // A colour-mapped picture whose map starts at entry 2.
  TgaPicture mapped;
  // The last five arguments are identification length 0, a map present, first entry 2, two
  // entries, and 24 bits an entry.
  ASSERT_TRUE(Read(Header(1, 3, 1, 8, 0x20, 0, 1, 2, 2, 24) +
                       Bytes{0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00} + Bytes{2, 3, 0},
                   mapped));
  ASSERT_TRUE(mapped.HasPalette());
  // The palette spans entries 0 to 3, the two unused ones included, so that pixel values index it
  // directly.
  EXPECT_EQ(mapped.palette.width, 4u);
  EXPECT_EQ(PixelAt(mapped.palette, 2, 0), 0xFF0000u);
  MipImage rgb(3, 1, PixelFormatFromId(kFormatA8R8G8B8), 0, 1);
  BlitConvert(rgb, mapped.picture, &mapped.palette, false, 0);
  EXPECT_EQ(PixelAt(rgb, 0, 0), 0xFFFF0000u);
  EXPECT_EQ(PixelAt(rgb, 1, 0), 0xFF00FF00u);
  EXPECT_EQ(PixelAt(rgb, 2, 0), 0xFF000000u);  // entry below the first: black

  // A map in a true-colour file is stepped over.
  TgaPicture trueWithMap;
  // Two entries of 16 bits take four bytes. If they were not skipped, the pixel would read as
  // 0x070707.
  ASSERT_TRUE(Read(Header(2, 1, 1, 24, 0, 0, 1, 0, 2, 16) + Bytes{7, 7, 7, 7} + Bytes{1, 2, 3},
                   trueWithMap));
  EXPECT_EQ(PixelAt(trueWithMap.picture, 0, 0), 0x030201u);
}

TEST(TgaRead, DamagedFilesAreRefusedWithAReason) {
  struct Case {
    const char* what;
    Bytes file;
    const char* reason;
  };
  // Each reason is a fragment looked for in the full message. The two huge pictures claim about 17
  // GB with a handful of bytes behind the header. In "packets too few", a run needs at least 1 + 3
  // bytes and two are there. In "run packet without its pixel", the first run gives 4 of the 8
  // pixels and the second lacks its colour.
  const Case cases[] = {
      {"empty", Bytes{}, "too short for a TGA header"},
      {"short header", Bytes{0, 0, 2, 0}, "too short for a TGA header"},
      {"identification past end", Header(2, 1, 1, 24, 0, 10) + Bytes{1, 2}, "identification"},
      {"grey picture", Header(3, 1, 1, 8, 0) + Bytes{1}, "unsupported image type 3"},
      {"grey run-length", Header(11, 1, 1, 8, 0) + Bytes{0, 1}, "unsupported image type 11"},
      {"odd depth", Header(2, 1, 1, 12, 0) + Bytes{1, 2}, "unsupported pixel depth 12"},
      {"odd map entry", Header(1, 1, 1, 8, 0, 0, 1, 0, 1, 12) + Bytes{1, 2, 0},
       "colour-map entry size 12"},
      {"map past end", Header(1, 1, 1, 8, 0, 0, 1, 0, 200, 24) + Bytes{1, 2, 3},
       "colour map of 200 entries"},
      {"true-colour map past end", Header(2, 1, 1, 24, 0, 0, 1, 0, 200, 24) + Bytes{1, 2, 3},
       "colour map of 200 entries"},
      {"truncated pixels", Header(2, 2, 2, 24, 0) + kA + Bytes{1}, "pixel data"},
      {"huge picture", Header(2, 65535, 65535, 32, 0) + Bytes{1, 2, 3, 4}, "pixel data"},
      {"huge run-length picture", Header(10, 65535, 65535, 32, 0) + Bytes{0xFF, 1, 2, 3, 4},
       "pixel data"},
      {"run-length ends early", Header(10, 4, 4, 24, 0) + Bytes{0x83, 1, 2, 3},
       "run-length data ends after 4 of 16 pixels"},
      {"run-length packets too few for the picture", Header(10, 4, 1, 24, 0) + Bytes{0x83, 1},
       "run-length pixel data of 2 bytes cannot hold 4 x 1 pixels"},
      {"run packet without its pixel", Header(10, 8, 1, 24, 0) + Bytes{0x83, 1, 2, 3, 0x83, 1},
       "run-length data ends after 4 of 8 pixels"},
      {"raw packet past end", Header(10, 4, 1, 24, 0) + Bytes{0x03, 1, 2, 3},
       "run-length data ends"},
  };
  for (const Case& c : cases) {
    TgaPicture picture;
    std::string reason;
    EXPECT_FALSE(Read(c.file, picture, &reason)) << c.what;
    // Searching for a fragment leaves the message free to carry the file name and other details
    // around it.
    EXPECT_NE(reason.find(c.reason), std::string::npos) << c.what << ": " << reason;
  }
}

TEST(TgaRead, ADamagedFileIsNamedOnTheDebugOutput) {
  // LogHook is a plain function pointer, so its lambda cannot capture a local variable; a static
  // one can be reached without capture.
  static std::string logged;
  logged.clear();
  const LogHookFunction previous = LogHook;
  LogHook = [](const char* line) { logged += line; };
  TgaPicture picture;
  EXPECT_FALSE(ReadTgaPicture(Header(3, 1, 1, 8, 0) + Bytes{1}, "Datas/grey.tga", picture));
  // Put back before the next check, so that later tests do not log into this string.
  LogHook = previous;
  EXPECT_NE(logged.find("Datas/grey.tga: unsupported image type 3"), std::string::npos) << logged;
}

TEST(TgaRead, PiecesRefuseImagesThatDoNotFit) {
  // 4 x 4 pixels of 4 bytes are exactly these 64 bytes, so the file is complete and a refusal can
  // come only from the target image.
  const Bytes file = Header(2, 4, 4, 32, 0) + Bytes(64, 0xAB);
  TgaInput input(file);
  TgaHeader header;
  // The header has to be read first: the same input then goes on to the pixels, and the header
  // describes them.
  ASSERT_TRUE(ReadTgaHeader(input, header));
  // The format is right but the size is wrong; narrow below has the right size but two bytes a
  // pixel.
  MipImage small(2, 2, PixelFormatFromId(kFormatA8R8G8B8), 0, 1);
  EXPECT_FALSE(ReadTgaPixels(input, header, small));
  MipImage narrow(4, 4, PixelFormatFromId(kFormatR5G6B5), 0, 1);
  EXPECT_FALSE(ReadTgaPixels(input, header, narrow));
  // The refused image must still hold its zeros, not part of the file's 0xAB bytes.
  EXPECT_EQ(PixelAt(small, 1, 1), 0u);
}

TEST(TgaWrite, SizesAndAlpha) {
  struct Case {
    uint32_t id;
    uint8_t depth;
    std::size_t bytesPerPixel;
  };
  // The writer is expected to produce 16 or 32 bits: r8g8b8 grows to 32, and r3g3b2 to 16.
  const Case cases[] = {{kFormatR5G6B5, 16, 2}, {kFormatX8R8G8B8, 32, 4},
                        {kFormatR8G8B8, 32, 4}, {kFormatR3G3B2, 16, 2}};
  for (const Case& c : cases) {
    MipImage image(640, 480, PixelFormatFromId(c.id), 0, 1);
    std::ostringstream out;
    ASSERT_TRUE(WriteTga(out, image));
    const std::string file = out.str();
    // At two bytes a pixel this is 18 + 614400 = 614418 bytes.
    ASSERT_EQ(file.size(), 18 + 640 * 480 * c.bytesPerPixel);
    EXPECT_EQ(static_cast<uint8_t>(file[2]), 2);
    // The casts matter where char is signed: the low byte of 640 is 0x80 and would otherwise turn
    // negative.
    EXPECT_EQ(static_cast<uint8_t>(file[12]) | static_cast<uint8_t>(file[13]) << 8, 640);
    EXPECT_EQ(static_cast<uint8_t>(file[14]) | static_cast<uint8_t>(file[15]) << 8, 480);
    EXPECT_EQ(static_cast<uint8_t>(file[16]), c.depth);
    EXPECT_EQ(static_cast<uint8_t>(file[17]), 0x20);
    if (c.depth == 32) {
      // Alpha is the fourth byte of a pixel, so the first one is at 18 + 3 = 21. These source
      // formats have no alpha and must be written as opaque.
      for (std::size_t i = 18 + 3; i < file.size(); i += 4) {
        ASSERT_EQ(static_cast<uint8_t>(file[i]), 0xFF) << "alpha byte at " << i;
      }
    }
  }
}

TEST(TgaWrite, ReadsBackThroughTheReader) {
  // r5g6b5 loses the lowest green bit; 32-bit keeps everything.
  MipImage image(3, 2, PixelFormatFromId(kFormatR5G6B5), 0, 1);
  const uint16_t values[6] = {0xFFFF, 0x0000, 0xF800, 0x07E0, 0x001F, 0x1234};
  for (int i = 0; i < 6; ++i) WritePixelValue<2>(image.PixelAddress(i % 3, i / 3), values[i]);
  std::ostringstream out;
  ASSERT_TRUE(WriteTga(out, image));
  const std::string text = out.str();
  TgaPicture back;
  ASSERT_TRUE(Read(Bytes(text.begin(), text.end()), back));
  MipImage again(3, 2, PixelFormatFromId(kFormatR5G6B5), 0, 1);
  // The 16-bit file comes back with five green bits, so it is converted to r5g6b5 before
  // comparing.
  BlitImage(again, back.picture);
  for (int i = 0; i < 6; ++i) {
    // 0xFFDF clears bit 5, the lowest green bit: 0x07E0 is expected back as 0x07C0 and 0x1234 as
    // 0x1214.
    EXPECT_EQ(PixelAt(again, i % 3, i / 3), values[i] & 0xFFDFu) << i;
  }

  MipImage argb(2, 2, PixelFormatFromId(kFormatA8R8G8B8), 0, 1);
  // Includes alpha of 0, 0x80 and 0x12, so a writer that forced pixels opaque would fail here.
  const uint32_t colours[4] = {0x00000000, 0x80FF0000, 0xFF00FF00, 0x12345678};
  for (int i = 0; i < 4; ++i) WritePixelValue<4>(argb.PixelAddress(i % 2, i / 2), colours[i]);
  std::ostringstream out32;
  ASSERT_TRUE(WriteTga(out32, argb));
  const std::string text32 = out32.str();
  TgaPicture back32;
  ASSERT_TRUE(Read(Bytes(text32.begin(), text32.end()), back32));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(PixelAt(back32.picture, i % 2, i / 2), colours[i]);
}
