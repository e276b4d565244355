// The 3D device of the real backend, headless: depth functions, the
// viewport, scenes, CPU access to the back buffer, gamma and capabilities.
#include "shell/directx/tests/device_test_fixture.h"

using namespace platform;
using namespace devicetest;

namespace {

// Each test sets render states on the rig's device, draws rectangles of a chosen depth and colour,
// and compares pixels read back with the expected ones. At fetches a fresh pixel by itself, while
// rig.Pixel needs a ReadBack after the last draw. The alpha of an expected colour is not compared
// here, which is why it is often 0 over an opaque target. Render states last from one draw to the
// next, so a test that changes one sets it again before relying on it.
TEST_F(DisplayDevice, DepthFunctionsAndWrites) {
  struct Case {
    uint32_t func;
    // Depth of the green rectangle, tested against the 0.5 that the red one stored. CMP_GREATER
    // passes at 0.7 because 0.7 > 0.5, and CMP_LESS fails at 0.5 because the two are equal.
    float second;
    bool passes;
  } cases[] = {{CMP_LESSEQUAL, 0.7f, false}, {CMP_LESSEQUAL, 0.5f, true}, {CMP_LESSEQUAL, 0.3f, true},
               {CMP_EQUAL, 0.5f, true},      {CMP_EQUAL, 0.49f, false},   {CMP_LESS, 0.5f, false},
               {CMP_GREATER, 0.7f, true},    {CMP_ALWAYS, 0.9f, true},    {CMP_NEVER, 0.1f, false}};
  for (const Case& c : cases) {
    rig.ClearAll(Argb(255, 0, 0, 0), 1.0f);
    dev->SetRenderState(RS_ZENABLE, 1);
    dev->SetRenderState(RS_ZWRITEENABLE, 1);
    // The red rectangle must always land, so the function is put back first. Under the CMP_GREATER
    // left by an earlier case, its 0.5 would fail against the cleared 1.0.
    dev->SetRenderState(RS_ZFUNC, CMP_LESSEQUAL);
    Draw(0, 0, 64, 64, 0.5f, Argb(255, 255, 0, 0));
    dev->SetRenderState(RS_ZFUNC, c.func);
    Draw(0, 0, 64, 64, c.second, Argb(255, 0, 255, 0));
    EXPECT_TRUE(Near(At(20, 20), c.passes ? Rgba{0, 255, 0, 0} : Rgba{255, 0, 0, 0})) << c.func << " " << c.second;
  }
  // Without depth writes the first rectangle leaves the z-buffer cleared.
  rig.ClearAll(Argb(255, 0, 0, 0), 1.0f);
  dev->SetRenderState(RS_ZFUNC, CMP_LESSEQUAL);
  dev->SetRenderState(RS_ZWRITEENABLE, 0);
  Draw(0, 0, 64, 64, 0.2f, Argb(255, 255, 0, 0));
  dev->SetRenderState(RS_ZWRITEENABLE, 1);
  // Blue at 0.6 passes against the cleared 1.0. Had the red rectangle stored its 0.2, the test 0.6
  // <= 0.2 would fail and the pixel would stay red.
  Draw(0, 0, 64, 64, 0.6f, Argb(255, 0, 0, 255));
  EXPECT_TRUE(Near(At(20, 20), {0, 0, 255, 0}));
  // Depth off: drawn whatever the z-buffer holds.
  dev->SetRenderState(RS_ZENABLE, 0);
  // The z-buffer holds 0.6 from the blue rectangle, so with the test on, 0.9 would be rejected.
  Draw(0, 0, 64, 64, 0.9f, Argb(255, 9, 9, 9));
  EXPECT_TRUE(Near(At(20, 20), {9, 9, 9, 0}));
  dev->SetRenderState(RS_ZENABLE, 1);
}

TEST_F(DisplayDevice, SameSlantedVerticesPassDepthEqualTwice) {
  std::vector<TLVertex> v;
  const float xs[4] = {3.3f, 61.7f, 55.1f, 1.9f}, ys[4] = {2.2f, 7.9f, 60.4f, 58.8f};
  // Uneven depths and rhw values make the interpolated depth differ from pixel to pixel, so the
  // equality test below passes only if both draws compute exactly the same value at each pixel.
  const float zs[4] = {0.13f, 0.87f, 0.52f, 0.31f}, rhw[4] = {1.0f, 0.25f, 0.5f, 0.8f};
  for (int i : {0, 1, 2, 0, 2, 3})
    v.push_back(TLVertex{xs[i], ys[i], zs[i], rhw[i], Argb(255, 255, 0, 0), 0xFF000000u, 0, 0, 0, 0});
  rig.ClearAll(Argb(255, 0, 0, 0), 1.0f);
  dev->SetRenderState(RS_ZENABLE, 1);
  dev->SetRenderState(RS_ZFUNC, CMP_LESSEQUAL);
  ASSERT_EQ(dev->DrawTriangleList(v.data(), 6), DD_OK);
  // Only the colour changes. Positions, depths and rhw must stay the same for CMP_EQUAL to match.
  for (TLVertex& t : v) t.diffuse = Argb(255, 0, 255, 0);
  dev->SetRenderState(RS_ZFUNC, CMP_EQUAL);
  ASSERT_EQ(dev->DrawTriangleList(v.data(), 6), DD_OK);
  rig.ReadBack();
  int red = 0, green = 0;
  for (uint32_t y = 0; y < 64; ++y)
    for (uint32_t x = 0; x < 64; ++x) {
      Rgba p = rig.Pixel(x, y);
      red += p.r > 128;
      green += p.g > 128;
    }
  // The quad covers roughly 3050 of the 4096 pixels, so 1000 proves that the second draw landed. A
  // single red pixel would mark a spot where its depth differed from the first.
  EXPECT_GT(green, 1000);
  EXPECT_EQ(red, 0);
  dev->SetRenderState(RS_ZFUNC, CMP_LESSEQUAL);
}

TEST_F(DisplayDevice, DepthOutsideRangeIsClampedNotClipped) {
  Draw(0, 0, 64, 64, 1.5f, Argb(255, 0, 0, 255));  // beyond the far plane: drawn at depth 1
  EXPECT_TRUE(Near(At(20, 20), {0, 0, 255, 0}));
}

TEST_F(DisplayDevice, ViewportClipsDrawingAndClears) {
  ViewportRect vp;
  vp.x = 10; vp.y = 20; vp.width = 30; vp.height = 10;
  ASSERT_EQ(dev->SetViewport(vp), DD_OK);
  ViewportRect back;
  dev->GetViewport(&back);
  EXPECT_EQ(back.x, 10u);
  EXPECT_EQ(back.height, 10u);
  // The rectangle is larger than the target on every side, so the viewport alone decides the
  // edges: x from 10 to 39 and y from 20 to 29, as 10 + 30 and 20 + 10 are exclusive.
  Draw(-50, -50, 200, 200, 0.5f, Argb(255, 255, 255, 255));
  rig.ReadBack();
  EXPECT_TRUE(Near(rig.Pixel(10, 20), {255, 255, 255, 0}));
  EXPECT_TRUE(Near(rig.Pixel(39, 29), {255, 255, 255, 0}));
  EXPECT_TRUE(Near(rig.Pixel(9, 20), {0, 0, 0, 0}));
  EXPECT_TRUE(Near(rig.Pixel(40, 25), {0, 0, 0, 0}));
  EXPECT_TRUE(Near(rig.Pixel(15, 30), {0, 0, 0, 0}));
  Rect everything{0, 0, 64, 64};
  // Asks for the whole target, yet only the part inside the viewport may change: (12, 22) does and
  // (5, 5) does not.
  dev->Clear(&everything, 1, D3DCLEAR_TARGET, Argb(255, 1, 2, 3), 1.0f);
  rig.ReadBack();
  EXPECT_TRUE(Near(rig.Pixel(12, 22), {1, 2, 3, 0}));
  EXPECT_TRUE(Near(rig.Pixel(5, 5), {0, 0, 0, 0}));
}

TEST_F(DisplayDevice, StatePersistsAcrossScenes) {
  ASSERT_EQ(dev->BeginScene(), DD_OK);
  dev->SetRenderState(RS_FOGCOLOR, 0x123456u);
  ASSERT_EQ(dev->EndScene(), DD_OK);
  ASSERT_EQ(dev->BeginScene(), DD_OK);
  uint32_t v = 0;
  dev->GetRenderState(RS_FOGCOLOR, &v);
  EXPECT_EQ(v, 0x123456u);
  // The nested call is refused but leaves the first scene open, so the single EndScene below still
  // succeeds.
  EXPECT_EQ(dev->BeginScene(), D3DERR_SCENE_IN_SCENE);
  ASSERT_EQ(dev->EndScene(), DD_OK);
}

TEST_F(DisplayDevice, BackBufferWritesByTheCpuAreSeen) {
  LockedRect lr;
  ASSERT_EQ(rig.target().Lock(0, LockAccess::WriteOnly, &lr), DD_OK);
  // Rows are found through the pitch, which may exceed width times 4. One marker pixel at (7, 9)
  // shows that neither axis is flipped or shifted.
  for (uint32_t y = 0; y < lr.height; ++y)
    for (uint32_t x = 0; x < lr.width; ++x)
      reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lr.pixels) + y * lr.pitch)[x] = (x == 7 && y == 9) ? 0xFF10E020u : 0xFF000000u;
  ASSERT_EQ(rig.target().Unlock(0), DD_OK);
  // A draw after the write keeps it.
  Draw(40, 40, 50, 50, 0.5f, Argb(255, 255, 255, 255));
  rig.ReadBack();
  EXPECT_TRUE(Near(rig.Pixel(7, 9), {0x10, 0xE0, 0x20, 255}));
  EXPECT_TRUE(Near(rig.Pixel(8, 9), {0, 0, 0, 255}));
  EXPECT_TRUE(Near(rig.Pixel(45, 45), {255, 255, 255, 255}));
}

TEST(DisplayDevice16, SixteenBitBackBufferReadsAsR5G6B5) {
  DeviceRig rig;
  std::string why;
  ASSERT_TRUE(rig.Open(32, 32, 16, false, &why)) << why;
  rig.ClearAll(Argb(255, 255, 128, 0));
  LockedRect lr;
  ASSERT_EQ(rig.target().Lock(0, LockAccess::ReadOnly, &lr), DD_OK);
  // 32 pixels of 2 bytes each, with no padding.
  EXPECT_EQ(lr.pitch, 64);
  uint16_t v = *reinterpret_cast<const uint16_t*>(lr.pixels);
  EXPECT_EQ(v >> 11, 31);
  // Green 128 scales to 128 * 63 / 255 = 31.6, so 31 and 32 are both accepted.
  EXPECT_NEAR((v >> 5) & 63, 32, 1);
  EXPECT_EQ(v & 31, 0);
  rig.target().Unlock(0);
}

TEST_F(DisplayDevice, GammaRampRoundTripsAndPresentRuns) {
  GammaRamp ramp;
  // An inverted ramp, from 65535 at entry 0 down to 0 at entry 255, since 255 * 257 = 65535. No
  // entry equals that of the straight ramp.
  for (int i = 0; i < 256; ++i) ramp.red[i] = ramp.green[i] = ramp.blue[i] = static_cast<uint16_t>(65535 - i * 257);
  ASSERT_EQ(rig.driver().SetGammaRamp(ramp), DD_OK);
  GammaRamp back;
  ASSERT_EQ(rig.driver().GetGammaRamp(&back), DD_OK);
  EXPECT_EQ(back.green[10], ramp.green[10]);
  SurfaceDesc p;
  p.caps = DDSCAPS_PRIMARYSURFACE;
  std::unique_ptr<Surface> primary;
  ASSERT_EQ(rig.driver().CreateSurface(p, &primary), DD_OK);
  EXPECT_EQ(primary->Blit(nullptr, &rig.target()), DD_OK);
  // Puts a straight ramp back, so the inverted one does not outlast the test.
  for (int i = 0; i < 256; ++i) ramp.red[i] = ramp.green[i] = ramp.blue[i] = static_cast<uint16_t>(i * 257);
  rig.driver().SetGammaRamp(ramp);
}

TEST(DisplayDeviceCaps, ReportsTheContractsIdentity) {
  DeviceRig rig;
  std::string why;
  ASSERT_TRUE(rig.Open(16, 16, 32, false, &why)) << why;
  Direct3D* d3d = nullptr;
  rig.driver().QueryDirect3D(&d3d);
  auto devices = d3d->EnumDevices();
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(devices[0].name, "Direct3D HAL");
  EXPECT_NE(devices[0].hardware.flags, 0u);
  EXPECT_EQ(devices[0].hardware.maxSimultaneousTextures, 2u);
  EXPECT_TRUE(devices[0].hardware.alphaCmpCaps & 0x50);
  uint32_t vendor = rig.driver().Identifier().vendorId;
  EXPECT_NE(vendor, 0x10DEu);
  EXPECT_NE(vendor, 0x1002u);
  bool r5g6b5 = false, a1 = false, a4 = false, a8 = false;
  // Formats are recognised by bit count and mask and the flags accumulate, so the order in which
  // the device lists them does not matter.
  for (int i = 0; i < rig.device().TextureFormatCount(); ++i) {
    DevicePixelFormat f = rig.device().TextureFormat(i);
    r5g6b5 |= f.bitCount == 16 && f.mask[1] == 0x7E0;
    a1 |= f.bitCount == 16 && f.mask[3] == 0x8000;
    a4 |= f.bitCount == 16 && f.mask[3] == 0xF000;
    a8 |= f.bitCount == 32 && f.mask[3] == 0xFF000000u;
  }
  EXPECT_TRUE(r5g6b5 && a1 && a4 && a8);
  for (const DevicePixelFormat& z : d3d->EnumZBufferFormats(devices[0].guid))
    EXPECT_FALSE(z.flags & DDPF_STENCILBUFFER);
}

}  // namespace
