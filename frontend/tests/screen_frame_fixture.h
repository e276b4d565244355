// The front end's own frame loops on the fake device at 800 x 600: the menu
// widgets' fixture with the device also the viewport device (so that the
// loops draw), the sound manager's fake log emptied and the fake clock
// stepping a tenth of a second at every read (each loop frame reads the
// game time once).
#pragma once

#include "frontend/tests/menu_widget_fixture.h"
#include "platform/fake/fake_sound.h"
#include "shell/directx/directx_lists.h"

#include <algorithm>
#include <string>
#include <vector>

class ScreenFrameTest : public MenuWidgetTest {
 protected:
  static constexpr double kFrameStep = 0.1;
  void SetUp() override {
    MenuWidgetTest::SetUp();
    Zentrik::D3DViewportObject = &rig.device();
    platform::fake::ClearSoundCalls();
    platform::fake::SetTime(10.0);
    ClockInit();
    GameTime = GameClock{};
    platform::fake::SetAutoStep(kFrameStep);
    platform::fake::ClearDisplayCalls();
  }
  void TearDown() override {
    platform::fake::SetAutoStep(0);
    Zentrik::D3DViewportObject = nullptr;
    MenuWidgetTest::TearDown();
  }
  static int Count(const std::string& call) {
    return int(std::count(Calls().begin(), Calls().end(), call));
  }
  // The draws of the calls logged so far, between each BeginScene and the
  // next EndScene: the draw count of each frame.
  static std::vector<int> DrawsPerFrame() {
    std::vector<int> frames;
    for (const std::string& c : Calls()) {
      if (c == "BeginScene") frames.push_back(0);
      if (c.rfind("DrawPrimitive", 0) == 0 && !frames.empty()) ++frames.back();
    }
    return frames;
  }
};
