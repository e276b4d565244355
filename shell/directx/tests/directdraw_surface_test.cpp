// Surfaces and palettes over the fake display's memory surfaces.
#include "shell/directx/directdraw_surface.h"

#include "platform/fake/fake_display.h"
#include "platform/fake/fake_platform.h"
#include "shell/directx/directx_errors.h"
#include "shell/directx/directx_lists.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Zentrik;
namespace fake = platform::fake;

namespace {

// Runs CDirectDrawSurface and CDirectDrawPalette over the fake display, which logs driver calls as
// text, and checks sizes, flags, pixels, ownership and thrown errors. The fixture resets the fake,
// selects a device and then empties the log, so that entry 0 belongs to the test itself. Pixel
// access keeps one order throughout: set a read or write lock bit in flags, Lock a level, use
// pixels, ClearLockBits, then Unlock. Failures and lost surfaces are injected through the fake,
// and come back as CDirectDrawException.
class Surfaces : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::Use();
    fake::Reset();
    ResetDriverEnumerationForTests();
    ASSERT_TRUE(SelectD3DDevice("display", "Direct3D HAL"));
    fake::ClearDisplayCalls();
  }
  void TearDown() override { ResetDriverEnumerationForTests(); }
  // An empty log gives an empty string, because back() on an empty vector is undefined.
  static std::string LastCall() { return fake::DisplayCalls().empty() ? "" : fake::DisplayCalls().back(); }
};

TEST_F(Surfaces, MipmappedTextureInVideoMemory) {
  CDirectDrawSurface s;
  s.Initialize(256, 256, PixelFormatFromId(kFormatA8R8G8B8), 0x100001);
  // Halving 256 down to 1 takes eight steps (128, 64, ... 1), which with level 0 makes nine
  // levels.
  EXPECT_EQ(s.mipCount, 9u);
  // Initialize keeps the caller's flags and adds 0x40000000 to them.
  EXPECT_EQ(s.flags, 0x100001u | 0x40000000u);
  EXPECT_EQ(s.width, 256u);
  // For this 32-bit format pitch counts pixels: a row of 256 texels would be 1024 bytes.
  EXPECT_EQ(s.pitch, 256);
  EXPECT_EQ(s.format, PixelFormatFromId(kFormatA8R8G8B8));
  uint32_t caps = platform::DDSCAPS_TEXTURE | platform::DDSCAPS_MIPMAP | platform::DDSCAPS_COMPLEX |
                  platform::DDSCAPS_ALLOCONLOAD | platform::DDSCAPS_VIDEOMEMORY | platform::DDSCAPS_LOCALVIDMEM;
  char expected[64];
  std::snprintf(expected, sizeof expected, "CreateSurface caps=0x%X back=0 256x256", caps);
  EXPECT_EQ(fake::DisplayCalls().at(0), expected);
  EXPECT_NE(s.texture(), nullptr);
}

TEST_F(Surfaces, SystemMemoryPictureIsPlainOffscreen) {
  CDirectDrawSurface s;
  s.Initialize(128, 128, PixelFormatFromId(kFormatR5G5B5), 0x2);
  EXPECT_EQ(s.mipCount, 1u);
  EXPECT_EQ(s.texture(), nullptr);
  char expected[64];
  std::snprintf(expected, sizeof expected, "CreateSurface caps=0x%X back=0 128x128",
                platform::DDSCAPS_OFFSCREENPLAIN | platform::DDSCAPS_SYSTEMMEMORY);
  EXPECT_EQ(fake::DisplayCalls().at(0), expected);
}

TEST_F(Surfaces, LockExposesOneLevelAndUnlockGivesLevelZeroBack) {
  CDirectDrawSurface s;
  s.Initialize(256, 256, PixelFormatFromId(kFormatA8R8G8B8), 0x100001);
  s.flags |= kImageLockWrite;
  s.Lock(3);
  // While a level is locked, the size fields describe that level: 256 >> 3 = 32.
  EXPECT_EQ(s.width, 32u);
  EXPECT_EQ(s.height, 32u);
  EXPECT_EQ(s.pitch, 32);
  ASSERT_NE(s.pixels, nullptr);
  s.pixels[0] = 0x5A;
  s.ClearLockBits();
  s.Unlock();
  EXPECT_EQ(s.width, 256u);
  EXPECT_EQ(s.pitch, 256);
  s.flags |= kImageLockRead;
  // The second lock reads the same level again, to show that the byte written before survived the
  // unlock.
  s.Lock(3);
  EXPECT_EQ(s.pixels[0], 0x5A);
  s.ClearLockBits();
  s.Unlock();
}

TEST_F(Surfaces, TextureTheDeviceCannotLockGoesThroughASystemCopy) {
  // Set before Initialize, which decides there whether the surface needs a system copy.
  fake::SetTexturesNeedSystemCopy(true);
  CDirectDrawSurface s;
  s.Initialize(256, 256, PixelFormatFromId(kFormatA8R8G8B8), 0x100001);
  EXPECT_TRUE(s.flags & kSurfaceSystemCopy);
  s.flags |= kImageLockWrite;
  s.Lock(2);
  EXPECT_EQ(s.width, 64u);
  EXPECT_EQ(s.height, 64u);
  // Texels are four bytes wide, so byte 4 is the first byte of the second texel.
  s.pixels[4] = 0x77;
  s.ClearLockBits();
  s.Unlock();
  EXPECT_EQ(s.width, 256u);
  // The copy was loaded into level 2 of the real surface.
  fake::SetTexturesNeedSystemCopy(false);
  platform::LockedRect lr;
  // Locks the real surface directly, past the wrapper, so the byte found here can't come from the
  // system copy.
  ASSERT_EQ(s.surface()->Lock(2, platform::LockAccess::ReadOnly, &lr), platform::DD_OK);
  EXPECT_EQ(static_cast<uint8_t*>(lr.pixels)[4], 0x77);
  s.surface()->Unlock(2);
}

TEST_F(Surfaces, CompressedSurfaceReportsLinearSize) {
  CDirectDrawSurface s;
  s.Initialize(64, 64, PixelFormatFromId(kFormatDxt1), 0x1);
  s.flags |= kImageLockRead;
  s.Lock(0);
  // For a compressed format pitch holds the byte size of the whole level: 64 / 4 = 16 blocks each
  // way, at 8 bytes per DXT1 block, gives 2048.
  EXPECT_EQ(s.pitch, 16 * 16 * 8);
  EXPECT_EQ(s.width, 64u);
  s.ClearLockBits();
  s.Unlock();
  EXPECT_EQ(s.width, 64u);
}

TEST_F(Surfaces, ClearUsesTheDeviceFillOrSoftwareWhenLocked) {
  CDirectDrawSurface s;
  s.Initialize(8, 8, PixelFormatFromId(kFormatR5G6B5), 0x2);
  Clear(s, 0x00FFFFFF);
  EXPECT_EQ(LastCall(), "Fill 0xFFFF");
  s.flags |= kImageLockWrite;
  s.Lock(0);
  // Emptied after Lock, so that the check below sees only what Clear does.
  fake::ClearDisplayCalls();
  Clear(s, 0x00FF0000);
  EXPECT_TRUE(fake::DisplayCalls().empty());
  // Full red keeps its top five bits in 5-6-5: 31 << 11 = 0xF800.
  EXPECT_EQ(*reinterpret_cast<uint16_t*>(s.pixels), 0xF800);
  s.ClearLockBits();
  s.Unlock();
}

TEST_F(Surfaces, BlitCopiesWholeSurfaces) {
  CDirectDrawSurface a, b;
  a.Initialize(4, 4, PixelFormatFromId(kFormatR5G6B5), 0x2);
  b.Initialize(4, 4, PixelFormatFromId(kFormatR5G6B5), 0x2);
  Clear(a, 0x0000FF00);
  Blit(b, a, 0);
  b.flags |= kImageLockRead;
  b.Lock(0);
  // Byte 6 is the fourth 16-bit pixel, the end of the first row. Full green is 63 << 5 = 0x07E0.
  EXPECT_EQ(*reinterpret_cast<uint16_t*>(b.pixels + 6), 0x07E0);
  b.ClearLockBits();
  b.Unlock();
}

TEST_F(Surfaces, LostSurfaceLockThrowsAndRestoreIfLostRecovers) {
  CDirectDrawSurface s;
  s.Initialize(8, 8, PixelFormatFromId(kFormatR5G6B5), 0x2);
  fake::LoseAllSurfaces();
  s.flags |= kImageLockWrite;
  try {
    s.Lock(0);
    FAIL();
  } catch (const CDirectDrawException& e) {
    EXPECT_STREQ(e.what(), "Direct Draw (DDERR_SURFACELOST) : CDirectDrawSurface::Lock\n");
  }
  // The lock bit was set by hand before Lock threw, so it is taken out by hand too.
  s.ClearLockBits();
  EXPECT_EQ(s.RestoreIfLost(), platform::DD_OK);
  EXPECT_FALSE(s.surface()->IsLost());
  // Calling it on a surface that isn't lost also succeeds.
  EXPECT_EQ(s.RestoreIfLost(), platform::DD_OK);
}

TEST_F(Surfaces, CreationFailureThrows) {
  fake::FailDisplayCall("CreateSurface", platform::DDERR_OUTOFVIDEOMEMORY, 1);
  CDirectDrawSurface s;
  try {
    s.Initialize(8, 8, PixelFormatFromId(kFormatR5G6B5), 0x1);
    FAIL();
  } catch (const CDirectDrawException& e) {
    EXPECT_STREQ(e.what(), "Direct Draw (DDERR_OUTOFVIDEOMEMORY) : CDirectDrawSurface::Initialize\n");
  }
  EXPECT_EQ(s.surface(), nullptr);
}

TEST_F(Surfaces, DestroyingALockedSurfaceUnlocksAndFreesIt) {
  int before = fake::LiveSurfaceCount();
  {
    CDirectDrawSurface s;
    s.Initialize(8, 8, PixelFormatFromId(kFormatR5G6B5), 0x2);
    s.flags |= kImageLockWrite;
    // Left locked on purpose: the destructor has to end the lock as well as free the surface.
    s.Lock(0);
    EXPECT_EQ(fake::LiveSurfaceCount(), before + 1);
  }
  EXPECT_EQ(fake::LiveSurfaceCount(), before);
  CDirectDrawSurface empty;
  // Uninitialize must also cope with an object that was never initialized.
  empty.Uninitialize();
  EXPECT_EQ(empty.flags, 0u);
  EXPECT_EQ(empty.pitch, 0);
}

TEST_F(Surfaces, BorrowedSurfaceIsNotFreed) {
  platform::SurfaceDesc d;
  d.width = 16;
  d.height = 8;
  d.caps = platform::DDSCAPS_OFFSCREENPLAIN;
  std::unique_ptr<platform::Surface> owned;
  ASSERT_EQ(DDrawObject->CreateSurface(d, &owned), platform::DD_OK);
  {
    CDirectDrawSurface wrapper;
    wrapper.InitializeFromSurface(owned.get());
    EXPECT_EQ(wrapper.width, 16u);
    EXPECT_EQ(wrapper.flags, 0u);
    EXPECT_EQ(wrapper.mipCount, 1u);
  }
  platform::SurfaceDesc back;
  // The surface still answers after its wrapper is gone, since the wrapper only borrowed the
  // pointer.
  EXPECT_EQ(owned->GetDesc(&back), platform::DD_OK);
}

TEST_F(Surfaces, PaletteSizes) {
  CDirectDrawPalette p;
  p.Initialize(16);
  EXPECT_EQ(p.width, 16u);
  EXPECT_EQ(p.height, 1u);
  EXPECT_EQ(p.format, PixelFormatFromId(kFormatX8B8G8R8));
  EXPECT_NE(p.palette(), nullptr);
  // Initialize leaves the entries open for writing without a Lock call; Unlock ends that.
  p.pixels[63] = 1;  // 64 bytes of entries
  p.Unlock();
  try {
    p.Initialize(8);
    FAIL();
  } catch (const CDirectDrawException& e) {
    // For a size it rejects, the exception carries the size itself as its code, not a driver
    // result.
    EXPECT_EQ(e.code, 8);
  }
  // Zero is accepted and leaves no palette object behind.
  p.Initialize(0);
  EXPECT_EQ(p.palette(), nullptr);
}

TEST_F(Surfaces, PaletteFormatGetsItsPalette) {
  CDirectDrawSurface s;
  s.Initialize(16, 16, PixelFormatFromId(kFormatPalette8), 0x2);
  EXPECT_EQ(s.palette().width, 256u);
  EXPECT_NE(s.palette().palette(), nullptr);
}

}  // namespace
