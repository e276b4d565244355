// The display set-up on the fake platform: the depth and texture format
// choices, the fatal errors, the gamma ramp and the saved desktop ramp, the
// device-state callback, the game's window hook and the texture reload.
#include "view/display_setup.h"

#include "image/texture/texture_formats.h"
#include "image/texture/texture_manager.h"
#include "media/game/sound_manager.h"
#include "platform/fake/fake_display.h"
#include "platform/window.h"
#include "resources/archive_builder.h"
#include "resources/archive_manager.h"
#include "shell/clock.h"
#include "shell/config_file.h"
#include "shell/directx/directdraw_window.h"
#include "shell/directx/directx_lists.h"
#include "shell/fatal_error.h"
#include "shell/frame_state.h"
#include "shell/screen_size.h"
#include "view/gamma_ramp.h"
#include "view/tests/display_rig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// Checks how the display is opened, reloaded and closed, from the choice of pixel formats to the
// gamma ramp and the sound's reaction to focus. Depth formats are built here by hand, with the
// depth bits in the alpha mask and the stencil bits in the red mask. The fake platform supplies
// the device's formats, capabilities and failures, and these have to be set before Open, which
// reads them. The chosen texture formats are globals that outlast a test, so tests that change
// them finish by choosing a usual set again.
PixelFormat DepthFormat(uint32_t depthMask, uint32_t stencilMask) {
  PixelFormat f;
  f.bitCount = 32;
  f.alphaMask = depthMask;
  f.redMask = stencilMask;
  return f;
}

TEST(DisplayFormats, TheWidestDepthWithoutStencilIsChosen) {
  // Width is the number of bits in the depth mask, wherever they lie: 0xFFFFFF and 0xFFFFFF00 both
  // count as 24.
  const PixelFormat d16 = DepthFormat(0xFFFF, 0), d24 = DepthFormat(0xFFFFFF, 0), other24 = DepthFormat(0xFFFFFF00, 0);
  const PixelFormat d24s8 = DepthFormat(0xFFFFFF, 0xFF), d32s8 = DepthFormat(0xFFFFFFFF, 0xFF);
  EXPECT_EQ(ChooseDepthFormat({d16, d24s8, d24}), d24);
  EXPECT_EQ(ChooseDepthFormat({d24, other24, d16}), d24) << "the first of equally wide formats stays";
  // Any stencil bits rule a format out, so 16 bits of depth win over 32 bits with stencil.
  EXPECT_EQ(ChooseDepthFormat({d32s8, d16}), d16);
  EXPECT_EQ(ChooseDepthFormat({d24s8}), PixelFormat{}) << "only stencil formats: nothing chosen";
}

struct TextureFormatCase {
  const char* name;
  std::list<uint32_t> ids;
  uint32_t opaque, alpha, keyed;  // 0: keeps the previous choice
};

TEST(DisplayFormats, TheTextureFormatsAreChosenFromTheDeviceList) {
  // Each pair of cases with the same ids in another order shows that the order of the list does
  // not decide. Where no format without alpha is offered, the opaque choice falls to the one-bit
  // alpha format, and in the full list the 32-bit X8R8G8B8 does not displace R5G6B5.
  const TextureFormatCase cases[] = {
      {"r5g6b5 first", {kFormatR5G6B5, kFormatR5G5B5}, kFormatR5G6B5, 0, 0},
      {"r5g6b5 last", {kFormatR5G5B5, kFormatR5G6B5}, kFormatR5G6B5, 0, 0},
      {"a1 over a4", {kFormatA1R5G5B5, kFormatA4R4G4B4}, kFormatA1R5G5B5, kFormatA4R4G4B4,
       kFormatA1R5G5B5},
      {"a4 then a1", {kFormatA4R4G4B4, kFormatA1R5G5B5}, kFormatA1R5G5B5, kFormatA4R4G4B4, kFormatA1R5G5B5},
      {"full list", {kFormatR5G6B5, kFormatR5G5B5, kFormatA1R5G5B5, kFormatA4R4G4B4, kFormatX8R8G8B8,
                     kFormatA8R8G8B8},
       kFormatR5G6B5, kFormatA8R8G8B8, kFormatA1R5G5B5},
      {"nothing qualifies", {kFormatR8G8B8, kFormatL8}, 0, 0, 0},
  };
  // A mask that none of the listed formats has, so a choice left untouched can be told from one
  // made by the call.
  const PixelFormat previous = DepthFormat(0x1234, 0);
  for (const TextureFormatCase& c : cases) {
    OpaqueTextureFormat = AlphaTextureFormat = KeyedTextureFormat = previous;
    std::list<PixelFormat> formats;
    for (uint32_t id : c.ids) formats.push_back(PixelFormatFromId(id));
    ChooseTextureFormats(formats);
    EXPECT_EQ(OpaqueTextureFormat, c.opaque ? PixelFormatFromId(c.opaque) : previous) << c.name;
    EXPECT_EQ(AlphaTextureFormat, c.alpha ? PixelFormatFromId(c.alpha) : previous) << c.name;
    EXPECT_EQ(KeyedTextureFormat, c.keyed ? PixelFormatFromId(c.keyed) : previous) << c.name;
  }
  // The last case leaves all three globals at the made-up format. Later tests would load textures
  // with it, so a usable set is chosen here.
  ChooseTextureFormats({PixelFormatFromId(kFormatR5G6B5), PixelFormatFromId(kFormatA8R8G8B8),
                        PixelFormatFromId(kFormatA1R5G5B5)});
}

class DisplaySetup : public DisplayRig {};

TEST_F(DisplaySetup, OpensFullScreenIn32BitsWithTheDeviceFormats) {
  // By their masks these are 5-5-5, 4-4-4-4 with alpha, and 5-6-5. No one-bit alpha format is
  // offered, so the keyed choice below falls back to the same 4-4-4-4 format as the alpha one.
  platform::fake::SetTextureFormats({DeviceRgb(16, 0x7C00, 0x3E0, 0x1F, 0), DeviceRgb(16, 0xF00, 0xF0, 0xF, 0xF000),
                                     DeviceRgb(16, 0xF800, 0x7E0, 0x1F, 0)});
  Open(800, 600);
  EXPECT_TRUE(platform::fake::WindowState().fullScreen);
  EXPECT_EQ(Zentrik::BackBufferImage.format.bitCount, 32u);
  EXPECT_EQ(Zentrik::BackBufferImage.width, 800u);
  EXPECT_EQ(MaskBitWidth(ZBufferFormat.alphaMask), 24u);
  EXPECT_EQ(OpaqueTextureFormat, PixelFormatFromId(kFormatR5G6B5));
  EXPECT_EQ(AlphaTextureFormat, PixelFormatFromId(kFormatA4R4G4B4));
  EXPECT_EQ(KeyedTextureFormat, PixelFormatFromId(kFormatA4R4G4B4));
  // The rectangle includes its right and bottom edges: 800 wide ends at 799.
  EXPECT_EQ(FullScreenRect.right, 799);
  EXPECT_EQ(FullScreenRect.bottom, 599);
  EXPECT_EQ(FullScreenRect.left, 0);
  EXPECT_EQ(FullScreenRect.top, 0);
  EXPECT_EQ(Zentrik::WindowProcHook, &GameWindowProc);
  EXPECT_TRUE(Zentrik::ActivationCallback.IsBound());
  ChooseTextureFormats({PixelFormatFromId(kFormatR5G6B5), PixelFormatFromId(kFormatA8R8G8B8),
                        PixelFormatFromId(kFormatA1R5G5B5)});
}

std::string TextOfId(int id) { return "text " + std::to_string(id); }

TEST_F(DisplaySetup, AnOldDirectXOrNoHardwareDeviceIsFatalWithItsText) {
  SetGameTextLookup(&TextOfId);
  const uint32_t version = Zentrik::DirectXVersion;
  Zentrik::DirectXVersion = 0x600;
  try {
    Open();
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "text 1700010");
  }
  Zentrik::DirectXVersion = version;
  platform::fake::SetDirect3DDevices({});
  // The drivers are enumerated afresh, so that the next Open sees the emptied device list and not
  // one collected earlier.
  Zentrik::ResetDriverEnumerationForTests();
  try {
    Open();
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "text 1700008");
  }
  SetGameTextLookup(nullptr);
  Zentrik::ResetDriverEnumerationForTests();
}

TEST_F(DisplaySetup, AResolutionTheDisplayCannotShowIsFatalNamingConfigIni) {
  // The fake display lists modes up to 1024 x 768, as its desktop is.
  struct Case { int width, height; };
  // The sizes cover different ways to go wrong: 65536 x 65536 is 2 to the power 32, which wraps to
  // 0 in 32-bit arithmetic, 1024 x 769 is a single row too tall, and the last two are zero and
  // negative.
  const Case cases[] = {{65536, 65536}, {20000, 20000}, {1280, 1024}, {1024, 769}, {0, 480}, {-640, 480}};
  for (const Case& c : cases) {
    const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
    SCOPED_TRACE(size);
    // The log is emptied for each size, so the search for surface creation below sees this attempt
    // alone.
    platform::fake::ClearDisplayCalls();
    try {
      Open(c.width, c.height);
      ADD_FAILURE() << "opened";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), "The display mode of Config.ini's Resolution = " + size +
                                           " cannot be set. Please launch setup again.\n"
                                           "Direct Draw (DDERR_INVALIDMODE) : CDirectDrawWindow::Open\n");
    }
    // Nothing was allocated from the size.
    for (const std::string& call : platform::fake::DisplayCalls()) EXPECT_NE(call.rfind("CreateSurface", 0), 0u) << call;
    // The failed open is closed again, so the next size starts from a closed display.
    Zentrik::CloseGameDisplay();
  }
  Open(1024, 768);  // the largest mode opens
  EXPECT_EQ(Zentrik::BackBufferImage.width, 1024u);
  Zentrik::CloseGameDisplay();
  // Other failures keep their own text.
  platform::fake::FailDisplayCall("SetDisplayMode", platform::DDERR_GENERIC, 1);
  try {
    Open(640, 480);
    ADD_FAILURE() << "opened";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Direct Draw (DDERR_GENERIC) : CDirectDrawWindow::Open\n");
  }
}

// Works out the expected ramp entry apart from the code under test: i / 255 raised to 1 / gamma,
// scaled to 65535 and cut to a whole number. For i = 128, gamma 1 gives about 32,896 and gamma 2
// about 46,431. The cap keeps the value within 16 bits before the conversion.
uint16_t Curve(int i, double gamma) {
  const float x = static_cast<float>(i) * 0.003921569f;
  const double v = std::pow(static_cast<double>(x), 1.0 / gamma) * 65535.0;
  return static_cast<uint16_t>(v >= 65535.0 ? 65535.0 : v);
}

// Has to run before Open: it gives the fake driver the gamma capability and drops the enumerated
// drivers, so that the new capabilities are read.
void WithGammaSupport() {
  platform::DriverCaps caps;
  caps.caps2 = platform::DDCAPS2_CANRENDERWINDOWED | platform::DDCAPS2_PRIMARYGAMMA;
  platform::fake::SetDriverHardwareCaps(caps);
  Zentrik::ResetDriverEnumerationForTests();
}

TEST_F(DisplaySetup, TheSecondGammaValueDrivesBlueAndTheThirdGreen) {
  WithGammaSupport();
  Open();
  SetGamma(1.0f, 1.0f, 1.0f);
  EXPECT_EQ(GammaRamp.red[0], 0);
  EXPECT_EQ(GammaRamp.red[255], 65535);
  for (int i : {1, 64, 128, 200, 255}) {
    EXPECT_EQ(GammaRamp.red[i], Curve(i, 1.0)) << i;
    EXPECT_EQ(GammaRamp.green[i], Curve(i, 1.0)) << i;
    EXPECT_EQ(GammaRamp.blue[i], Curve(i, 1.0)) << i;
  }
  // The arguments go to red, blue and green in that order, so 2.0 must appear in blue and 0.5 in
  // green. Three different values make a swapped pair visible.
  SetGamma(1.0f, 2.0f, 0.5f);
  for (int i : {0, 16, 128, 254, 255}) {
    EXPECT_EQ(GammaRamp.red[i], Curve(i, 1.0)) << i;
    EXPECT_EQ(GammaRamp.blue[i], Curve(i, 2.0)) << i;
    EXPECT_EQ(GammaRamp.green[i], Curve(i, 0.5)) << i;
  }
  // A gamma above 1 brightens the middle of the ramp and one below 1 darkens it: at entry 128 blue
  // is about 46,400, red 32,900 and green 16,500.
  EXPECT_GT(GammaRamp.blue[128], GammaRamp.red[128]);
  EXPECT_LT(GammaRamp.green[128], GammaRamp.red[128]);
  const platform::GammaRamp& shown = platform::fake::DisplayGammaRamp();
  EXPECT_EQ(shown.blue[128], GammaRamp.blue[128]);
  EXPECT_EQ(shown.green[128], GammaRamp.green[128]);
}

TEST_F(DisplaySetup, GammaSettingsOutsideTheMenusRangeAreBroughtInside) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Zero and negative values are raised to 0.1, while a NaN becomes the neutral 1.0. A NaN
  // compares false with both limits, so a plain range check would not catch it.
  SetGamma(0.0f, -3.0f, nan);
  for (int i : {1, 128, 255}) {
    EXPECT_EQ(GammaRamp.red[i], Curve(i, 0.1)) << i;
    EXPECT_EQ(GammaRamp.blue[i], Curve(i, 0.1)) << i;
    EXPECT_EQ(GammaRamp.green[i], Curve(i, 1.0)) << i;
  }
  SetGamma(9.0f, 4.0f, 4.0f);
  EXPECT_EQ(GammaRamp.red[100], Curve(100, 4.0));
}

TEST_F(DisplaySetup, ExitGivesBackTheRampOfTheFirstOpen) {
  WithGammaSupport();
  platform::GammaRamp desktop;
  // A straight line up to 255 * 200 = 51,000, which fits 16 bits and differs from the ramps set
  // below.
  for (int i = 0; i < 256; ++i) desktop.red[i] = desktop.green[i] = desktop.blue[i] = static_cast<uint16_t>(i * 200);
  platform::fake::SetDisplayGammaRamp(desktop);
  Open();
  SetGamma(1.5f, 1.5f, 1.5f);
  Open(800, 600);  // a level load with a new resolution
  SetGamma(2.0f, 1.0f, 3.0f);
  // By this third open the display shows a ramp of the game. Saving again here would replace the
  // desktop's ramp, and the restore below would bring back the wrong one.
  Open();
  // Makes sure the ramp really differs beforehand, so that the restore has something to do.
  EXPECT_NE(platform::fake::DisplayGammaRamp().red[100], desktop.red[100]);
  RestoreGammaRamp();
  EXPECT_EQ(platform::fake::DisplayGammaRamp().red[100], desktop.red[100]);
  EXPECT_EQ(platform::fake::DisplayGammaRamp().blue[255], desktop.blue[255]);
}

TEST_F(DisplaySetup, WithoutGammaSupportTheDisplayKeepsItsRamp) {
  Open();
  const uint16_t before = platform::fake::DisplayGammaRamp().red[100];
  SetGamma(2.0f, 2.0f, 2.0f);
  // The table is still worked out without gamma support, but it does not reach the display.
  // Nothing was saved either, so the restore leaves the display alone.
  EXPECT_EQ(GammaRamp.red[100], Curve(100, 2.0));
  RestoreGammaRamp();
  EXPECT_EQ(platform::fake::DisplayGammaRamp().red[100], before);
  EXPECT_FALSE(GammaRampSaved);
}

TEST_F(DisplaySetup, TheDeviceCallbackWakesOrPausesTheSound) {
  Open();
  GameSoundManager.Init();
  ASSERT_EQ(GameSoundManager.active(), 1);
  Zentrik::CDirectDrawWindow& window = *Zentrik::GameWindow;
  // The flag is set by hand and the callback called directly, so this covers the callback without
  // the window events that the next test sends.
  window.active = 0;
  DeviceRestoredCallback(&window);
  EXPECT_EQ(GameSoundManager.active(), 0);
  window.active = 1;
  platform::fake::ClearDisplayCalls();
  DeviceRestoredCallback(&window);
  EXPECT_EQ(GameSoundManager.active(), 1);
  GameSoundManager.Shutdown();
}

TEST_F(DisplaySetup, FocusLostAndRegainedPausesTheSoundAndRestoresTheScreen) {
  Open();
  GameSoundManager.Init();
  platform::fake::SendWindowEvent(platform::WindowEvent{platform::WindowEvent::kDeactivated});
  EXPECT_EQ(GameSoundManager.active(), 0);
  // The surfaces are lost while the window is in the background. The assertion after it makes sure
  // of that, since otherwise the later check for restored surfaces would pass without any
  // restoring.
  platform::fake::LoseAllSurfaces();
  ASSERT_TRUE(Zentrik::BackBufferSurface->IsLost());
  platform::fake::SendWindowEvent(platform::WindowEvent{platform::WindowEvent::kActivated});
  EXPECT_EQ(GameSoundManager.active(), 1);
  EXPECT_FALSE(Zentrik::BackBufferSurface->IsLost());
  EXPECT_NO_THROW(Zentrik::GameWindow->Flip());
  GameSoundManager.Shutdown();
}

TEST(GameWindowHook, AnswersZeroToEveryMessage) {
  // The window is null in these calls, so the hook has to answer without looking at it.
  for (uint32_t message : {0x6u, 0x8u, 0x33u, 0x100u, 0x104u, 0x107u, 0x312u, 0x219u, 0x10u, 0x112u})
    EXPECT_EQ(GameWindowProc(nullptr, message, 1, 2), 0) << message;
}

TEST_F(DisplaySetup, TheReloadReadsTheTexturesAgainForTheNewDisplay) {
  // A 4 x 4 red picture in an archive, as the textures of a level are.
  std::vector<uint8_t> tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 4, 0, 24, 0x20};
  // Sixteen pixels of three bytes each, in the order blue, green, red.
  for (int i = 0; i < 16; ++i) tga.insert(tga.end(), {0x00, 0x00, 0xFF});
  std::vector<ArchiveSourceDirectory> roots(1);
  roots[0].name = "Datas";
  roots[0].AddDirectory("Objects").AddFile("box.tga", tga);
  dir_->Write("Datas/Objects.gtz", BuildArchive(roots).gtz);
  TheArchiveManager().AddArchive("Objects", "Datas/Objects.gtz", "");
  // The archive has to be selected before the texture manager is told to use the current one,
  // since that is where the reload reads the picture again.
  TheArchiveManager().SelectArchive("Objects");
  Open();
  TextureManager manager;
  // The reload takes no manager as an argument and works on this global. The manager is local to
  // the test, so the pointer is cleared at the end.
  GlobalTextureManager = &manager;
  manager.SetDirectory("Datas/Objects/");
  manager.UseCurrentArchive();
  Texture* box = manager.GetTexture("box.tga");
  ASSERT_NE(box->surface.surface(), nullptr);
  ScreenWidth = 800;
  ScreenHeight = 600;
  ReloadAllTextures(0);
  EXPECT_NE(box->surface.surface(), nullptr) << "read again from its archive";
  EXPECT_EQ(box->surface.width, 4u);
  // With 1 the reload restores instead of reading the files, and this texture ends up without a
  // surface.
  ReloadAllTextures(1);
  EXPECT_EQ(box->surface.surface(), nullptr) << "restoring finds nothing to restore";
  GlobalTextureManager = nullptr;
  TheArchiveManager().CloseAll();
}

TEST_F(DisplaySetup, TheTextureReloadReopensTheDisplayAndShowsItsNotice) {
  Open();
  // Stopping the clock for a moment reads the game time, because frozen then holds the time at
  // which it stopped.
  PauseGameTime();
  const double frozen = GameTime.frozen;
  ResumeGameTime();
  ScreenWidth = 800;
  ScreenHeight = 600;
  platform::fake::ClearDisplayCalls();
  const int presents = platform::fake::PresentCount();
  EXPECT_EQ(ReloadAllTextures(0), 1);
  EXPECT_EQ(Zentrik::BackBufferImage.width, 800u);
  EXPECT_EQ(TimedMessageText, "Reloading Textures, please wait...");
  // One more present than before: the notice is shown once during the reload.
  EXPECT_EQ(platform::fake::PresentCount(), presents + 1);
  EXPECT_EQ(GameTime.frozen, 0.0) << "the clock runs again";
  // The reload stops the clock while it works, and game time must not have gone back once it runs
  // again.
  EXPECT_GE(GameTimeNow(), frozen);
  bool reopened = false;
  for (const std::string& call : platform::fake::DisplayCalls())
    if (call.rfind("SetDisplayMode 800x600x32", 0) == 0) reopened = true;
  EXPECT_TRUE(reopened);
}

}  // namespace
