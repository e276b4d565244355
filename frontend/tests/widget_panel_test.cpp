// The widget test panel on the fake backend, driven by the input script's
// key, mouse, button, joyaxis and joybutton entries through the game's
// input devices and the menus' input routine: keys, mouse and controller
// tick the check box, move the slider to 0.6 and the selector to its next
// value alike.
#include "frontend/tests/widget_panel.h"

#include "frontend/tests/menu_widget_fixture.h"
#include "platform/fake/fake_display.h"
#include "platform/fake/fake_input.h"
#include "shell/input/input_devices.h"

#include <cstring>

namespace {

using widgetpanel::Way;

class WidgetPanelTest : public MenuWidgetTest {
 protected:
  void SetUp() override {
    MenuWidgetTest::SetUp();
    for (const char* p : {"Mcase", "Mcroix", "fslide", "islide", "attislideD", "Mback", "Mback", "bando", "Mmouse",
                          "MEclat"})
      Shared(p, 64, 32);
    MenuReferenceTextWidth = 0.18f, MenuReferenceTextHeight = 0.04f;
    ResetInputState();
    std::memset(KeyStateTable, 0, sizeof KeyStateTable);
    platform::fake::SetJoystickPresent(true);
    widgetpanel::OpenInputDevices();
    ASSERT_TRUE(JoystickState.present);
    // Hundreds of frames: the device counts its calls and keeps no log.
    platform::fake::SetDeviceCounting(true);
  }
  void TearDown() override {
    ReleaseJoystick();
    Zentrik::ReleaseDirectInput();
    ResetInputState();
    InitKeyTables();
    MenuWidgetTest::TearDown();
  }
  static void Load(const std::string& script) {
    std::string error;
    ASSERT_TRUE(platform::fake::LoadScript(script, &error)) << error;
  }
};

class WidgetPanelWays : public WidgetPanelTest, public ::testing::WithParamInterface<Way> {};

TEST_P(WidgetPanelWays, KeysMouseAndControllerChangeTheWidgetsAlike) {
  widgetpanel::WidgetPanel panel;
  const CheckBox& box = *panel.checkItem->checkBox;
  const Slider& slider = *panel.sliderItem->slider;
  const ValueSelector& selector = *panel.selectorItem->selector;
  EXPECT_EQ(box.checked, 0);
  EXPECT_EQ(selector.ReportedIndex(), 0);
  panel.Run(panel.PlanFor(GetParam()), &Load);
  EXPECT_EQ(box.checked, 1);
  // Five steps of 0.02 by keys and controller; the mouse clicks the bar at
  // 0.6, within a pixel of the 160-pixel bar.
  EXPECT_NEAR(slider.t, 0.6f, GetParam() == Way::Mouse ? 0.007f : 1e-5f);
  EXPECT_EQ(selector.ReportedIndex(), 1);
  EXPECT_EQ(panel.panel->current, panel.selectorItem);
  EXPECT_EQ(MouseButtonState, 0u);
  EXPECT_FALSE(panel.keyItem->Waiting());
  EXPECT_GT(platform::fake::DeviceCounts().drawCalls, 100u);
}

// Keys and controller share the side repeat: a key tap and a push of the
// stick 0.07 s apart change the selector once.
TEST_F(WidgetPanelTest, AKeyAndAStickPushCloseTogetherChangeTheSelectorOnce) {
  widgetpanel::WidgetPanel panel;
  widgetpanel::Plan plan;
  const int f = widgetpanel::WidgetPanel::kOpenFrames;
  plan.Tap(f, "joyaxis 0 72", "joyaxis 0 0");
  plan.Tap(f + 5, "joyaxis 0 72", "joyaxis 0 0");  // down to the selector
  plan.Tap(f + 10, "keydown 0xCD", "keyup 0xCD");
  plan.Tap(f + 12, "joyaxis 72 0", "joyaxis 0 0");  // 0.07 s later
  plan.At(f + 20, "mouse 0 0");
  panel.Run(plan, &Load);
  ASSERT_EQ(panel.panel->current, panel.selectorItem);
  EXPECT_EQ(panel.selectorItem->selector->ReportedIndex(), 1);
}

INSTANTIATE_TEST_SUITE_P(Ways, WidgetPanelWays, ::testing::Values(Way::Keys, Way::Mouse, Way::Controller),
                         [](const auto& info) { return std::string(widgetpanel::WayName(info.param)); });

}  // namespace
