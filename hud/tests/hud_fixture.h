// The HUD elements and interfaces on the fake device at 800 x 600: a
// texture manager and material cache of their own, pictures of a chosen
// pixel size without files, and the "LifeNumber" font read from a GEN file
// written into a scratch folder (digits 0 to 9 side by side, 16 x 24
// pixels each, in a 160 x 24 texture).
#pragma once

#include "hud/hud_fonts.h"
#include "image/texture/texture_manager.h"
#include "render/material_cache.h"
#include "render/material_states.h"
#include "render/tests/fake_device_fixture.h"
#include "shell/frame_state.h"
#include "shell/screen_size.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

class HudTest : public FakeDeviceTest {
 protected:
  void SetUp() override {
    FakeDeviceTest::SetUp();
    GlobalMaterialStates = MaterialStateManager{};
    GlobalMaterialStates.InitDeviceStates();
    GlobalMaterialStates.blendingAllowed = true;
    ScreenWidth = 800, ScreenHeight = 600;
    savedTextures_ = GlobalTextureManager;
    GlobalTextureManager = &textures;
    savedCache_ = MaterialCacheInstance;
    MaterialCacheInstance = &cache;
    savedFonts_ = HudFontListInstance;
    HudFontListInstance = &fonts;
    scratch_ = std::filesystem::temp_directory_path() / ("kvx_hud_" + std::to_string(getpid()));
    std::filesystem::create_directories(scratch_ / "DATAS/GENs/Interface");
    savedDirectory_ = std::filesystem::current_path();
    std::filesystem::current_path(scratch_);
    Picture("Datas/menus/Interface/", "DIGITS.TGA", 160, 24);
    std::string gen = "MAP : DIGITS.TGA\n";
    for (int n = 0; n < 10; ++n)
      gen += "LETTER_" + std::to_string(n) + " :\nChar : " + std::to_string(n) + "\nXpos : " +
             std::to_string(n * 16) + "\nYpos : 0\nDeltaX : 16\nDeltaY : 24\n";
    WriteGen("LifeNumber.Gen", gen);
    CreateLifeNumberFont();
    platform::fake::ClearDisplayCalls();
  }
  void TearDown() override {
    std::filesystem::current_path(savedDirectory_);
    std::filesystem::remove_all(scratch_);
    HudFontListInstance = savedFonts_;
    MaterialCacheInstance = savedCache_;
    GlobalTextureManager = savedTextures_;
    FakeDeviceTest::TearDown();
  }
  // A picture of w x h pixels under that name in that folder.
  void Picture(const std::string& directory, const std::string& file, uint32_t w, uint32_t h) {
    textures.SetDirectory(directory);
    Texture* t = textures.GetTexture(file);
    t->surface.width = w, t->surface.height = h;
  }
  void WriteGen(const std::string& file, const std::string& text) {
    std::ofstream(scratch_ / "DATAS/GENs/Interface" / file) << text;
  }
  static int DrawCount() {
    return int(std::count_if(Calls().begin(), Calls().end(),
                             [](const std::string& l) { return l.rfind("DrawPrimitive", 0) == 0; }));
  }

  TextureManager textures;
  MaterialCache cache;
  HudFontList fonts;

 private:
  TextureManager* savedTextures_ = nullptr;
  MaterialCache* savedCache_ = nullptr;
  HudFontList* savedFonts_ = nullptr;
  std::filesystem::path scratch_, savedDirectory_;
};
