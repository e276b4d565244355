// The menu widgets on the real OpenGL device headless (sdl offscreen), with
// the demo's menu pictures and fonts, at a screen size of the test's
// choosing: the rig lent to the game's display globals, the "Menus" archive
// open, the shared pictures and fonts loaded; and the screen read back,
// sampled down to a small picture for the committed references.
#pragma once

#include "frontend/menu_resources.h"
#include "image/texture/texture_manager.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "render/material_states.h"
#include "render/vertex_batch.h"
#include "resources/archive_manager.h"
#include "shell/clock.h"
#include "shell/directx/tests/device_test_fixture.h"
#include "shell/directx/tests/game_display_loan.h"
#include "shell/directx/tests/game_fonts_only.h"
#include "shell/frame_state.h"
#include "shell/screen_size.h"
#include "tools/testing/golden_files.h"
#include "view/view_services.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

class MenuDeviceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const char* game = std::getenv("KVX_DEMO_GAME_DIR");
    ASSERT_NE(game, nullptr);
    gameDir = game;
    devicetest::UseOnlyGameFonts(gameDir);
  }
  // Opens the device at w x h and loads the menus' pictures and fonts.
  void Open(uint32_t w, uint32_t h) {
    std::string why;
    ASSERT_TRUE(rig.Open(w, h, 32, true, &why)) << why;
    display = std::make_unique<devicetest::GameDisplayLoan>(rig);
    BindRendererGlobals();
    ScreenWidth = w, ScreenHeight = h;
    GlobalMaterialStates.blendingAllowed = true;
    savedDirectory = std::filesystem::current_path();
    std::filesystem::current_path(gameDir);
    TheArchiveManager().AddArchive("Menus", "Datas/Menus.gtz", "");
    savedTextures = GlobalTextureManager;
    GlobalTextureManager = &textures;
    textures.mipmapSwitch = 0;
    ClockInit();
    LoadMenuFontsAndPictures();
    opened = true;
  }
  void TearDown() override {
    ReleaseGameTime();
    if (!opened) return;
    FreeMenuResources();
    LapTime = 0.0;
    GlobalTextureManager = savedTextures;
    TheArchiveManager().CloseArchive("Menus");
    std::filesystem::current_path(savedDirectory);
    GlobalVertexBatch.Reset();
    GlobalMaterialStates = MaterialStateManager{};
    GameTime = GameClock{};
    display.reset();
  }
  // The game clock reads `seconds` for the next draws (pulses and glows):
  // each frame sets it again, so the real time the test takes between its
  // frames does not move the pulses.
  // While it is held the platform's counter stands still too, so a slow
  // machine cannot move a pulse between two draws of one frame.
  static void HoldGameTime(double seconds) {
    platform::Backend& backend = platform::Get();
    if (!heldClock) {
      heldClock = std::make_unique<StillClock>(*backend.clock);
      realClock = backend.clock;
      backend.clock = heldClock.get();
    }
    heldGameTime = seconds;
    GameTime = GameClock{};
    GameTime.base = ClockNow();
    GameTime.offset = seconds;
  }
  // Gives the platform back its running counter.
  static void ReleaseGameTime() {
    if (heldClock) platform::Get().clock = realClock;
    heldClock.reset();
    realClock = nullptr;
    heldGameTime = -1.0;
  }
  // The counter as it read when the hold began, at the real frequency.
  class StillClock : public platform::Clock {
   public:
    explicit StillClock(platform::Clock& real) : counter_(real.Counter()), frequency_(real.Frequency()) {}
    uint64_t Counter() override { return counter_; }
    uint64_t Frequency() override { return frequency_; }

   private:
    uint64_t counter_, frequency_;
  };
  static inline double heldGameTime = -1.0;
  static inline std::unique_ptr<StillClock> heldClock;
  static inline platform::Clock* realClock = nullptr;
  // One frame on a cleared screen around `draw`.
  template <class Draw>
  void Frame(Draw&& draw, uint32_t clear = 0xFF000000) {
    rig.ClearAll(clear);
    if (heldGameTime >= 0.0) HoldGameTime(heldGameTime);
    GlobalVertexBatch.Reset();
    GlobalMaterialStates.BeginFrame();
    rig.device().BeginScene();
    draw();
    GlobalVertexBatch.Flush();
    rig.device().EndScene();
  }
  // The part (x0, y0, w, h in screen fractions) of the screen sampled at
  // the centres of an outW x outH grid.
  GoldenPicture Sampled(float x0, float y0, float w, float h, uint32_t outW, uint32_t outH) {
    rig.ReadBack();
    GoldenPicture p;
    p.width = outW, p.height = outH;
    const float sw = float(ScreenWidth), sh = float(ScreenHeight);
    for (uint32_t y = 0; y < outH; ++y)
      for (uint32_t x = 0; x < outW; ++x) {
        const auto c = rig.Pixel(uint32_t((x0 + w * (float(x) + 0.5f) / float(outW)) * sw),
                                 uint32_t((y0 + h * (float(y) + 0.5f) / float(outH)) * sh));
        p.rgb.push_back(uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | uint32_t(c.b));
      }
    return p;
  }
  // The brightest channel of the screen pixel at (x, y) in fractions, as
  // of the last rig.ReadBack().
  int Level(float x, float y) {
    const auto c = rig.Pixel(uint32_t(x * float(ScreenWidth)), uint32_t(y * float(ScreenHeight)));
    return std::max({int(c.r), int(c.g), int(c.b)});
  }

  static inline std::string gameDir;
  devicetest::DeviceRig rig;
  std::unique_ptr<devicetest::GameDisplayLoan> display;
  TextureManager textures;
  TextureManager* savedTextures = nullptr;
  std::filesystem::path savedDirectory;
  bool opened = false;
};
