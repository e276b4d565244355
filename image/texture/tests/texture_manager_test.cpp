// The texture manager over the fake display: sharing by name, counts,
// mip levels, colour keys, checkerboards (damaged files among them),
// release and reload.
#include "image/texture/texture_formats.h"
#include "image/texture/texture_manager.h"

#include "platform/fake/fake_platform.h"
#include "resources/archive_builder.h"
#include "resources/archive_manager.h"
#include "shell/debug_stream.h"
#include "shell/directx/directx_lists.h"
#include "tools/testing/address_space_limit.h"
#include "tools/testing/test_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace Zentrik;

namespace {

// An uncompressed true-colour TGA, rows top first; pixels 0xAARRGGBB.
std::vector<uint8_t> Tga(uint16_t w, uint16_t h, uint8_t depth, const std::vector<uint32_t>& pixels) {
  // Type 2 is uncompressed true colour, and 0x20 at the end puts the top row first.
  std::vector<uint8_t> b = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, uint8_t(w), uint8_t(w >> 8), uint8_t(h),
                            uint8_t(h >> 8), depth, 0x20};
  for (uint32_t i = 0; i < uint32_t(w) * h; ++i) {
    // Pixels not given are opaque mid grey, so an empty list makes a plain grey picture.
    uint32_t p = i < pixels.size() ? pixels[i] : 0xFF808080;
    // Low byte first, which is blue; at 24 bits the alpha byte is never written.
    for (int k = 0; k < depth / 8; ++k) b.push_back(uint8_t(p >> (8 * k)));
  }
  return b;
}

// An 8-bit colour-mapped TGA with a 24-bit map.
std::vector<uint8_t> MappedTga(uint16_t w, uint16_t h, const std::vector<uint32_t>& map,
                               const std::vector<uint8_t>& indices) {
  // The map length, width and height each get one byte here, so all three must stay below 256.
  std::vector<uint8_t> b = {0, 1, 1, 0, 0, uint8_t(map.size()), 0, 24, 0, 0, 0, 0, uint8_t(w), 0, uint8_t(h), 0,
                            8, 0x20};
  for (uint32_t c : map) b.insert(b.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)});
  b.insert(b.end(), indices.begin(), indices.end());
  return b;
}

// A TGA header; colour-mapped types get a map of `mapLength` 24-bit entries.
std::vector<uint8_t> TgaHeaderBytes(uint8_t type, uint16_t w, uint16_t h, uint8_t depth, uint16_t mapLength = 0) {
  // A map length of 0 also clears the map flag and entry size. No map or pixel bytes are added;
  // the caller appends them.
  return {0, uint8_t(mapLength ? 1 : 0), type, 0, 0, uint8_t(mapLength), uint8_t(mapLength >> 8),
          uint8_t(mapLength ? 24 : 0), 0, 0, 0, 0, uint8_t(w), uint8_t(w >> 8), uint8_t(h), uint8_t(h >> 8), depth,
          0x20};
}

std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// `count` run-length packets of 128 copies of one pixel of `pixelBytes` bytes.
std::vector<uint8_t> FullRuns(int count, size_t pixelBytes) {
  std::vector<uint8_t> b;
  for (int i = 0; i < count; ++i) {
    // 0xFF marks a run of 127 + 1 pixels. With 4-byte pixels, each packet is 5 bytes standing for
    // 128 pixels.
    b.push_back(0xFF);
    b.insert(b.end(), pixelBytes, uint8_t(i + 1));
  }
  return b;
}

// Filled through LogHook and never cleared here, so a check for no lines needs a run that starts
// with it empty.
std::string g_textureDebugLines;
void KeepTextureDebugLine(const char* line) { g_textureDebugLines += line; }

uint32_t SurfacePixel(CDirectDrawSurface& s, int x, int y, uint32_t level = 0) {
  // The read flag has to be set before Lock. PixelAddress then refers to the locked level, so x
  // and y count in that level's own size.
  s.flags |= kImageLockRead;
  s.Lock(level);
  uint32_t v = 0;
  std::memcpy(&v, s.PixelAddress(x, y), s.BytesPerPixel());
  s.ClearLockBits();
  s.Unlock();
  return v;
}

class TextureManagerTest : public ::testing::Test {
 protected:
  // The fake platform goes in first, so that the enumeration and the selected device come from it.
  // Archives are closed because the manager is shared by the whole process.
  void SetUp() override {
    platform::fake::Use();
    platform::fake::Reset();
    ResetDriverEnumerationForTests();
    ASSERT_TRUE(SelectD3DDevice("display", "Direct3D HAL"));
    TheArchiveManager().CloseAll();
  }
  void TearDown() override {
    TheArchiveManager().CloseAll();
    ResetDriverEnumerationForTests();
  }
  // New for each test. Files written here are found by the texture manager under the same relative
  // path.
  TempGameDir dir;
};

TEST_F(TextureManagerTest, SharedByNameWithinADirectory) {
  dir.Write("Datas/Menus/a.tga", Tga(4, 4, 24, {}));
  dir.Write("Datas/Other/a.tga", Tga(4, 4, 24, {}));
  TextureManager tm;
  tm.SetDirectory("Datas/Menus/");
  Texture* a = tm.GetTexture("a.tga");
  EXPECT_EQ(tm.GetTexture("a.tga"), a);
  EXPECT_EQ(a->surface.width, 4u);
  tm.SetDirectory("Datas/Other/");
  // The same file name in another directory is a different texture.
  EXPECT_NE(tm.GetTexture("a.tga"), a);
  TextureDirectory* menus = tm.GetDirectory("Datas/Menus/");
  // Going back to a known path picks up its existing entry, so the count below stays at two.
  tm.SetDirectory("Datas/Menus/");
  EXPECT_EQ(tm.CurrentDirectory(), menus);
  EXPECT_EQ(tm.Directories().size(), 2u);
}

TEST_F(TextureManagerTest, MissingOrEmptyNamesGiveTheCheckerboard) {
  TextureManager tm;
  tm.SetDirectory("Datas/");
  Texture* t = tm.GetTexture("missing.tga");
  EXPECT_EQ(t->surface.width, 32u);
  EXPECT_EQ(t->surface.format, OpaqueTextureFormat);
  // White at (0, 0), squares of 2 pixels.
  EXPECT_EQ(SurfacePixel(t->surface, 0, 0), 0xFFFFu);
  EXPECT_EQ(SurfacePixel(t->surface, 2, 0), 0u);
  EXPECT_EQ(tm.GetTexture("missing.tga"), t);

  Texture empty;
  TextureManager blank;
  // LoadTexture fills a Texture owned by the caller, and works here with no directory set.
  blank.LoadTexture("", empty);
  EXPECT_EQ(empty.surface.height, 32u);

  // Three bytes cannot hold the 18-byte header.
  dir.Write("Datas/bad.tga", std::vector<uint8_t>{1, 2, 3});
  Texture* bad = tm.GetTexture("bad.tga");
  EXPECT_EQ(bad->surface.width, 32u);
}

// A header that claims more pixels than the file holds gives the
// checkerboard and a line naming the file, and the picture is never
// allocated: a claim of 16384 x 16384 at 32 bits would take 1.4 GB with its
// mip chain, 65535 x 65535 about 23 GB. A claim the bytes can just hold
// (run-length packets of 1 + b bytes give 128 pixels each) still loads.
TEST_F(TextureManagerTest, AClaimBeyondTheFileGivesTheCheckerboardWithoutAllocatingIt) {
  const std::vector<uint8_t> map = {1, 2, 3, 4, 5, 6};  // two 24-bit entries
  struct Case {
    const char* file;
    std::vector<uint8_t> bytes;
    uint32_t width;  // loaded; 0: the checkerboard
  };
  // Pairs sit on either side of the limit. 4 x 2 pixels at 32 bits need 32 bytes, so 31 is
  // refused. Two full runs give 256 pixels, enough for 128 x 2 but not for 257 x 1. The mapped
  // pictures need 8 index bytes after their map.
  const Case cases[] = {
      {"true.tga", TgaHeaderBytes(2, 4, 2, 32) + std::vector<uint8_t>(32, 7), 4},
      {"true_short.tga", TgaHeaderBytes(2, 4, 2, 32) + std::vector<uint8_t>(31, 7), 0},
      {"true_rle.tga", TgaHeaderBytes(10, 128, 2, 32) + FullRuns(2, 4), 128},
      {"true_rle_beyond.tga", TgaHeaderBytes(10, 257, 1, 32) + FullRuns(2, 4), 0},
      {"mapped.tga", TgaHeaderBytes(1, 4, 2, 8, 2) + map + std::vector<uint8_t>(8, 1), 4},
      {"mapped_short.tga", TgaHeaderBytes(1, 4, 2, 8, 2) + map + std::vector<uint8_t>(7, 1), 0},
      {"mapped_rle.tga", TgaHeaderBytes(9, 128, 2, 8, 2) + map + FullRuns(2, 1), 128},
      {"mapped_rle_beyond.tga", TgaHeaderBytes(9, 257, 1, 8, 2) + map + FullRuns(2, 1), 0},
      {"huge.tga", TgaHeaderBytes(2, 16384, 16384, 32) + std::vector<uint8_t>(8, 7), 0},
      {"huger.tga", TgaHeaderBytes(2, 65535, 65535, 32) + std::vector<uint8_t>(8, 7), 0},
      {"huge_rle.tga", TgaHeaderBytes(10, 65535, 65535, 32) + FullRuns(4, 4), 0},
      {"huge_mapped.tga", TgaHeaderBytes(1, 65535, 65535, 8, 2) + map + std::vector<uint8_t>(8, 1), 0},
      {"huge_mapped_rle.tga", TgaHeaderBytes(9, 65535, 65535, 8, 2) + map + FullRuns(4, 1), 0},
      {"huge_grey.tga", TgaHeaderBytes(3, 65535, 65535, 16) + std::vector<uint8_t>(8, 7), 0},
  };
  // All files are written before the first limited run, so preparing them does not use up its
  // headroom.
  for (const Case& c : cases) dir.Write(std::string("Datas/") + c.file, c.bytes);
  // Each load runs where the address space may grow only a little: an
  // allocation of the claim fails there. The exit code says which check
  // failed (1 is the sanitizer's, for an allocation that failed).
  enum Outcome { kAsExpected = 0, kWrongWidth = 10, kDebugLine, kNoCheckerboard };
  for (const Case& c : cases) {
    const int code = RunWithAddressSpaceHeadroom(kReaderHeadroom, [&] {
      // Installed inside the run, so the lines collected belong to this load.
      LogHook = &KeepTextureDebugLine;
      TextureManager tm;
      tm.SetDirectory("Datas/");
      Texture* t = tm.GetTexture(c.file);
      if (c.width) {
        if (t->surface.width != c.width) return kWrongWidth;
        // A file that loads must not produce a debug line.
        return g_textureDebugLines.empty() ? kAsExpected : kDebugLine;
      }
      // The size alone would not prove a checkerboard; a white pixel at (0, 0) and a black one at
      // (2, 0) show the pattern.
      if (t->surface.width != 32 || SurfacePixel(t->surface, 0, 0) != 0xFFFF || SurfacePixel(t->surface, 2, 0) != 0)
        return kNoCheckerboard;
      const bool named = g_textureDebugLines.find(std::string("Datas/") + c.file + ": ") != std::string::npos &&
                         g_textureDebugLines.find("a checkerboard stands in") != std::string::npos;
      return named ? kAsExpected : kDebugLine;
    });
    EXPECT_EQ(code, kAsExpected) << c.file << " (1: the claim was allocated, " << kWrongWidth << ": wrong size, "
                                 << kDebugLine << ": debug line, " << kNoCheckerboard << ": no checkerboard)";
  }
}

TEST_F(TextureManagerTest, ReferenceCounts) {
  // None of these files exist, so the textures are checkerboards; counting does not depend on a
  // picture having loaded. GetTexture starts a texture at 0, not 1.
  TextureManager tm;
  tm.SetDirectory("Datas/");
  Texture* a = tm.GetTexture("a.tga");
  EXPECT_EQ(tm.AddRef(a), 1);
  // Release returns 1 when the entry is dropped, which happens at zero or below, and 0 while
  // references remain.
  EXPECT_EQ(tm.Release(a), 1);  // 1 -> 0
  EXPECT_EQ(tm.FindEntry(a), nullptr);
  Texture* b = tm.GetTexture("b.tga");
  EXPECT_EQ(tm.Release(b), 1);  // 0 -> -1
  EXPECT_EQ(tm.FindEntry(b), nullptr);
  Texture* c = tm.GetTexture("c.tga");
  tm.AddRef(c);
  tm.AddRef(c);
  // Two AddRef calls brought the count from 0 to 2, so one Release leaves 1 and the entry stays.
  EXPECT_EQ(tm.Release(c), 0);
  EXPECT_EQ(tm.FindEntry(c)->referenceCount, 1);
  // AddRef looks in the current directory only.
  tm.SetDirectory("Elsewhere/");
  EXPECT_EQ(tm.AddRef(c), 0);
  EXPECT_EQ(tm.Release(nullptr), 0);
}

TEST_F(TextureManagerTest, MipChainFromTheSmallerSide) {
  dir.Write("Datas/wide.tga", Tga(64, 32, 24, {}));
  TextureManager tm;
  tm.SetDirectory("Datas/");
  Texture* t = tm.GetTexture("wide.tga");
  // The smaller side, 32, halves to 1 in five steps, which makes six levels. Level 5 is 2 x 1, so
  // the pixel at (1, 0) exists.
  EXPECT_EQ(t->surface.mipCount, 6u);
  // Averaging a plain grey picture must give the same grey at every level.
  EXPECT_EQ(SurfacePixel(t->surface, 1, 0, 5), OpaqueTextureFormat.PackRGB(0x808080));

  TextureManager flat;
  // Set before the texture is loaded, as the chain is decided when the surface is made.
  flat.mipmapSwitch = 0;
  flat.SetDirectory("Datas/");
  EXPECT_EQ(flat.GetTexture("wide.tga")->surface.mipCount, 1u);
}

TEST_F(TextureManagerTest, MipLevelAverages) {
  struct Case {
    uint32_t size;
    std::vector<uint16_t> level0;
    uint16_t expected;
  };
  const Case cases[] = {
      // The one destination pixel is the last column and row: the top-left stands in.
      {2, {0xF800, 0x07E0, 0x001F, 0xFFFF}, 0xF800},
      // (31 + 0 + 0 + 0) / 4 = 7 red.
      {4, {0xF800, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0x3800},
      {4, {0xF800, 0xF800, 0, 0, 0xF800, 0xF800, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0xF800},
  };
  for (const Case& c : cases) {
    // Enough levels to get down to 1 x 1: two for a 2 x 2 image and three for 4 x 4.
    MipImage image(c.size, c.size, PixelFormatFromId(kFormatR5G6B5), 0, c.size == 2 ? 2 : 3);
    image.Lock(0);
    std::memcpy(image.pixels, c.level0.data(), c.level0.size() * 2);
    image.Unlock();
    TextureManager::BuildMipLevels(image);
    // The first pixel of level 1 is compared. In the last case its four sources are all full red,
    // so the average stays 0xF800.
    image.Lock(1);
    uint16_t got;
    std::memcpy(&got, image.pixels, 2);
    image.Unlock();
    EXPECT_EQ(got, c.expected) << c.size;
  }
}

TEST_F(TextureManagerTest, ColourKeysAndAlpha) {
  dir.Write("Datas/&keyed.tga", Tga(2, 1, 24, {0x000000, 0x102030}));
  dir.Write("Datas/&alpha.tga", Tga(2, 1, 32, {0x00000000, 0xFF102030}));
  TextureManager tm;
  tm.SetDirectory("Datas/");
  Texture* keyed = tm.GetTexture("&keyed.tga");
  // The & at the start of the name selects the keyed format, whose top bit, 0x8000, tells opaque
  // pixels from transparent ones.
  EXPECT_EQ(keyed->surface.format, KeyedTextureFormat);
  EXPECT_EQ(SurfacePixel(keyed->surface, 0, 0), 0u);
  EXPECT_EQ(SurfacePixel(keyed->surface, 1, 0) & 0x8000u, 0x8000u);
  // With a 32-bit file the stored alpha decides: 0 leaves the bit clear and 0xFF sets it.
  Texture* alpha = tm.GetTexture("&alpha.tga");
  EXPECT_EQ(SurfacePixel(alpha->surface, 0, 0) & 0x8000u, 0u);
  EXPECT_EQ(SurfacePixel(alpha->surface, 1, 0) & 0x8000u, 0x8000u);
}

TEST_F(TextureManagerTest, ColourMappedPictures) {
  // The map holds red, green and blue, and the indices run backwards through it, so the top-left
  // pixel is blue. Index 9 has no entry and must come out black.
  dir.Write("Datas/mapped.tga", MappedTga(2, 2, {0xFF0000, 0x00FF00, 0x0000FF}, {2, 1, 0, 9}));
  TextureManager tm;
  tm.SetDirectory("Datas/");
  Texture* t = tm.GetTexture("mapped.tga");
  EXPECT_EQ(t->surface.mipCount, 1u);
  EXPECT_EQ(SurfacePixel(t->surface, 0, 0), 0x001Fu);
  EXPECT_EQ(SurfacePixel(t->surface, 1, 0), 0x07E0u);
  EXPECT_EQ(SurfacePixel(t->surface, 0, 1), 0xF800u);
  EXPECT_EQ(SurfacePixel(t->surface, 1, 1), 0u);  // an index past the map
}

TEST_F(TextureManagerTest, ReleaseAndReloadFromTheBoundArchive) {
  std::vector<ArchiveSourceDirectory> roots(1);
  roots[0].name = "Datas";
  // box.tga exists only inside the archive, so a reload from loose files could not find it. Its
  // first pixel is red and the rest grey.
  roots[0].AddDirectory("Objects").AddFile("box.tga", Tga(8, 8, 24, {0xFF0000}));
  dir.Write("Datas/Objects.gtz", BuildArchive(roots).gtz);
  TheArchiveManager().AddArchive("Objects", "Datas/Objects.gtz", "");
  TheArchiveManager().SelectArchive("Objects");
  TextureManager tm;
  tm.SetDirectory("Datas/Objects/");
  // Ties the directory set just above to the archive selected at this moment, so both calls have
  // to come first.
  tm.UseCurrentArchive();
  Texture* box = tm.GetTexture("box.tga");
  Texture* dynamic = tm.CreateDynamicTexture(16, 16, OpaqueTextureFormat, 17);
  // A dynamic texture starts with one reference, unlike one from GetTexture.
  EXPECT_EQ(tm.FindEntry(dynamic)->referenceCount, 1);
  EXPECT_EQ(box->surface.width, 8u);

  // Drops the surfaces but keeps the Texture objects, so box and dynamic remain valid pointers.
  tm.ReleaseAllSurfaces();
  EXPECT_EQ(box->surface.surface(), nullptr);
  // With another selection in force, the reload succeeds only if the manager goes back to the
  // archive bound to the directory.
  TheArchiveManager().SelectArchive("none");
  tm.RestoreAll(false);
  EXPECT_NE(box->surface.surface(), nullptr);
  EXPECT_EQ(SurfacePixel(box->surface, 0, 0), 0xF800u);
  EXPECT_EQ(dynamic->surface.surface(), nullptr);  // no archive: skipped
  // RestoreAll leaves the bound archive selected and does not return to the earlier choice.
  EXPECT_EQ(TheArchiveManager().Current()->Name(), "Objects");
}

TEST_F(TextureManagerTest, AtSignTexturesGoToStageOneWhenTheDeviceUsesTwo) {
  dir.Write("Datas/glow@1.tga", Tga(4, 4, 24, {}));
  dir.Write("Datas/plain.tga", Tga(4, 4, 24, {}));
  // Reads the stage from the surface's description, where the choice made at loading ends up.
  auto stageOf = [](Texture* t) {
    platform::SurfaceDesc d;
    t->surface.surface()->GetDesc(&d);
    return d.textureStage;
  };
  // A global function pointer, saved here and restored at the end so that later tests see the
  // original lookup.
  int (*const saved)() = SimultaneousTextureCount;
  struct Case {
    int (*count)();
    const char* file;
    uint32_t stage;
  };
  // Stage 1 needs both the @1 in the name and a device that takes two textures; each of the other
  // rows lacks one of these.
  const Case cases[] = {
      {nullptr, "glow@1.tga", 0},  // no lookup installed: one texture at a time
      {[] { return 1; }, "glow@1.tga", 0},
      {[] { return 2; }, "glow@1.tga", 1},
      {[] { return 2; }, "plain.tga", 0},
  };
  for (const Case& c : cases) {
    // Installed before LoadTexture, which makes the surface and its stage. Each case uses a new
    // manager and texture, so nothing carries over.
    SimultaneousTextureCount = c.count;
    Texture t;
    TextureManager tm;
    tm.SetDirectory("Datas/");
    tm.LoadTexture(c.file, t);
    EXPECT_EQ(stageOf(&t), c.stage) << c.file;
  }
  SimultaneousTextureCount = saved;
}

}  // namespace
