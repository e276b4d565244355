// Check boxes and sliders: toggling and its animation, click areas, the
// value range and steps, and what the slider draws at the ends.
#include "frontend/check_box.h"
#include "frontend/slider.h"

#include "frontend/tests/menu_widget_fixture.h"

namespace {

class CheckBoxSliderTest : public MenuWidgetTest {
 protected:
  void SetUp() override {
    MenuWidgetTest::SetUp();
    Shared("Mcase", 32, 32);
    Shared("Mcroix", 32, 32);
    Shared("fslide", 256, 16);
    Shared("islide", 64, 16);
    Shared("attislideD", 16, 32);
  }
};

TEST_F(CheckBoxSliderTest, CheckBoxTogglesWithItsCrossFadingAndIgnoresCallsWhileAnimating) {
  CheckBox box;
  box.Open(1);
  box.SetChecked(1);  // opening: ignored
  EXPECT_EQ(box.checked, 0);
  EXPECT_EQ(box.state, CheckBox::Opening);
  LapTime = 0.25;
  for (int i = 0; i < 4; ++i) box.Draw();
  EXPECT_EQ(box.state, CheckBox::Idle);
  EXPECT_EQ(box.fade, 1.0f);

  const size_t start = Draws().size();
  box.Click(0.5f + 0.0179f, 0.5f - 0.0179f);  // within half of 0.036
  EXPECT_EQ(box.checked, 1);
  EXPECT_EQ(box.state, CheckBox::Checking);
  LapTime = 0.1;
  box.Draw();  // box and cross; the cross fades in from 0
  ASSERT_EQ(Draws().size() - start, 2u);
  EXPECT_EQ(Draws()[start].vertices[0].diffuse >> 24, 255u);
  EXPECT_EQ(Draws()[start + 1].vertices[0].diffuse >> 24, 0u);
  // Drawn 0.045 wide whatever the picture's size: 36 pixels at 800.
  EXPECT_NEAR(Draws()[start].vertices[1].x - Draws()[start].vertices[0].x, 36.0f, 1e-3);
  box.Click(0.5f, 0.5f);  // still animating
  EXPECT_EQ(box.checked, 1);
  for (int i = 0; i < 5; ++i) box.Draw();
  EXPECT_EQ(box.state, CheckBox::Idle);
  box.Click(0.5f, 0.5f + 0.0181f);  // outside
  EXPECT_EQ(box.checked, 1);
  box.Click(0.5f, 0.5f);
  EXPECT_EQ(box.checked, 0);
  EXPECT_EQ(box.state, CheckBox::Unchecking);
}

TEST_F(CheckBoxSliderTest, SliderValueRangeStepsAndClicks) {
  Slider s;
  s.minimum = 0, s.maximum = 100;
  struct Case {
    float v, t;
  } cases[] = {{150, 1}, {-5, 0}, {25, 0.25f}, {100, 1}};
  for (const Case& c : cases) {
    s.SetValue(c.v);
    EXPECT_FLOAT_EQ(s.t, c.t) << c.v;
  }
  s.t = 0.01f;
  s.Decrease();
  EXPECT_EQ(s.t, 0.0f);
  s.t = 0.99f;
  s.Increase();
  EXPECT_EQ(s.t, 1.0f);
  s.minimum = s.maximum = 3;
  s.SetValue(3);
  EXPECT_EQ(s.t, 0.0f);

  s.SetPosition(0.3f, 0.5f);  // 0.2 wide: 0.3 to 0.5
  EXPECT_FLOAT_EQ(s.x, 0.4f);
  s.Click(0.45f, 0.51f);  // 0.01 below the bar, within half its width
  EXPECT_NEAR(s.t, 0.75f, 1e-5);
  s.Click(0.45f, 0.61f);
  EXPECT_NEAR(s.t, 0.75f, 1e-5);
  s.Click(0.29f, 0.5f);
  EXPECT_NEAR(s.t, 0.75f, 1e-5);
}

TEST_F(CheckBoxSliderTest, SliderDrawsBarFillAndKnob) {
  Slider s;
  s.SetPosition(0.3f, 0.5f);
  s.fade = 1;
  s.t = 0;
  s.Draw();
  ASSERT_EQ(Draws().size(), 3u);
  const auto& bar = Draws()[0];
  const auto& fill = Draws()[1];
  const auto& knob = Draws()[2];
  EXPECT_EQ(bar.renderStates[platform::RS_DESTBLEND], platform::BLEND_INVSRCALPHA);
  EXPECT_EQ(fill.renderStates[platform::RS_DESTBLEND], platform::BLEND_ONE);
  EXPECT_FLOAT_EQ(fill.vertices[0].x, fill.vertices[1].x);  // empty at t = 0
  EXPECT_EQ(fill.vertices[0].diffuse, 0xFFFFFFFFu);          // shade 256 packs as 255
  // The knob sits at 0.05 of the bar: 0.3 + 0.05 x 0.2 = 0.31.
  const float knobCentre = (knob.vertices[0].x + knob.vertices[1].x) / 2;
  EXPECT_NEAR(knobCentre, 0.31f * 800, 0.01);

  s.t = 0.3f;
  s.Draw();
  const auto& fill2 = Draws()[4];
  EXPECT_NEAR(fill2.vertices[1].x - fill2.vertices[0].x, 0.3f * 0.2f * 799, 0.01);
  EXPECT_EQ(fill2.vertices[0].diffuse, 0xFFFFD9D9u);  // (2 - 0.3) x 128 = 217
}

TEST_F(CheckBoxSliderTest, SliderSlidesInFromTheRight) {
  Slider s;
  s.SetPosition(0.3f, 0.5f);
  s.Open(0.5f);
  EXPECT_FLOAT_EQ(s.animatedX, 0.4f + 0.04f);
  LapTime = 0.25;
  s.Draw();
  s.Draw();
  EXPECT_NEAR(s.animatedX, 0.4f, 1e-6);
  EXPECT_NEAR(s.fade, 1.0f, 1e-6);
  s.Draw();
  EXPECT_EQ(s.state, Slider::Idle);
}

}  // namespace
