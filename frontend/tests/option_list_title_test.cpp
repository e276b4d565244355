// Option lists, the back button and panel titles: indices modulo the
// capacity, sizes of the values, the back button's hit test and pulse, the
// title band's scrolling and what a title draws.
#include "frontend/back_button.h"
#include "frontend/option_list.h"
#include "frontend/title_label.h"

#include "frontend/tests/menu_widget_fixture.h"

#include <cmath>
#include <numbers>

namespace {

using OptionListTitleTest = MenuWidgetTest;

TEST_F(OptionListTitleTest, OptionListWrapsItsIndexAndMeasuresItsValues) {
  OptionList list("itemQ", 3);
  for (const char* v : {"Low", "Medium", "High", "Extra"}) list.AddValue(v);
  EXPECT_EQ(list.filled, 3);  // the fourth does not fit
  struct Case {
    int index, value;
  } cases[] = {{0, 0}, {4, 1}, {5, 2}, {-1, 2}, {-3, 0}, {300, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(list.GetValueText(c.index), &list.values[size_t(c.value)]) << c.index;
    EXPECT_EQ(list.GetValueMaterial(c.index)->texture, list.GetValueTexture(c.index)) << c.index;
  }
  float w, h;
  list.GetMaxSize(&w, &h);
  EXPECT_EQ(w, list.values[1].width);  // "Medium" is the widest
  EXPECT_GT(w, list.values[0].width);
  EXPECT_GT(h, 0.0f);
  const MenuText& medium = list.values[1];
  EXPECT_GT(medium.uRight, medium.uLeft);
  EXPECT_LE(medium.uRight, 1.0f);

  OptionList empty("none", 0);
  empty.AddValue("x");
  EXPECT_EQ(empty.GetValueText(1), nullptr);
  EXPECT_EQ(empty.GetValueTexture(1), nullptr);
}

TEST_F(OptionListTitleTest, BackButtonHitTestAndPulse) {
  Shared("Mback", 80, 30);
  Shared("Mback", 80, 30);
  BackButton b;
  b.x = 0.5f, b.y = 0.9f;
  EXPECT_EQ(b.Contains(0.5f, 0.9f), 1);
  EXPECT_EQ(b.Contains(0.45f, 0.9f), 0);  // on the edge: 0.5 - 0.05
  EXPECT_EQ(b.Contains(0.4501f, 0.9f), 1);

  b.Draw();
  EXPECT_EQ(Draws().size(), 1u);  // not hovered: the button alone
  b.hovered = 1;
  auto highlightAlpha = [&](double t) {
    platform::fake::SetTime(t);
    b.Draw();
    return Draws().back().vertices[0].diffuse >> 24;
  };
  const double t0 = 0.3;
  const uint32_t a0 = highlightAlpha(t0);
  EXPECT_EQ(Draws().size(), 3u);
  EXPECT_NEAR(double(highlightAlpha(t0 + std::numbers::pi)), double(a0), 1.0);
  EXPECT_NE(highlightAlpha(t0 + std::numbers::pi / 4), a0);

  b.Open(1);
  LapTime = 0.5;
  b.Draw();
  EXPECT_FLOAT_EQ(b.fade, 0.5f);
  b.Draw();
  b.Draw();
  EXPECT_EQ(b.fade, 1.0f);
}

TEST_F(OptionListTitleTest, TitleBandScrollsOneWidthInTenSeconds) {
  Shared("bando", 64, 64);
  TitleLabel title("Options", false);
  title.SetPosition(0.5f, 0.2f);
  title.Reset();
  TitleBandScroll = 0;
  LapTime = 0.1;
  for (int i = 0; i < 100; ++i) title.Draw();
  EXPECT_NEAR(TitleBandScroll, 1.0f, 1e-4);
  const size_t start = Draws().size();
  title.Draw();
  ASSERT_EQ(Draws().size() - start, 4u);  // three band quads and the text
  const auto& left = Draws()[start];
  EXPECT_EQ(left.renderStates[platform::RS_SRCBLEND], platform::BLEND_ZERO);
  EXPECT_EQ(left.renderStates[platform::RS_DESTBLEND], platform::BLEND_INVSRCCOLOR);
  EXPECT_NEAR(left.vertices[0].u0, 1.01f, 1e-4);  // s once this frame's step is in
  EXPECT_EQ(left.vertices[0].diffuse, 0xFF000000u);
  EXPECT_EQ(left.vertices[1].diffuse, 0xFFFFFFFFu);
  EXPECT_FLOAT_EQ(Draws()[start + 2].vertices[1].x, 799.0f);
  // The band is 0.7 of the title's half height either side of its line.
  float w, h;
  title.GetSize(&w, &h);
  EXPECT_NEAR(left.vertices[2].y - left.vertices[0].y, 2 * 0.7f * 599 * h / 2, 0.01);
  EXPECT_EQ(Draws()[start + 3].vertices[0].diffuse, 0xFFFFFFFFu);  // the text at full level

  TitleBandScroll = 999.99f;
  LapTime = 0.5;
  title.Draw();
  EXPECT_NEAR(TitleBandScroll, 0.04f, 1e-3);
}

TEST_F(OptionListTitleTest, TitleOpensWithItsFadeAndIgnoresASecondClose) {
  Shared("bando", 64, 64);
  Shared("Title", 256, 64);
  TitleLabel picture("", true);
  EXPECT_FLOAT_EQ(picture.width, 0.32f);
  EXPECT_FLOAT_EQ(picture.height, 64.0f / 600 * 0.8f);
  picture.SetPosition(0.5f, 0.1f);
  picture.Open(1);
  LapTime = 0.25;
  picture.Draw();
  EXPECT_FLOAT_EQ(picture.fade, 0.25f);
  for (int i = 0; i < 4; ++i) picture.Draw();
  EXPECT_EQ(picture.state, TitleLabel::Idle);
  picture.Close(1);
  picture.Draw();
  picture.fade = 0.5f;
  picture.Close(2);  // ignored while closing
  EXPECT_EQ(picture.fadeRate, -1.0f);
  EXPECT_EQ(picture.fade, 0.5f);
}

}  // namespace
