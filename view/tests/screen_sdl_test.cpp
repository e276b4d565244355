// The screen services on the real backend, headless: the depth clear of a
// rectangle reaches its last column and row, and the save thumbnail and the
// timed message line match their reference pictures.
#include "platform/device3d.h"
#include "platform/sdl/sdl_platform.h"
#include "shell/clock.h"
#include "shell/config_file.h"
#include "shell/directx/directdraw_window.h"
#include "shell/directx/directx_lists.h"
#include "shell/directx/display_startup.h"
#include "shell/frame_state.h"
#include "shell/screen_size.h"
#include "tools/testing/golden_files.h"
#include "tools/testing/test_dir.h"
#include "view/debug_overlays.h"
#include "view/display_setup.h"
#include "view/screen_services.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Opens a 320 x 240 display on the SDL backend for each test, draws flat rectangles through the
// device and reads the back buffer as plain RGB values.
class ScreenOnSdl : public ::testing::Test {
 protected:
  void SetUp() override {
    // The backend has to be in place before InitDisplay, which creates the device that device_
    // borrows.
    platform::Install(&platform::sdl::Instance());
    ClockInit();
    dir_ = std::make_unique<TempGameDir>();
    ConfigSettings.device = "display";
    ScreenWidth = 320;
    ScreenHeight = 240;
    InitDisplay();
    device_ = Zentrik::D3DDeviceObject;
    // A fatal failure here keeps the test body from running with a null device; TearDown still
    // runs.
    ASSERT_NE(device_, nullptr);
    // Without culling, the winding of Quad's triangles does not matter.
    device_->SetRenderState(platform::RS_CULLMODE, platform::CULL_NONE);
    device_->SetRenderState(platform::RS_ZENABLE, 1);
    device_->SetRenderState(platform::RS_ZWRITEENABLE, 1);
    // A pixel passes when its depth is less than or equal to the stored one, so a later quad at a
    // greater z is hidden until the depth is cleared.
    device_->SetRenderState(platform::RS_ZFUNC, platform::CMP_LESSEQUAL);
  }
  void TearDown() override {
    // The thumbnail's surface is given up while the display still exists.
    ReleaseSaveThumbnail();
    Zentrik::CloseGameDisplay();
    dir_.reset();
  }
  // Two triangles share the diagonal from (x0, y0) to (x1, y1). All six vertices have the same z
  // and colour, so the whole rectangle has one depth.
  void Quad(float x0, float y0, float x1, float y1, float z, uint32_t argb) {
    const platform::TLVertex v[6] = {
        {x0, y0, z, 1, argb, 0xFF000000u, 0, 0, 0, 0}, {x1, y0, z, 1, argb, 0xFF000000u, 0, 0, 0, 0},
        {x1, y1, z, 1, argb, 0xFF000000u, 0, 0, 0, 0}, {x0, y0, z, 1, argb, 0xFF000000u, 0, 0, 0, 0},
        {x1, y1, z, 1, argb, 0xFF000000u, 0, 0, 0, 0}, {x0, y1, z, 1, argb, 0xFF000000u, 0, 0, 0, 0}};
    device_->BeginScene();
    device_->DrawTriangleList(v, 6);
    device_->EndScene();
  }
  GoldenPicture Screen() {
    GoldenPicture p;
    Image& image = Zentrik::BackBufferImage;
    image.flags |= kImageLockRead;
    image.Lock(0);
    p.width = image.width;
    p.height = image.height;
    // Pixels are pushed row by row from the top. The mask drops the high byte, so a test compares
    // 0xRRGGBB alone; the read takes four bytes per pixel.
    for (uint32_t y = 0; y < image.height; ++y)
      for (uint32_t x = 0; x < image.width; ++x)
        p.rgb.push_back(*reinterpret_cast<const uint32_t*>(image.PixelAddress(x, y)) & 0xFFFFFFu);
    image.ClearLockBits();
    image.Unlock();
    return p;
  }

  std::unique_ptr<TempGameDir> dir_;
  platform::Device3D* device_ = nullptr;
};

TEST_F(ScreenOnSdl, TheDepthClearReachesTheRectanglesLastColumnAndRow) {
  ClearScreen();
  Quad(0, 0, 320, 240, 0.3f, 0xFFFF0000u);
  ClearZBufferRect(ScreenRect{10, 99, 209, 20});  // top, bottom, right, left
  // At 0.6 this quad loses to the stored 0.3 wherever the depth was kept, so green appears just
  // where the clear reached.
  Quad(0, 0, 320, 240, 0.6f, 0xFF00FF00u);         // behind the first
  const GoldenPicture p = Screen();
  // The four corners of the cleared area, columns 20 to 209 and rows 10 to 99, both ends included,
  // and one point inside.
  for (auto [x, y] : {std::pair{20, 10}, std::pair{209, 99}, std::pair{209, 10}, std::pair{20, 99}, std::pair{100, 50}})
    EXPECT_EQ(p.At(x, y), 0x00FF00u) << x << "," << y;
  // One pixel beyond the right, bottom, left and top edges in turn; a clear that is one too large
  // would turn one of them green.
  for (auto [x, y] : {std::pair{210, 50}, std::pair{100, 100}, std::pair{19, 50}, std::pair{100, 9}})
    EXPECT_EQ(p.At(x, y), 0xFF0000u) << x << "," << y << ": the colour stays outside";
}

TEST_F(ScreenOnSdl, TheThumbnailAndTheTimedMessageMatchTheirPictures) {
  ClearScreen();
  Quad(0, 0, 160, 120, 0.5f, 0xFFC02020u);
  Quad(160, 0, 320, 120, 0.5f, 0xFF20C020u);
  Quad(0, 120, 160, 240, 0.5f, 0xFF2020C0u);
  Quad(160, 120, 320, 240, 0.5f, 0xFFC0C020u);
  TimedMessageText = "Reloading Textures, please wait...";
  TimedMessageTime = 1.0f;
  DrawTimedMessage();
  EXPECT_EQ(CheckGoldenPicture("view/tests/goldens/timed_message.tga", Screen()), "");
  // Taken after the message is drawn, so the picture that is scaled down already carries the text;
  // swapping the two steps would change the input.
  SaveThumbnail();
  ASSERT_NE(ThumbnailSurface.surface(), nullptr);
  GoldenPicture thumb;
  thumb.width = thumb.height = kThumbnailSize;
  ThumbnailSurface.flags |= kImageLockRead;
  ThumbnailSurface.Lock(0);
  const PixelFormat& f = ThumbnailSurface.format;
  // The loop reads each pixel as a uint16_t and splits it as 5-6-5, which would be meaningless at
  // another depth.
  ASSERT_EQ(f.bitCount, 16u);
  for (uint32_t y = 0; y < kThumbnailSize; ++y)
    for (uint32_t x = 0; x < kThumbnailSize; ++x) {
      const uint32_t v = *reinterpret_cast<const uint16_t*>(ThumbnailSurface.PixelAddress(x, y));
      const uint32_t r = (v >> 11) & 0x1F, g = (v >> 5) & 0x3F, b = v & 0x1F;
      // Each channel is widened to 8 bits by repeating its top bits below, so full stays full: red
      // 31 gives 248 | 7 = 255, and red 24 gives 192 | 6 = 198.
      thumb.rgb.push_back(((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2));
    }
  ThumbnailSurface.ClearLockBits();
  ThumbnailSurface.Unlock();
  EXPECT_EQ(CheckGoldenPicture("view/tests/goldens/thumbnail.tga", thumb), "");
}

}  // namespace
