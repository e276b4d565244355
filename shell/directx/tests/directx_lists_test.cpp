// Drivers, modes, devices and formats over the fake display, and the
// translations between pixel formats and the device's descriptions.
#include "shell/directx/directx_lists.h"

#include "platform/fake/fake_display.h"
#include "platform/fake/fake_platform.h"
#include "shell/directx/device_pixel_format.h"
#include "shell/directx/directx_errors.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Zentrik;
namespace fake = platform::fake;

namespace {

// The driver list, the current driver and the selected device are globals shared by all tests, so
// the fixture resets them before and after each one. A test first scripts the fake display's
// adapters, modes, devices or failures, and only then reads the driver list or calls
// SelectD3DDevice, which fills the mode, device and z-buffer format lists. The driver list is
// built on first use and then kept, so scripting that comes later needs another reset to show. The
// DevicePixelFormat tests at the end are pure conversions and use no fixture.
class DirectXLists : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::Use();
    fake::Reset();
    ResetDriverEnumerationForTests();
  }
  void TearDown() override { ResetDriverEnumerationForTests(); }
};

std::vector<platform::DisplayAdapter> TwoAdapters() {
  return {{"display", "Primary", true}, {"\\\\.\\DISPLAY2", "Second", false}};
}

TEST_F(DirectXLists, DriverListHoldsEveryAdapterPrimaryWithoutGuid) {
  fake::SetDisplayAdapters(TwoAdapters());
  std::vector<const DirectDrawDriverRecord*> records;
  for (auto it = CDirectDraw::DriverBegin(); it != CDirectDraw::DriverEnd(); ++it) records.push_back(&*it);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0]->guid, nullptr);
  EXPECT_EQ(records[0]->name, "display");
  ASSERT_NE(records[1]->guid, nullptr);
  EXPECT_EQ(records[1]->description, "Second");
  EXPECT_TRUE(records[0]->hardwareCaps.caps2 & platform::DDCAPS2_CANRENDERWINDOWED);
}

TEST_F(DirectXLists, AdapterThatCannotBeCreatedIsLeftOut) {
  fake::SetDisplayAdapters(TwoAdapters());
  // One failure is armed, and it hits the first adapter enumerated, "display". Only the second
  // adapter is left, so one increment reaches the end.
  fake::FailDisplayCall("CreateDriver", platform::DDERR_GENERIC, 1);
  auto it = CDirectDraw::DriverBegin();
  ASSERT_NE(it, CDirectDraw::DriverEnd());
  EXPECT_EQ(it->name, "\\\\.\\DISPLAY2");
  EXPECT_EQ(++it, CDirectDraw::DriverEnd());
}

TEST_F(DirectXLists, UnknownAdapterChangesNothing) {
  fake::SetDisplayAdapters(TwoAdapters());
  // The adapter name is looked up before anything is created, so a miss leaves the globals as
  // SetUp left them.
  EXPECT_FALSE(SelectD3DDevice("nope", "Direct3D HAL"));
  EXPECT_EQ(DDrawObject, nullptr);
  EXPECT_EQ(CurrentDriverRecord, nullptr);
  EXPECT_TRUE(DisplayModeList->empty());
}

TEST_F(DirectXLists, SelectingFillsModesDevicesAndZBufferFormats) {
  ASSERT_TRUE(SelectD3DDevice("display", "Direct3D HAL"));
  ASSERT_NE(DDrawObject, nullptr);
  ASSERT_NE(GetSelectedD3DDevice(), nullptr);
  EXPECT_EQ(GetSelectedD3DDevice()->name, "Direct3D HAL");
  EXPECT_TRUE(GetSelectedD3DDevice()->IsHardware());
  // The fake offers 640x480, 800x600, 1024x768: each in 16 and 32 bits.
  ASSERT_EQ(DisplayModeList->size(), 6u);
  int sixteen = 0;
  // Each comparison adds 0 or 1, so three sizes with one 16-bit entry each give 3.
  for (const DisplayModeRecord& m : *DisplayModeList) sixteen += m.format == PixelFormatFromId(kFormatR5G6B5);
  EXPECT_EQ(sixteen, 3);
  ASSERT_EQ(ZBufferFormatList->size(), 2u);
  EXPECT_EQ(ZBufferFormatList->front().flags, kPixelDepth);
  // A depth format carries its depth mask in alphaMask; 16 bits of depth give 0xFFFF.
  EXPECT_EQ(ZBufferFormatList->front().alphaMask, 0xFFFFu);
}

TEST_F(DirectXLists, HeadlessHostWithOnlyZeroSizedModesStillOffersOne) {
  // The only mode has no size, so the list falls back to 640x480, offered in two depths.
  fake::SetDisplayModes(0, {{0, 0, 32, 0}});
  ASSERT_TRUE(SelectD3DDevice("display", "Direct3D HAL"));
  ASSERT_EQ(DisplayModeList->size(), 2u);
  EXPECT_EQ(DisplayModeList->front().width, 640u);
  EXPECT_EQ(DisplayModeList->front().height, 480u);
  fake::SetDisplayModes(0, {{1920, 1080, 32, 60}, {1920, 1080, 32, 50}, {800, 600, 16, 60}});
  // Drops what the first selection enumerated, so the count below comes from the new modes. The
  // two 1920x1080 entries differ only in refresh rate and count as one size.
  ResetDriverEnumerationForTests();
  ASSERT_TRUE(SelectD3DDevice("display", "Direct3D HAL"));
  EXPECT_EQ(DisplayModeList->size(), 4u);  // two sizes, two depths
}

TEST_F(DirectXLists, UnknownDeviceSwitchesDriverButSelectsNothing) {
  // The driver is switched before the device name is looked up. A wrong device name therefore
  // returns false but leaves a live driver and a filled mode list, unlike a wrong adapter name.
  EXPECT_FALSE(SelectD3DDevice("display", "RGB Emulation"));
  EXPECT_NE(DDrawObject, nullptr);
  EXPECT_FALSE(DisplayModeList->empty());
  EXPECT_EQ(GetSelectedD3DDevice(), nullptr);
}

TEST_F(DirectXLists, EnumerationEndsAtTheNullDevice) {
  platform::DeviceInfo null;
  const uint8_t guid[16] = {0x22, 0xDF, 0x67, 0x87, 0xCC, 0xBA, 0xD1, 0x11,
                            0x89, 0x69, 0x00, 0xA0, 0xC9, 0x06, 0x29, 0xA8};
  std::memcpy(null.guid, guid, 16);
  null.name = "Null device";
  platform::DeviceInfo hal;
  hal.guid[0] = 1;
  hal.name = "Direct3D HAL";
  // The null device comes first, so the enumeration stops before it reaches the HAL device, and
  // selecting that by name fails.
  fake::SetDirect3DDevices({null, hal});
  EXPECT_FALSE(SelectD3DDevice("display", "Direct3D HAL"));
  EXPECT_TRUE(Direct3DDeviceList->empty());
}

TEST_F(DirectXLists, ReleaseIsIdempotentAndClearsSelection) {
  ASSERT_TRUE(SelectD3DDevice("display", "Direct3D HAL"));
  ReleaseDirectXObjects();
  EXPECT_EQ(DDrawObject, nullptr);
  EXPECT_EQ(D3DObject, nullptr);
  EXPECT_EQ(GetSelectedD3DDevice(), nullptr);
  // The objects are already null here, and a second release must cope with that.
  ReleaseDirectXObjects();
  EXPECT_EQ(DDrawObject, nullptr);
}

TEST_F(DirectXLists, DriverCreationFailureThrowsWithItsContext) {
  // Builds the driver list before the failure is armed. Otherwise the enumeration would use up the
  // failure and merely leave the adapter out, and Driver would have nothing to throw about.
  CDirectDraw::DriverBegin();
  fake::FailDisplayCall("CreateDriver", platform::DDERR_OUTOFMEMORY, 1);
  try {
    CDirectDraw::Driver(&*CDirectDraw::DriverBegin());
    FAIL();
  } catch (const CDirectDrawException& e) {
    EXPECT_STREQ(e.what(), "Direct Draw (DDERR_OUTOFMEMORY) : CDirectDraw::Driver\n");
  }
}

TEST_F(DirectXLists, VersionProbeReportsSeven) { EXPECT_EQ(DirectXVersion, 0x700u); }

TEST(DevicePixelFormat, ToDevice) {
  platform::DevicePixelFormat d = PixelFormatToDevice(PixelFormatFromId(kFormatR5G6B5));
  EXPECT_EQ(d.flags, 0x40u);
  EXPECT_EQ(d.bitCount, 16u);
  EXPECT_EQ(d.mask[0], 0xF800u);
  EXPECT_EQ(d.mask[1], 0x7E0u);
  EXPECT_EQ(d.mask[2], 0x1Fu);
  d = PixelFormatToDevice(PixelFormatFromId(kFormatD24S8));
  // This is the z-buffer flag 0x400 with the stencil flag 0x4000. The mask slots change meaning
  // for such a format: slot 0 holds the stencil bit count, slot 1 the depth mask and slot 2 the
  // stencil mask.
  EXPECT_EQ(d.flags, 0x4400u);
  EXPECT_EQ(d.bitCount, 24u);
  EXPECT_EQ(d.mask[1], 0xFFFFFF00u);
  EXPECT_EQ(d.mask[2], 0xFFu);
  EXPECT_EQ(d.mask[0], 8u);
  d = PixelFormatToDevice(PixelFormatFromId(kFormatA8R8G8B8));
  // The RGB flag 0x40 plus the alpha flag 0x1, which makes the fourth mask count.
  EXPECT_EQ(d.flags, 0x41u);
  EXPECT_EQ(d.mask[3], 0xFF000000u);
  d = PixelFormatToDevice(PixelFormatFromId(kFormatPalette8));
  EXPECT_EQ(d.flags, 0x60u);
  d = PixelFormatToDevice(PixelFormatFromId(kFormatDxt1));
  EXPECT_EQ(d.flags, 0x4u);
  EXPECT_EQ(d.fourCC, PixelFormatFromId(kFormatDxt1).fourCC);
}

TEST(DevicePixelFormat, FromDevice) {
  platform::DevicePixelFormat d;
  d.flags = platform::DDPF_PALETTEINDEXED8 | platform::DDPF_RGB;
  d.bitCount = 8;
  // A stray red mask: the palette flag wins over the RGB flag, so the mask must not reach the
  // result.
  d.mask[0] = 0xE0;
  PixelFormat f = PixelFormatFromDevice(d);
  EXPECT_EQ(f.flags, kPixelPalette);
  EXPECT_EQ(f.bitCount, 8u);
  EXPECT_EQ(f.redMask, 0u);
  // Round trips of the table's RGB formats.
  for (uint32_t id : {kFormatR5G6B5, kFormatA1R5G5B5, kFormatA4R4G4B4, kFormatA8R8G8B8, kFormatX8R8G8B8, kFormatL8})
    EXPECT_EQ(PixelFormatFromDevice(PixelFormatToDevice(PixelFormatFromId(id))), PixelFormatFromId(id)) << id;
  // The test sets no depth mask, so the expected 0xFFFF has to come from the bit count of 16.
  platform::DevicePixelFormat zp;
  zp.flags = platform::DDPF_ZPIXELS | platform::DDPF_RGB;
  zp.bitCount = 16;
  EXPECT_EQ(PixelFormatFromDevice(zp).alphaMask, 0xFFFFu);
}

}  // namespace
