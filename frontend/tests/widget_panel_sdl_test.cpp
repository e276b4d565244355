// The widget test panel on the sdl backend offscreen, on the real device
// with the demo's pictures: the input script's key and mouse entries and
// the virtual controller (driven by its joystick entries) change the check
// box, the slider and the selector as on the fake backend.
#include "frontend/tests/menu_device_fixture.h"
#include "frontend/tests/widget_panel.h"

#include "platform/sdl/sdl_input_script.h"
#include "shell/input/input_devices.h"

#include <cstring>

namespace {

using widgetpanel::Way;

class WidgetPanelSdl : public MenuDeviceTest, public ::testing::WithParamInterface<Way> {
 protected:
  void SetUp() override {
    Open(800, 600);
    platform::sdl::ResetInputScript();
    ResetInputState();
    std::memset(KeyStateTable, 0, sizeof KeyStateTable);
    // A joystick entry attaches the virtual controller before the game
    // looks for a joystick.
    Load("t=0 joyaxis 0 0");
    widgetpanel::OpenInputDevices();
    if (!JoystickState.present) GTEST_SKIP() << "no virtual controller here";
  }
  void TearDown() override {
    ReleaseJoystick();
    Zentrik::ReleaseDirectInput();
    ResetInputState();
    InitKeyTables();
    platform::sdl::ResetInputScript();
    MenuDeviceTest::TearDown();
  }
  static void Load(const std::string& script) {
    std::string error;
    ASSERT_TRUE(platform::sdl::LoadInputScript(script, &error)) << error;
  }
};

TEST_P(WidgetPanelSdl, KeysMouseAndControllerChangeTheWidgetsAlike) {
  widgetpanel::WidgetPanel panel;
  const CheckBox& box = *panel.checkItem->checkBox;
  const Slider& slider = *panel.sliderItem->slider;
  const ValueSelector& selector = *panel.selectorItem->selector;
  panel.around = [&](const std::function<void()>& draw) { Frame(draw); };
  panel.Run(panel.PlanFor(GetParam()), &Load);
  EXPECT_EQ(box.checked, 1);
  EXPECT_NEAR(slider.t, 0.6f, GetParam() == Way::Mouse ? 0.007f : 1e-5f);
  EXPECT_EQ(selector.ReportedIndex(), 1);
  EXPECT_EQ(panel.panel->current, panel.selectorItem);
  EXPECT_EQ(MouseButtonState, 0u);
}

INSTANTIATE_TEST_SUITE_P(Ways, WidgetPanelSdl, ::testing::Values(Way::Keys, Way::Mouse, Way::Controller),
                         [](const auto& info) { return std::string(widgetpanel::WayName(info.param)); });

}  // namespace
