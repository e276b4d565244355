// Interchange with another program's TGA code: fixtures written by
// ImageMagick (tests/fixtures, with ImageMagick's own decoding of each as a
// PAM file) must read the same here, and files from our writer must decode
// the same in ImageMagick (that part runs when /usr/bin/convert exists).
#include "image/tga.h"

#include "image/blit.h"
#include "image/pixel_access.h"

#include "tools/testing/test_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Compares TGA reading and writing with ImageMagick in both directions. For reading, each
// fixture's .tga goes through ReadTgaPicture and AsArgb, and its .pam, ImageMagick's own decoding,
// through ParsePam; both end as rows of 0xAARRGGBB that are compared pixel by pixel. For writing,
// DecodedByImageMagick saves an image with WriteTga, has the convert program turn it into a PAM
// file and parses that. Significant masks off the low bits that a 15- or 16-bit file cannot carry.
fs::path FixtureDir() {
  const char* source = std::getenv("KVX_SOURCE_DIR");
  return fs::path(source ? source : ".") / "image" / "tests" / "fixtures";
}

// An 8-bit PAM picture: RGB or RGB_ALPHA, expanded to RGBA.
struct Pam {
  uint32_t width = 0, height = 0;
  bool hasAlpha = false;
  std::vector<uint32_t> rgba;  // 0xAARRGGBB, top row first
};

// Pixels are appended to pam.rgba, so pass a fresh Pam. On false the Pam may be partly filled.
bool ParsePam(const std::vector<uint8_t>& bytes, Pam& pam) {
  const std::string text(bytes.begin(), bytes.end());
  const std::size_t end = text.find("ENDHDR\n");
  if (text.rfind("P7\n", 0) != 0 || end == std::string::npos) return false;
  // The text between "P7\n" and "ENDHDR\n". The prefix test above guarantees that end is at least
  // 3.
  std::istringstream header(text.substr(3, end - 3));
  std::string key;
  uint32_t depth = 0, maxval = 0;
  // Words are taken in pairs of key and value. The TUPLTYPE value is read into key and dropped, as
  // DEPTH already tells whether there is alpha.
  while (header >> key) {
    if (key == "WIDTH") header >> pam.width;
    else if (key == "HEIGHT") header >> pam.height;
    else if (key == "DEPTH") header >> depth;
    else if (key == "MAXVAL") header >> maxval;
    else if (key == "TUPLTYPE") header >> key;
  }
  // A maximum of 255 means one byte a sample, which the loop below depends on.
  if (maxval != 255 || (depth != 3 && depth != 4)) return false;
  pam.hasAlpha = depth == 4;
  // 7 is the length of "ENDHDR\n"; the samples begin right after it.
  const std::size_t start = end + 7;
  // The size must match exactly, for example 7 x 5 x 3 = 105 bytes. That also keeps bytes[i + 3]
  // within the data.
  if (bytes.size() - start != static_cast<std::size_t>(pam.width) * pam.height * depth) return false;
  for (std::size_t i = start; i < bytes.size(); i += depth) {
    const uint32_t alpha = depth == 4 ? bytes[i + 3] : 0xFF;
    pam.rgba.push_back(alpha << 24 | bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2]);
  }
  return true;
}

// The picture in "a8r8g8b8", through its palette when it has one.
std::vector<uint32_t> AsArgb(TgaPicture& picture) {
  MipImage argb(picture.picture.width, picture.picture.height,
                PixelFormatFromId(kFormatA8R8G8B8), 0, 1);
  BlitConvert(argb, picture.picture, picture.HasPalette() ? &picture.palette : nullptr, false, 0);
  std::vector<uint32_t> out;
  // Row by row from the top, so element i is the same pixel as element i of Pam::rgba.
  for (uint32_t y = 0; y < argb.height; ++y)
    for (uint32_t x = 0; x < argb.width; ++x) out.push_back(ReadPixelValue<4>(argb.PixelAddress(x, y)));
  return out;
}

// Keeps the top `bits` of each colour channel, and alpha when `alpha`.
uint32_t Significant(uint32_t argb, int bits, bool alpha) {
  // For 5 bits, 0xFF << 3 is 0x7F8, cut to 0xF8; for 8 bits the mask is 0xFF and nothing is lost.
  const uint32_t channel = (0xFFu << (8 - bits)) & 0xFFu;
  return (alpha ? argb & 0xFF000000u : 0) | (argb & (channel << 16 | channel << 8 | channel));
}

// The name has no extension, since it stands for both a .tga and a .pam file. The other fields are
// what the TGA header must say; mapEntry is 0 for pictures without a colour map.
struct Fixture {
  const char* name;
  uint8_t type, depth, mapEntry;
  bool topFirst;
};

// Types 1 and 2 are colour-mapped and true-colour pictures, 9 and 10 their run-length forms. A new
// row needs both of its files in the fixture directory.
const Fixture kFixtures[] = {
    {"mapped24_bottom", 1, 8, 24, false},     {"mapped24_top", 1, 8, 24, true},
    {"mapped24_rle_bottom", 9, 8, 24, false}, {"mapped24_rle_top", 9, 8, 24, true},
    {"mapped16_bottom", 1, 8, 16, false},     {"mapped15_top", 1, 8, 15, true},
    {"true24_bottom", 2, 24, 0, false},       {"true24_top", 2, 24, 0, true},
    {"true24_rle_bottom", 10, 24, 0, false},  {"true24_rle_top", 10, 24, 0, true},
    {"true32_bottom", 2, 32, 0, false},       {"true32_top", 2, 32, 0, true},
    {"true32_rle_bottom", 10, 32, 0, false},  {"true32_rle_top", 10, 32, 0, true},
    {"true16_bottom", 2, 16, 0, false},       {"true16_rle_top", 10, 16, 0, true},
    {"true15_top", 2, 15, 0, true},           {"true15_rle_bottom", 10, 15, 0, false},
};

}  // namespace

TEST(TgaInterchange, ImageMagickFilesReadAsImageMagickDecodesThem) {
  for (const Fixture& f : kFixtures) {
    SCOPED_TRACE(f.name);
    const std::vector<uint8_t> file = ReadFileBytes(FixtureDir() / (std::string(f.name) + ".tga"));
    Pam expected;
    ASSERT_TRUE(ParsePam(ReadFileBytes(FixtureDir() / (std::string(f.name) + ".pam")), expected));

    TgaPicture picture;
    std::string reason;
    ASSERT_TRUE(ReadTgaPicture(file, f.name, picture, &reason)) << reason;
    // The fixture is the variant it claims to be.
    EXPECT_EQ(picture.header.imageType, f.type);
    EXPECT_EQ(picture.header.pixelDepth, f.depth);
    EXPECT_EQ(picture.header.colourMapEntrySize, f.mapEntry);
    EXPECT_EQ((picture.header.descriptor & kTgaTopRowFirst) != 0, f.topFirst);
    // These stop the test on a mismatch because the pixel loop indexes expected.rgba by the size
    // of our own picture.
    ASSERT_EQ(picture.picture.width, expected.width);
    ASSERT_EQ(picture.picture.height, expected.height);

    // Decoders may widen five bits differently: 31 can become 0xF8 or 0xFF. The top five bits
    // agree either way, so the rest is ignored.
    const int bits = (f.depth == 15 || f.depth == 16 || f.mapEntry == 15 || f.mapEntry == 16) ? 5 : 8;
    // The spare bit of a 16-bit pixel is not compared as alpha.
    const bool alpha = f.depth == 32;
    const std::vector<uint32_t> ours = AsArgb(picture);
    for (std::size_t i = 0; i < ours.size(); ++i) {
      EXPECT_EQ(Significant(ours[i], bits, alpha), Significant(expected.rgba[i], bits, alpha))
          << "pixel " << i % expected.width << "," << i / expected.width << std::hex << " ours "
          << ours[i] << " ImageMagick " << expected.rgba[i];
    }
  }
}

namespace {

bool HaveImageMagick() { return fs::exists("/usr/bin/convert"); }

// Named by process id, so parallel test processes do not overwrite each other's files. The caller
// removes it.
fs::path ScratchDir() {
  fs::path dir = fs::temp_directory_path() / ("kvx_tga_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  return dir;
}

// Writes `image` with the game's writer and decodes it with ImageMagick.
Pam DecodedByImageMagick(Image& image, const fs::path& dir, const std::string& name) {
  const fs::path tga = dir / (name + ".tga");
  const fs::path pam = dir / (name + ".pam");
  {
    // The inner block closes the stream, so the whole file is written before convert opens it.
    std::ofstream out(tga, std::ios::binary);
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(WriteTga(out, image));
  }
  // -auto-orient applies the orientation stored in the file, so rows come out top first, and
  // -depth 8 gives the maximum of 255 that ParsePam demands. The single quotes hold paths with
  // spaces together.
  const std::string command = "/usr/bin/convert '" + tga.string() + "' -auto-orient -depth 8 'pam:" +
                              pam.string() + "' 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  Pam decoded;
  EXPECT_TRUE(ParsePam(ReadFileBytes(pam), decoded)) << pam;
  return decoded;
}

}  // namespace

TEST(TgaInterchange, OurFilesDecodeIdenticallyInImageMagick) {
  if (!HaveImageMagick()) GTEST_SKIP() << "ImageMagick's convert is not installed";
  const fs::path dir = ScratchDir();

  // 32 bits: colour and alpha exactly.
  MipImage argb(5, 3, PixelFormatFromId(kFormatA8R8G8B8), 0, 1);
  std::vector<uint32_t> colours;
  for (uint32_t i = 0; i < 15; ++i) {
    // Each channel steps differently, so swapped channels or misplaced pixels show up. Pixel 0 is
    // 0x0000FF00: its green must survive even though its alpha is 0.
    colours.push_back((i * 17u) << 24 | (i * 16u) << 16 | (255 - i * 9) << 8 | (i * 31 % 256));
    WritePixelValue<4>(argb.PixelAddress(i % 5, i / 5), colours.back());
  }
  const Pam decoded32 = DecodedByImageMagick(argb, dir, "argb");
  ASSERT_EQ(decoded32.width, 5u);
  ASSERT_EQ(decoded32.height, 3u);
  // Without an alpha channel ParsePam would fill in 0xFF, and the comparison below would no longer
  // test the written alpha.
  ASSERT_TRUE(decoded32.hasAlpha);
  for (std::size_t i = 0; i < colours.size(); ++i) {
    EXPECT_EQ(decoded32.rgba[i], colours[i]) << "pixel " << i;
  }

  // 16 bits from a "r5g6b5" image: the top five bits of each channel.
  MipImage rgb565(4, 2, PixelFormatFromId(kFormatR5G6B5), 0, 1);
  const uint16_t values[8] = {0xFFFF, 0x0000, 0xF800, 0x07E0, 0x001F, 0x1234, 0x8410, 0x4208};
  for (int i = 0; i < 8; ++i) WritePixelValue<2>(rgb565.PixelAddress(i % 4, i / 4), values[i]);
  const Pam decoded16 = DecodedByImageMagick(rgb565, dir, "rgb565");
  ASSERT_EQ(decoded16.width, 4u);
  for (int i = 0; i < 8; ++i) {
    const uint32_t v = values[i];
    // Moves each channel's top five bits to the top of its byte; green drops its sixth bit through
    // the shift by 6. 0x1234 has red 2, green 8 and blue 0x14, which gives 0x1040A0.
    const uint32_t expected = ((v >> 11) & 0x1F) << 19 | ((v >> 6) & 0x1F) << 11 | (v & 0x1F) << 3;
    EXPECT_EQ(Significant(decoded16.rgba[i], 5, false), expected) << "pixel " << i;
  }
  fs::remove_all(dir);
}
