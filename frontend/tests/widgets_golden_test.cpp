// The menu widgets drawn on the real OpenGL device headless with the demo's
// pictures and fonts at 800 x 600 and 1024 x 768, against committed
// pictures (tests/goldens/, sampled down): the page with its quarters and
// sprites; a check box off and one on, a slider at 0.3, a value selector
// mid-change, a masked field with its glow, a hovered back button and a
// title band; the pointer's trail after a scripted mouse path.
#include "frontend/back_button.h"
#include "frontend/check_box.h"
#include "frontend/menu_page.h"
#include "frontend/menu_pointer.h"
#include "frontend/option_list.h"
#include "frontend/slider.h"
#include "frontend/text_field.h"
#include "frontend/title_label.h"
#include "frontend/value_selector.h"
#include "frontend/tests/menu_device_fixture.h"
#include "frontend/tests/widget_panel.h"
#include "platform/random.h"
#include "platform/sdl/sdl_input_script.h"
#include "shell/input/input_devices.h"

#include <cstring>

namespace {

struct ScreenSize {
  uint32_t w, h;
};

class WidgetsGolden : public MenuDeviceTest, public ::testing::WithParamInterface<ScreenSize> {
 protected:
  void SetUp() override {
    Open(GetParam().w, GetParam().h);
    platform::SRand(11);
    HoldGameTime(0.3);
  }
  void Check(const std::string& name, const GoldenPicture& picture) {
    const std::string file = "frontend/tests/goldens/widgets_" + name + "_" + std::to_string(GetParam().w) + ".tga";
    EXPECT_EQ(CheckGoldenPicture(file, picture, 8, 40), "");
  }
  // The brightest level in a rectangle of screen fractions.
  int BrightestIn(float x0, float y0, float x1, float y1) {
    int best = 0;
    for (float y = y0; y <= y1; y += 1.0f / float(ScreenHeight))
      for (float x = x0; x <= x1; x += 1.0f / float(ScreenWidth)) best = std::max(best, Level(x, y));
    return best;
  }
};

TEST_P(WidgetsGolden, ThePageWithItsQuartersAndSprites) {
  MenuPage page;
  page.Open(1);
  LapTime = 0.1;
  for (int i = 0; i < 12; ++i) Frame([&] { page.Draw(); });  // the overlay gone after 1 s
  // The quarters fill the screen: no corner is left black.
  rig.ReadBack();
  for (float x : {0.05f, 0.95f})
    for (float y : {0.05f, 0.95f}) EXPECT_GT(Level(x, y), 10) << x << "," << y;
  Check("page", Sampled(0, 0, 1, 1, 160, 120));
}

TEST_P(WidgetsGolden, EveryWidgetInAState) {
  CheckBox off, on;
  off.x = 0.06f, off.y = 0.06f;
  on.x = 0.06f, on.y = 0.14f;
  on.SetChecked(1);
  Slider slider;
  slider.SetPosition(0.12f, 0.1f);
  slider.t = 0.3f;
  OptionList list("itemGoldenDetail", 3);
  for (const char* v : {"Low", "Medium", "High"}) list.AddValue(v);
  ValueSelector selector;
  selector.SetList(&list);
  selector.SetPosition(0.06f, 0.22f);
  TextField field("", true);
  field.SetPosition(0.06f, 0.3f);
  field.editing = 1;
  for (char c : std::string("secret")) field.AddChar(c);
  BackButton back;
  back.x = 0.38f, back.y = 0.22f;
  back.hovered = 1;
  TitleLabel title("Options", false);
  title.SetPosition(0.25f, 0.42f);
  title.Reset();
  TitleBandScroll = 0.25f;

  // Over a grey-blue screen, where the title's darkening band shows.
  constexpr uint32_t kBackdrop = 0xFF506878;
  LapTime = 1.0 / 30.0;
  for (int i = 0; i < 25; ++i) {  // the cross in, the glow up (0.67 s)
    Frame(
        [&] {
          off.Draw();
          on.Draw();
          field.Draw();
        },
        kBackdrop);
  }
  EXPECT_EQ(on.state, CheckBox::Idle);
  EXPECT_EQ(field.glow, 1.0f);
  selector.Next();
  LapTime = 0.15;
  Frame([&] {
    off.Draw();
    on.Draw();
    slider.fade = 1;
    slider.Draw();
    selector.Draw();  // 0.15 s into the change: its ghosts fly
    field.Draw();
    back.Draw();
    title.Draw();
  }, kBackdrop);
  EXPECT_GT(selector.hideTimeLeft, 0.0f);
  // The slider's fill is lit left of 0.3 of the bar and dark right of it.
  float w, h;
  slider.GetSize(&w, &h);
  const float left = slider.x - w / 2;
  rig.ReadBack();
  EXPECT_GT(Level(left + 0.2f * w, slider.y), Level(left + 0.5f * w, slider.y) + 20);
  Check("states", Sampled(0, 0, 0.5f, 0.5f, 200, 150));
}

TEST_P(WidgetsGolden, ThePointersTrailAfterAScriptedMousePath) {
  ResetInputState();
  std::memset(KeyStateTable, 0, sizeof KeyStateTable);
  platform::sdl::ResetInputScript();
  widgetpanel::OpenInputDevices();
  MenuPointer pointer;
  pointer.SetPosition(0.2f, 0.7f);
  // A rising arc to the right, then still: the mouse entries played by the
  // sdl backend reach the pointer through the game's mouse read.
  const int steps[][2] = {{12, -6}, {14, -8}, {16, -9}, {16, -8}, {15, -5}, {14, -2}, {14, 1},
                          {13, 4},  {12, 6},  {10, 8},  {8, 8},   {6, 8},   {4, 7},   {2, 6}};
  LapTime = 1.0 / 30.0;
  int movedX = 0, movedY = 0;
  for (const auto& s : steps) {
    const int dx = s[0] * int(ScreenWidth) / 800, dy = s[1] * int(ScreenHeight) / 600;
    std::string error;
    ASSERT_TRUE(platform::sdl::LoadInputScript("t=0 mouse " + std::to_string(dx) + " " + std::to_string(dy), &error))
        << error;
    movedX += dx, movedY += dy;
    platform::Get().messages->Pump();
    DXDispatch(nullptr);
    Frame([&] { pointer.Draw(); });
  }
  EXPECT_EQ(MouseX, int(float(ScreenWidth - 1) * 0.2f) + movedX);
  EXPECT_EQ(MouseY, int(float(ScreenHeight - 1) * 0.7f) + movedY);
  // The ribbon runs behind the pointer: lit about the top of the arc
  // (0.3, 0.64 and the pointer's quarter on), dark far off it.
  rig.ReadBack();
  EXPECT_GT(BrightestIn(0.29f, 0.62f, 0.35f, 0.68f), 40);
  EXPECT_LT(BrightestIn(0.75f, 0.05f, 0.95f, 0.25f), 10);
  Check("trail", Sampled(0.15f, 0.45f, 0.4f, 0.4f, 160, 120));
  Zentrik::ReleaseDirectInput();
  ResetInputState();
  platform::sdl::ResetInputScript();
}

INSTANTIATE_TEST_SUITE_P(Sizes, WidgetsGolden, ::testing::Values(ScreenSize{800, 600}, ScreenSize{1024, 768}),
                         [](const auto& info) { return std::to_string(info.param.w); });

}  // namespace
