// The DirectDraw library on the fake display: the version box and check,
// the devices and their modes, colours as pixel values (palette entries
// included), off-screen surfaces
// falling back from video to AGP to system memory, bitmap records with
// colour keys and the rules that restore lost surfaces; the bitmap reader.
#include "media/ddraw_lib/bmp_file.h"
#include "media/ddraw_lib/directdraw_library.h"
#include "media/ddraw_lib/tests/palette_colour_cases.h"
#include "platform/fake/fake_display.h"
#include "platform/fake/fake_platform.h"
#include "platform/memory_surface.h"
#include "tools/testing/test_dir.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Red depends on the column alone and green on the row alone, so a shifted or swapped pixel shows
// up as a wrong colour: (5, 2) gives 5 * 37 = 0xB9 and 2 * 53 = 0x6A, that is 0xB96A40.
std::vector<uint32_t> Picture(uint32_t w, uint32_t h) {
  std::vector<uint32_t> p(size_t(w) * h);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) p[size_t(y) * w + x] = (x * 37 & 0xFF) << 16 | (y * 53 & 0xFF) << 8 | 0x40;
  return p;
}

// A global, because RestoreCallback is a plain function pointer with no room for a test's own
// data; SetUp empties it.
std::vector<uint32_t> g_restoreFlags;
// Notes the flags and reports success, but leaves the surface as it is, so a lost one stays lost.
int32_t RecordRestore(DirectDrawLibrary*, platform::Surface*, uint32_t flags) {
  g_restoreFlags.push_back(flags);
  return 1;
}

// Each test gets a library opened on device 0 of the fake display and an 8 x 4 bitmap on disk. The
// fake's state outlives a test, so it is reset before and after.
class DirectDrawLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::fake::Use();
    platform::fake::Reset();
    ASSERT_EQ(lib_.Init(kDirectDrawLibraryVersion, 1), 1);
    ASSERT_EQ(lib_.OpenDevice(0, nullptr), 1);
    g_restoreFlags.clear();
    lib_.SetRestoreCallback(&RecordRestore);
    std::vector<uint8_t> bmp;
    ASSERT_TRUE(WriteBmp(8, 4, Picture(8, 4), 24, bmp));
    dir_.Write("logo.bmp", bmp);
    file_ = dir_.Path() + "/logo.bmp";
  }
  void TearDown() override {
    // Surfaces and driver are let go before the fake display is reset; the destructor's second
    // Shutdown then finds nothing open.
    lib_.Shutdown();
    platform::fake::Reset();
  }
  // The pixel value at (x, y) (the display's depth: 16 or 32 bits).
  static uint32_t Pixel(platform::Surface* s, int x, int y) {
    platform::SurfaceDesc d;
    s->GetDesc(&d);
    const int bytes = int(d.format.bitCount / 8);
    platform::LockedRect r;
    s->Lock(0, platform::LockAccess::ReadOnly, &r);
    uint32_t v = 0;
    // Rows are pitch bytes apart, which may be more than the width times the pixel size. At 16
    // bits only two bytes are copied and the rest of v stays 0.
    std::memcpy(&v, static_cast<uint8_t*>(r.pixels) + y * r.pitch + x * bytes, size_t(bytes));
    s->Unlock(0);
    return v;
  }
  // Overwrites the whole surface, padding included, so that a later match proves the picture was
  // loaded again and did not merely survive.
  static void Scribble(platform::Surface* s) {
    platform::LockedRect r;
    s->Lock(0, platform::LockAccess::WriteOnly, &r);
    std::memset(r.pixels, 0x55, size_t(r.pitch) * r.height);
    s->Unlock(0);
  }

  DirectDrawLibrary lib_;
  TempGameDir dir_;
  std::string file_;
};

TEST(DirectDrawVersion, TheBoxTheCheckAndTheDevices) {
  platform::fake::Use();
  platform::fake::Reset();
  {
    DirectDrawLibrary lib;
    EXPECT_EQ(lib.Init(kDirectDrawLibraryVersion, 0), 1);
    EXPECT_TRUE(platform::fake::MessageBoxes().empty());
    ASSERT_EQ(lib.Devices().size(), 1u);
    const DisplayDeviceRecord& d = lib.Devices()[0];
    EXPECT_TRUE(d.primary);
    EXPECT_EQ(d.driverName, "display");
    EXPECT_EQ(d.modes.size(), 6u);  // 640x480, 800x600, 1024x768 at 16 and 32 bits
    EXPECT_FALSE(d.devices3D.empty());
    EXPECT_EQ(lib.CurrentDevice(), 0);
  }
  DirectDrawLibrary lib;
  // An older version number brings up the box but does not stop Init, which still lists the
  // device.
  EXPECT_EQ(lib.Init(102000, 0), 1);
  ASSERT_EQ(platform::fake::MessageBoxes().size(), 1u);
  EXPECT_EQ(platform::fake::MessageBoxes()[0].caption, "WARNING...");
  EXPECT_EQ(platform::fake::MessageBoxes()[0].text.find("DAZEVI reports to be at version 102027\nand LIBRARY indicates version 102000."),
            0u);
  EXPECT_EQ(lib.Devices().size(), 1u);
  struct Case {
    const char* text;
    int32_t code, detail;
  } cases[] = {{"4.05.00.0155", kDdlTooOld, 5}, {"4.07.00.0700", 0, 0}, {"4", kDdlVersionMalformed, 1},
               {"", kDdlVersionMissing, 0}, {"x.y", kDdlVersionMalformed, 0}};
  for (const Case& c : cases) {
    // Starts at -1 so that a detail of 0 proves the function wrote it, also on success.
    int32_t detail = -1;
    EXPECT_EQ(CheckDirectDrawVersion(c.text, &detail), c.code) << c.text;
    EXPECT_EQ(detail, c.detail) << c.text;
  }
  platform::fake::Reset();
}

// A channel is fitted to its mask by shifting: green 128 in six bits is 32, and 255 in ten bits is
// 0x3FC, not 0x3FF. Alpha counts only where the format has a mask for it, so the 4 of the third
// case is dropped.
TEST(DirectDrawColours, ColoursBecomePixelValuesOfTheFormat) {
  struct Case {
    uint32_t bits, r, g, b, a;
    int32_t red, green, blue, alpha;
    uint32_t value;
  } cases[] = {
      {16, 0xF800, 0x07E0, 0x1F, 0, 255, 128, 0, 0, 0xFC00},  // 31 << 11 | 32 << 5
      {16, 0x7C00, 0x03E0, 0x1F, 0x8000, 255, 255, 255, 255, 0xFFFF},
      {32, 0xFF0000, 0xFF00, 0xFF, 0, 1, 2, 3, 4, 0x010203},
      {32, 0x3FF00000, 0xFFC00, 0x3FF, 0, 255, 0, 1, 0, 0x3FC00004},  // 10-bit channels
  };
  for (const Case& c : cases) {
    platform::SurfaceDesc d;
    d.width = d.height = 1;
    d.format.flags = platform::DDPF_RGB | (c.a ? platform::DDPF_ALPHAPIXELS : 0u);
    d.format.bitCount = c.bits;
    d.format.mask[0] = c.r, d.format.mask[1] = c.g, d.format.mask[2] = c.b, d.format.mask[3] = c.a;
    platform::MemorySurface s(d);
    // Not initialised and with no device open: the conversion needs only the surface's format.
    DirectDrawLibrary lib;
    EXPECT_EQ(lib.ColourToPixel(&s, c.red, c.green, c.blue, c.alpha), c.value) << std::hex << c.value;
  }
}

TEST(DirectDrawColours, PaletteSurfacesGiveTheFirstMatchingEntry) {
  platform::fake::Use();
  platform::fake::Reset();
  std::unique_ptr<platform::DisplayDriver> driver;
  ASSERT_EQ(platform::Get().graphics->CreateDriver(0, &driver), platform::DD_OK);
  CheckPaletteColours(*driver);
}

TEST_F(DirectDrawLibraryTest, SurfacesFallBackFromVideoToAgpToSystemMemory) {
  // Forgets the calls made so far, so that the count below covers this one surface.
  platform::fake::ClearDisplayCalls();
  // The next two tries fail, in video and then AGP memory; the third, in system memory, succeeds.
  platform::fake::FailDisplayCall("CreateSurface", platform::DDERR_OUTOFVIDEOMEMORY, 2);
  platform::Surface* s = lib_.CreateOffscreenSurface(32, 16, 0);
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(lib_.HasCaps(s, platform::DDSCAPS_SYSTEMMEMORY));
  int tries = 0;
  for (const std::string& c : platform::fake::DisplayCalls()) tries += c.rfind("CreateSurface", 0) == 0;
  EXPECT_EQ(tries, 3);
  // Three failures use up the whole fallback, so no surface comes back and the display's result
  // becomes the error detail.
  platform::fake::FailDisplayCall("CreateSurface", platform::DDERR_OUTOFVIDEOMEMORY, 3);
  EXPECT_EQ(lib_.CreateOffscreenSurface(32, 16, 0), nullptr);
  EXPECT_EQ(lib_.LastError(), kDdlCreateSurfaceFailed);
  EXPECT_EQ(lib_.ErrorDetail(), platform::DDERR_OUTOFVIDEOMEMORY);
  // With caps the surface is made where asked (and off-screen).
  platform::Surface* t = lib_.CreateOffscreenSurface(8, 8, platform::DDSCAPS_SYSTEMMEMORY);
  EXPECT_TRUE(lib_.HasCaps(t, platform::DDSCAPS_OFFSCREENPLAIN | platform::DDSCAPS_SYSTEMMEMORY));
  DirectDrawLibrary closed;
  EXPECT_EQ(closed.CreateOffscreenSurface(8, 8, 0), nullptr);
  EXPECT_EQ(closed.LastError(), kDdlNoDevice);
  EXPECT_EQ(closed.SetCooperativeLevel(nullptr, kCooperativeNormal), 0);
  EXPECT_EQ(closed.LastError(), kDdlNoDevice);
  EXPECT_EQ(lib_.SetCooperativeLevel(nullptr, 3), 0);
  EXPECT_EQ(lib_.LastError(), kDdlInvalidArgument);
}

TEST_F(DirectDrawLibraryTest, ABitmapRecordKeepsItsFileAndColourKey) {
  SurfaceRecord* r = lib_.LoadBitmapRecord(nullptr, file_.c_str(), 0);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->bitmapName, file_);
  const std::vector<uint32_t> picture = Picture(8, 4);
  const uint32_t c = picture[size_t(2 * 8 + 5)];
  // The expected colour goes through ColourToPixel too, so the check holds at whatever depth the
  // display has.
  EXPECT_EQ(Pixel(r->surface.get(), 5, 2), lib_.ColourToPixel(r->surface.get(), int32_t(c >> 16), int32_t(c >> 8 & 0xFF), int32_t(c & 0xFF), 0));
  EXPECT_FALSE(lib_.HasSourceColourKey(r->surface.get()));
  ASSERT_EQ(lib_.SetRecordColourKey(r, DDCKEY_SRCBLT, 255, 128, 0, 0), 1);
  EXPECT_TRUE(lib_.HasSourceColourKey(r->surface.get()));
  EXPECT_EQ(lib_.ColourKey(r->surface.get()), lib_.ColourToPixel(r->surface.get(), 255, 128, 0, 0));
  EXPECT_EQ(lib_.FindRecord(r->surface.get()), r);
  EXPECT_EQ(lib_.LoadBitmapRecord(nullptr, (dir_.Path() + "/none.bmp").c_str(), 0), nullptr);
  EXPECT_EQ(lib_.FreeRecord(r), 1);
}

TEST_F(DirectDrawLibraryTest, LostSurfacesAreRestoredByTheRules) {
  // System memory matters for the last part, where a depth change has the surfaces kept there made
  // again.
  SurfaceRecord* r = lib_.LoadBitmapRecord(nullptr, file_.c_str(), platform::DDSCAPS_SYSTEMMEMORY);
  ASSERT_NE(r, nullptr);
  lib_.SetRecordColourKey(r, DDCKEY_SRCBLT, 255, 128, 0, 0);
  const uint32_t pixel = Pixel(r->surface.get(), 3, 1);
  platform::Surface* plain = lib_.CreateOffscreenSurface(8, 8, platform::DDSCAPS_SYSTEMMEMORY);

  // Lost and restored: the record's bitmap is loaded again; a surface
  // without a record goes to the restore callback with "reload".
  Scribble(r->surface.get());
  platform::fake::LoseAllSurfaces();
  EXPECT_EQ(lib_.RestoreSurface(r->surface.get()), 1);
  EXPECT_EQ(Pixel(r->surface.get(), 3, 1), pixel);
  EXPECT_EQ(lib_.RestoreSurface(plain), 1);
  // A single entry: the record's surface was restored without the callback.
  EXPECT_EQ(g_restoreFlags, std::vector<uint32_t>{kRestoreReload});

  // Lost in another display mode: the record's surface is made again (its
  // colour key with it); the plain surface's callback gets 26.
  platform::Surface* before = r->surface.get();
  platform::fake::LoseAllSurfaces();
  // Two failures, one for each of the RestoreSurface calls that follow.
  platform::fake::FailDisplayCall("Restore", platform::DDERR_WRONGMODE, 2);
  EXPECT_EQ(lib_.RestoreSurface(before), 1);
  // The record stays but its surface is a new object, so a pointer taken earlier must be fetched
  // from the record again after a restore.
  EXPECT_NE(r->surface.get(), before);
  EXPECT_EQ(Pixel(r->surface.get(), 3, 1), pixel);
  EXPECT_TRUE(lib_.HasSourceColourKey(r->surface.get()));
  EXPECT_EQ(lib_.RestoreSurface(plain), 1);
  // 26 = 2 + 8 + 16: kRestoreRecreate, kRestoreColourKeyIfAny and kRestoreNotARecord.
  EXPECT_EQ(g_restoreFlags.back(), 26u);

  // Not lost, but in system memory while the display depth changed: made
  // again from the bitmap; the plain one with a key gets 6.
  r->surface->Restore();
  // plain is still lost, as RecordRestore did nothing to it; without this it would reach
  // RestoreAll as a lost surface, not as one of the old depth.
  plain->Restore();
  lib_.SetColourKey(plain, DDCKEY_SRCBLT, 0, 0, 0, 0);
  lib_.SetSystemMemoryBppChanged(true);
  before = r->surface.get();
  EXPECT_EQ(lib_.RestoreAll(), 1);
  EXPECT_NE(r->surface.get(), before);
  // 6 = 2 + 4: kRestoreRecreate and kRestoreColourKey, since plain now has a key.
  EXPECT_EQ(g_restoreFlags.back(), 6u);
  const size_t calls = g_restoreFlags.size();
  before = r->surface.get();
  EXPECT_EQ(lib_.RestoreAll(), 1);  // the flag was cleared: nothing to do
  EXPECT_EQ(r->surface.get(), before);
  EXPECT_EQ(g_restoreFlags.size(), calls);
}

TEST(BmpReader, TheFormatsItReadsAndTheDamageItRefuses) {
  const std::vector<uint32_t> picture = Picture(5, 3);
  for (int bits : {8, 24, 32}) {
    std::vector<uint8_t> bytes;
    std::vector<uint32_t> source = picture;
    // Keeping the top four bits of red and one bit of blue leaves five colours, one per column,
    // from 0x000040 to 0x900040.
    if (bits == 8)
      for (uint32_t& p : source) p &= 0xF00040;  // few colours
    ASSERT_TRUE(WriteBmp(5, 3, source, bits, bytes));
    BmpImage image;
    std::string error;
    ASSERT_TRUE(ReadBmp(bytes, image, error)) << bits << ": " << error;
    EXPECT_EQ(image.width, 5u);
    EXPECT_EQ(image.height, 3u);
    EXPECT_EQ(image.pixels, source) << bits;
    // The same rows stored top-down (a negative height).
    const int32_t rowBytes = (5 * bits + 31) / 32 * 4;
    std::vector<uint8_t> topDown = bytes;
    // The start of the pixel data is read from the header, as the palette of an 8-bit file moves
    // it.
    const uint32_t offset = topDown[10] | topDown[11] << 8;
    // Rows are padded to four bytes, so five 24-bit pixels take 16. The written file has the
    // bottom row first, hence row y comes from row 2 - y.
    for (int y = 0; y < 3; ++y)
      std::memcpy(&topDown[offset + size_t(y * rowBytes)], &bytes[offset + size_t((2 - y) * rowBytes)], size_t(rowBytes));
    const int32_t negative = -3;
    std::memcpy(&topDown[22], &negative, 4);
    ASSERT_TRUE(ReadBmp(topDown, image, error)) << error;
    EXPECT_EQ(image.pixels, source) << bits << " top-down";
  }
  {
    // 32 bits with bit-field masks after the header, one of them all ones.
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(WriteBmp(2, 1, {0x102030, 0x405060}, 32, bytes));
    const uint32_t masks[3] = {0xFFFFFFFFu, 0xFF00u, 0xFFu};
    // The masks go right after the 14 + 40 header bytes. Their 12 bytes move the pixel data to 66,
    // and the compression field at byte 30 has to announce them.
    bytes.insert(bytes.begin() + 54, reinterpret_cast<const uint8_t*>(masks), reinterpret_cast<const uint8_t*>(masks) + 12);
    bytes[10] = 66;
    bytes[30] = uint8_t(kBmpBitFields);
    BmpImage image;
    std::string error;
    ASSERT_TRUE(ReadBmp(bytes, image, error)) << error;
    // Only green and blue are compared, as the all-ones red mask covers their bits too.
    EXPECT_EQ(image.pixels[0] & 0xFFFF, 0x2030u);
  }
  std::vector<uint8_t> good;
  ASSERT_TRUE(WriteBmp(5, 3, picture, 24, good));
  // Copies the good file and overwrites size bytes at an offset, low byte first, so that a case
  // can damage one field of an otherwise valid bitmap.
  auto with = [&](size_t at, uint32_t value, int size = 4) {
    std::vector<uint8_t> b = good;
    for (int i = 0; i < size; ++i) b[at + size_t(i)] = uint8_t(value >> (8 * i));
    return b;
  };
  // Each reason must be part of the reader's message, so rewording an error there means changing
  // it here. The huge size sets the width through the helper and the height by hand: 0xA0, 0x86,
  // 0x01 is 100000, low byte first.
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* reason;
  } cases[] = {
      {"empty", {}, "shorter than the bitmap headers"},
      {"not a bitmap", with(0, 'X', 1), "no \"BM\""},
      {"cut short", std::vector<uint8_t>(good.begin(), good.end() - 5), "run past the end"},
      {"huge size", [&] { auto b = with(18, 100000); b[22] = 0xA0, b[23] = 0x86, b[24] = 0x01; return b; }(),
       "larger than this reader takes"},
      {"RLE", with(30, kBmpRle8), "RLE"},
      {"two planes", with(26, 2, 2), "colour planes"},
      {"12 bits", with(28, 12, 2), "12 bits per pixel"},
      {"zero width", with(18, 0), "size 0 x 3"},
      {"header too long", with(14, 5000), "information header of 5000 bytes"},
  };
  for (const Case& c : cases) {
    BmpImage image;
    std::string error;
    EXPECT_FALSE(ReadBmp(c.bytes, image, error)) << c.name;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
  }
}

}  // namespace
