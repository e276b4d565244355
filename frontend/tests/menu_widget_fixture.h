// The menu widgets on the fake device at 800 x 600: the game's material
// states set up, the display call log and draw records emptied, a frame
// time of 1/30 s and pictures of a given pixel size without a file.
#pragma once

#include "frontend/menu_quad.h"
#include "frontend/menu_resources.h"
#include "platform/fake/fake_fonts.h"
#include "render/material_states.h"
#include "shell/clock.h"
#include "render/tests/fake_device_fixture.h"
#include "shell/frame_state.h"
#include "shell/screen_size.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

class MenuWidgetTest : public FakeDeviceTest {
 protected:
  void SetUp() override {
    FakeDeviceTest::SetUp();
    GlobalMaterialStates = MaterialStateManager{};
    GlobalMaterialStates.InitDeviceStates();
    GlobalMaterialStates.blendingAllowed = true;
    ScreenWidth = 800, ScreenHeight = 600;
    LapTime = 1.0 / 30.0;
    platform::fake::SetTime(0);
    platform::fake::SetAutoStep(0);
    ClockInit();
    GameTime = GameClock{};
    // The menu fonts at their heights on the fake backend (every byte
    // half the height wide).
    const int heights[kMenuFontCount + 1] = {0, 34, 36, 34, 24, 30};
    for (int i = 1; i <= kMenuFontCount; ++i) {
      platform::FontRequest r;
      r.height = heights[i];
      fonts[i] = platform::fake::FakeFontsInstance().CreateFont(r);
      MenuFonts[i] = fonts[i].get();
    }
    platform::fake::ClearDisplayCalls();
  }
  void TearDown() override {
    for (platform::Font*& f : MenuFonts) f = nullptr;
    MenuPictures.clear();
    FakeDeviceTest::TearDown();
  }
  // A shared menu picture of w x h pixels, found by name.
  MenuElement* Shared(const std::string& name, uint32_t w, uint32_t h) {
    MenuElement* e = Picture(name, w, h);
    MenuPictures.push_back(e);
    return e;
  }
  // A picture of w x h pixels (the texture has the size, no pixels).
  MenuElement* Picture(const std::string& name, uint32_t w, uint32_t h, bool keyed = false) {
    auto e = std::make_unique<MenuElement>(name, keyed ? "&none.tga" : "none.tga");
    e->texture.surface.width = w;
    e->texture.surface.height = h;
    pictures.push_back(std::move(e));
    return pictures.back().get();
  }
  static int DrawCount() {
    return int(std::count_if(Calls().begin(), Calls().end(),
                             [](const std::string& l) { return l.rfind("DrawPrimitive", 0) == 0; }));
  }
  std::vector<std::unique_ptr<MenuElement>> pictures;
  std::unique_ptr<platform::Font> fonts[kMenuFontCount + 1];
};
