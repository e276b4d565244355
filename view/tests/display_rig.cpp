// The display rig; see display_rig.h.
#include "view/tests/display_rig.h"

#include "platform/fake/fake_display.h"
#include "platform/fake/fake_platform.h"
#include "shell/clock.h"
#include "shell/config_file.h"
#include "shell/directx/directdraw_window.h"
#include "shell/directx/directx_lists.h"
#include "shell/directx/display_startup.h"
#include "shell/frame_state.h"
#include "shell/screen_size.h"
#include "view/display_setup.h"
#include "view/gamma_ramp.h"
#include "view/screen_services.h"

// Runs the game's display code on the fake platform and gives tests access to the back buffer's
// pixels. Setup puts the fake, the clock and the display settings in a known state but opens
// nothing; a test calls Open, which sets the global screen size that InitDisplay works from.
// Teardown closes the display while the fake still has its state, then restores the screen size.
void DisplayRig::SetUp() {
  platform::fake::Use();
  platform::fake::Reset();
  ClockInit();
  savedWidth_ = ScreenWidth;
  savedHeight_ = ScreenHeight;
  ConfigSettings.device = "display";
  Zentrik::ResetDriverEnumerationForTests();
  ConfigSettings.gammaRed = ConfigSettings.gammaGreen = ConfigSettings.gammaBlue = 1.0f;
  GammaRampSaved = false;
  TimedMessageText.clear();
  TimedMessageTime = 0.0f;
  dir_ = std::make_unique<TempGameDir>();
}

void DisplayRig::TearDown() {
  ReleaseSaveThumbnail();
  Zentrik::CloseGameDisplay();
  Zentrik::ActivationCallback.Clear();
  Zentrik::WindowProcHook = nullptr;
  // A test may end with the game time stopped. A non-zero frozen time marks that, and resuming
  // keeps it from reaching the next test.
  if (GameTime.frozen != 0.0) ResumeGameTime();
  GammaRampSaved = false;
  ScreenWidth = savedWidth_;
  ScreenHeight = savedHeight_;
  dir_.reset();
  platform::fake::Reset();
}

void DisplayRig::Open(int width, int height) {
  ScreenWidth = width;
  ScreenHeight = height;
  InitDisplay();
}

void DisplayRig::FillBackBuffer(uint32_t rgb) { Zentrik::Clear(Zentrik::BackBufferImage, rgb); }

uint32_t DisplayRig::BackBufferPixel(int x, int y) {
  Image& image = Zentrik::BackBufferImage;
  image.flags |= kImageLockRead;
  image.Lock(0);
  // Assumes four bytes a pixel, stored blue, green, red: the bytes 56 34 12 come back as 0x123456.
  const uint8_t* p = image.Row(y) + static_cast<size_t>(x) * 4;
  const uint32_t value = (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
  image.ClearLockBits();
  image.Unlock();
  return value;
}

platform::DevicePixelFormat DeviceRgb(uint32_t bits, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  platform::DevicePixelFormat f;
  // A zero alpha mask means a format without alpha, so the alpha flag is left out.
  f.flags = platform::DDPF_RGB | (a ? platform::DDPF_ALPHAPIXELS : 0);
  f.bitCount = bits;
  f.mask[0] = r;
  f.mask[1] = g;
  f.mask[2] = b;
  f.mask[3] = a;
  return f;
}

PixelFormat GameFormat(uint32_t id) { return PixelFormatFromId(id); }
