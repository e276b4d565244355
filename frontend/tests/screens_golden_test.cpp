// The loading screen, the picture screens and the credits drawn on the real
// OpenGL device headless with the demo's pictures, fonts and roll, at
// 160 x 120: the title look at 50 %, the corner look at 80 % mid-fade, the
// still and the sliding picture, the credits 30 s in; and a quarter whose
// file is missing.
#include "frontend/credit_roll.h"
#include "frontend/credits.h"
#include "frontend/loading_screen.h"
#include "frontend/picture_screens.h"
#include "frontend/screen_frame.h"
#include "frontend/screen_grid_effect.h"
#include "image/texture/texture_manager.h"
#include "render/material_states.h"
#include "render/vertex_batch.h"
#include "resources/archive_manager.h"
#include "shell/directx/tests/device_test_fixture.h"
#include "shell/directx/tests/game_display_loan.h"
#include "shell/directx/tests/game_fonts_only.h"
#include "shell/frame_state.h"
#include "tools/testing/golden_files.h"
#include "view/view_services.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

using namespace devicetest;
namespace fs = std::filesystem;

namespace {

class ScreensGolden : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const char* game = std::getenv("KVX_DEMO_GAME_DIR");
    ASSERT_NE(game, nullptr);
    gameDir = game;
    devicetest::UseOnlyGameFonts(gameDir);
  }
  void SetUp() override {
    std::string why;
    ASSERT_TRUE(rig.Open(160, 120, 32, true, &why)) << why;
    display = std::make_unique<GameDisplayLoan>(rig);
    BindRendererGlobals();
    GlobalMaterialStates.InitDeviceStates();  // the stages as the game's set-up leaves them
    GlobalMaterialStates.blendingAllowed = true;
    rig.ClearAll(Argb(255, 0, 0, 0));
    savedDirectory = fs::current_path();
    fs::current_path(gameDir);
    TheArchiveManager().AddArchive("Menus", "Datas/Menus.gtz", "");
    TheArchiveManager().AddArchive("Gens", "Datas/Gens.gtz", "");
    savedTextures = GlobalTextureManager;
    GlobalTextureManager = &textures;
    textures.mipmapSwitch = 0;  // the pictures at their own size, shrunk by the sampler alone
  }
  void TearDown() override {
    DestroyCredits();
    delete CurrentLoadingScreen;
    CurrentLoadingScreen = nullptr;
    LapTime = 0.0;
    GlobalTextureManager = savedTextures;
    TheArchiveManager().CloseArchive("Menus");
    TheArchiveManager().CloseArchive("Gens");
    fs::current_path(savedDirectory);
    GlobalVertexBatch.Reset();
    GlobalMaterialStates = MaterialStateManager{};
    display.reset();
  }
  // One frame of the front end's own loops around `draw`.
  static void Frame(const std::function<void()>& draw) {
    BeginScreenFrame();
    draw();
    EndScreenFrame();
  }
  GoldenPicture Screen() {
    rig.ReadBack();
    GoldenPicture p;
    p.width = 160, p.height = 120;
    for (uint32_t y = 0; y < 120; ++y)
      for (uint32_t x = 0; x < 160; ++x) {
        const Rgba c = rig.Pixel(x, y);
        p.rgb.push_back(uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | uint32_t(c.b));
      }
    return p;
  }
  // The screen against its committed picture in tests/goldens/.
  void Check(const char* name) {
    EXPECT_EQ(CheckGoldenPicture(std::string("frontend/tests/goldens/") + name, Screen()), "");
  }

  static inline std::string gameDir;
  DeviceRig rig;
  std::unique_ptr<GameDisplayLoan> display;
  TextureManager textures;
  TextureManager* savedTextures = nullptr;
  fs::path savedDirectory;
};

TEST_F(ScreensGolden, TheTitleLookAtHalfTheBar) {
  OpenLoadingScreen(1);
  LoadingScreen& s = *CurrentLoadingScreen;
  EXPECT_EQ(s.FindElement("Hobran")->texture.surface.width, 256u);  // the menus' title picture
  // Opened: the title risen and bright, the bar at full alpha.
  LapTime = 0.5;
  Frame([&] { s.Frame(50); });
  Frame([&] { s.Frame(50); });
  LapTime = 0.0;
  Frame([&] { s.Frame(50); });
  const GoldenPicture p = Screen();
  // The fill's bright end at 50 % lies left of the bar's middle.
  EXPECT_GT((p.At(78, 83) >> 16) & 0xFF, 0x60u);
  Check("loading_title_50.tga");
}

TEST_F(ScreensGolden, TheCornerLookAtEightyPercentMidFade) {
  OpenLoadingScreen(0);
  LoadingScreen& s = *CurrentLoadingScreen;
  s.timeLeft = 0.5f;  // half-way through the opening
  LapTime = 0.0;
  Frame([&] { s.Frame(80); });
  Check("loading_corners_80_fading.tga");
}

TEST_F(ScreensGolden, TheStillAndTheSlidingPicture) {
  PictureScreens p;
  p.Start(0);
  LapTime = 0.5;
  Frame([&] { p.Step(0); });
  Frame([&] { p.Step(0); });
  Check("picture_still.tga");
  p.Start(1);
  Frame([&] { p.Step(1); });  // half-way in, half faded
  Check("picture_sliding.tga");
}

TEST_F(ScreensGolden, TheCreditsThirtySecondsIn) {
  BuildCredits(0);
  ASSERT_NE(Credits, nullptr);
  EXPECT_GT(Credits->roll->elements.size(), 20u) << "the demo's roll";
  // The roll moves by the unclamped frame time after it has drawn: 30 s
  // of it, then a frame of the tunnel at 30 s with the roll where it got.
  LapTime = 30.0;
  Credits->roll->Step(false);
  LapTime = 0.0;
  Frame([] {
    Credits->background->Draw(30.0, 0.0f);
    Credits->roll->Step();
  });
  const GoldenPicture p = Screen();
  // The publisher's logo near the top, added bright over the dark band
  // of the tunnel under the roll.
  uint32_t brightest = 0;
  for (uint32_t x = 30; x < 70; ++x) brightest = std::max(brightest, p.At(x, 30) & 0xFF);
  EXPECT_GT(brightest, 0xA0u) << "the roll is drawn";
  Check("credits_30s.tga");
}

TEST_F(ScreensGolden, AMissingQuarterShowsTheSubstitute) {
  // 8 x 8 quarters on disk for every quarter but im2dh; no archive.
  TheArchiveManager().CloseArchive("Menus");
  const fs::path dir = fs::temp_directory_path() / ("kvx_pictures_" + std::to_string(getpid()));
  fs::create_directories(dir / "Datas" / "Menus");
  for (int n = 1; n <= 5; ++n)
    for (const char* q : {"gh", "dh", "gb", "db"}) {
      if (n == 2 && std::string(q) == "dh") continue;
      std::string bytes(18, '\0');
      bytes[2] = 2, bytes[12] = 8, bytes[14] = 8, bytes[16] = 32, bytes[17] = 0x28;
      for (int i = 0; i < 64; ++i) bytes += std::string("\x20\xc0\x40\xff", 4);
      std::ofstream(dir / "Datas" / "Menus" / ("im" + std::to_string(n) + q + ".tga"), std::ios::binary) << bytes;
    }
  fs::current_path(dir);
  {
    PictureScreens p;
    EXPECT_EQ(p.quarters[4].texture->surface.width, 8u);
    EXPECT_EQ(p.quarters[5].texture->surface.width, 32u) << "the substitute";
    EXPECT_EQ(p.quarters[5].texture->surface.height, 32u);
    EXPECT_EQ(p.quarters[6].texture->surface.width, 8u);
    p.Start(1);
    LapTime = 0.5;
    Frame([&] { p.Step(1); });
    Frame([&] { p.Step(1); });
    // The other quarters show their green; the missing one something else.
    const GoldenPicture s = Screen();
    EXPECT_EQ(s.At(40, 30), 0x40C020u);
    EXPECT_NE(s.At(120, 30), 0x40C020u);
    EXPECT_EQ(s.At(40, 90), 0x40C020u);
  }
  fs::current_path(gameDir);
  fs::remove_all(dir);
}

}  // namespace
