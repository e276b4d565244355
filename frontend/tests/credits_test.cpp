// The credits: the roll's content read from its GEN text, the roll's
// placement, speed and restart, the smeared copies near the edges, Escape
// during and after the fade-in, leaving for the main menu with and without
// the level reset, and an empty roll.
#include "frontend/credit_roll.h"
#include "frontend/credits.h"
#include "frontend/credits_content.h"
#include "frontend/menus.h"
#include "frontend/tests/open_menu_panel.h"
#include "frontend/menu_screen_quad.h"
#include "frontend/screen_grid_effect.h"

#include "frontend/tests/screen_frame_fixture.h"
#include "resources/gen_file.h"
#include "shell/debug_stream.h"
#include "shell/key_tables.h"
#include "shell/scheduler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

std::string DebugText() {
  DebugStream.flush();
  std::string all;
  for (const std::string& line : platform::fake::DebugWrites()) all += line;
  return all;
}

class CreditsTest : public ScreenFrameTest {
 protected:
  void TearDown() override {
    DestroyCredits();
    CreditsTask.Stop();
    MenuTask.Stop();
    DestroyMenus();
    std::memset(KeyStateTable, 0, sizeof KeyStateTable);
    ScreenFrameTest::TearDown();
  }
  // One credits frame `lap` seconds after the previous one.
  static void Frame(double lap) {
    platform::fake::SetAutoStep(0);
    platform::fake::AdvanceTime(lap);
    CreditsFrame(&CreditsTask);
  }
  static void HoldEscape(bool down) { KeyStateTable[KeyCodeTable[1] & 0xFF] = down ? 0x80 : 0; }
};

TEST_F(CreditsTest, TheRollIsReadInOrderFromItsFile) {
  const std::string text =
      "; a roll\r\nLINE_1 :\r\nKIND : PICTURE\r\nNAME : Logo\r\nFILE : logo.tga\r\nGAP : 0.0833333\r\n"
      "LINE_2 :\r\nKIND : CAPTION\r\nTEXT : Code\r\nGAP : 0.0133333\r\n"
      "LINE_3 :\r\nKIND : NAME\r\nTEXT : Someone\r\n"
      "LINE_4 :\r\nKIND : POEM\r\nTEXT : skipped\r\n"
      "LINE_5 :\r\nKIND : GAP\r\nGAP : 1.0\r\n";
  GenFile file;
  ASSERT_TRUE(file.LoadText(reinterpret_cast<const uint8_t*>(text.data()), text.size(), "Credits.GEN"));
  const std::vector<CreditLine> lines = ReadCreditLines(file);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].kind, CreditLineKind::Picture);
  EXPECT_EQ(lines[0].picture, "LOGO");
  EXPECT_EQ(lines[0].file, "LOGO.TGA");
  EXPECT_FLOAT_EQ(lines[0].gap, 0.0833333f);
  EXPECT_EQ(lines[1].kind, CreditLineKind::Caption);
  EXPECT_EQ(lines[1].text, "CODE");
  EXPECT_EQ(lines[2].kind, CreditLineKind::Name);
  EXPECT_FLOAT_EQ(lines[2].gap, 0.0f);
  EXPECT_EQ(lines[3].kind, CreditLineKind::Gap);

  // Appended: picture and gap, caption and gap, the name, the gap; a
  // caption 24 pixels high, a name line 34.
  CreditRoll roll;
  AppendCreditLines(roll, lines, fonts[4].get(), fonts[1].get());
  ASSERT_EQ(roll.elements.size(), 6u);
  EXPECT_NE(roll.FindPicture("LOGO"), nullptr);
  EXPECT_NE(roll.elements[0]->quad, nullptr);
  EXPECT_FLOAT_EQ(roll.elements[1]->height, 0.0833333f);
  EXPECT_NE(roll.elements[2]->text, nullptr);
  EXPECT_EQ(roll.elements[2]->text->box->lineHeight, 24);
  EXPECT_EQ(roll.elements[4]->text->box->lineHeight, 34);
  EXPECT_FLOAT_EQ(roll.elements[5]->height, 1.0f);
}

TEST_F(CreditsTest, TheRollCrossesTheScreenInItsTimeAndStartsAgain) {
  CreditRoll roll;
  roll.duration = 190.0f;
  roll.AddGap(0.2f);
  roll.AddGap(0.4f);
  roll.Start();
  EXPECT_FLOAT_EQ(roll.elements[0]->y, 1.1f);
  EXPECT_FLOAT_EQ(roll.elements[1]->y, 1.4f);
  EXPECT_FLOAT_EQ(roll.elements[0]->x, 0.3f);
  EXPECT_FLOAT_EQ(roll.elements[0]->velocityY, -1.6f / 190.0f);
  LapTime = 95.0;  // not clamped
  roll.Step();
  EXPECT_NEAR(roll.elements[1]->y, 1.4f - 0.8f, 1e-5);
  LapTime = 95.5;
  roll.Step();
  EXPECT_FLOAT_EQ(roll.elements[1]->y, 1.4f) << "started again from below";
  EXPECT_FLOAT_EQ(roll.countdown, 190.0f);
}

TEST_F(CreditsTest, ElementsNearTheEdgesAreDrawnSmeared) {
  struct Case {
    float y;
    int d;
  };
  for (const Case c : {Case{0.5f, 0}, Case{0.9f, 0}, Case{0.95f, 10}, Case{0.999f, 19}, Case{1.0f, 20},
                       Case{0.1f, 0}, Case{0.05f, 10}, Case{0.0f, 20}})
    EXPECT_EQ(CreditElement::SmearCount(c.y), c.d) << c.y;

  CreditRoll roll;
  roll.pictures = Picture("p", 80, 60);
  pictures.back().release();  // the roll owns it now
  pictures.pop_back();
  CreditElement* e = roll.AddPicture("p");
  for (const Case c : {Case{0.5f, 0}, Case{0.9525f, 10}, Case{0.9975f, 19}, Case{1.11f, -1}}) {
    e->x = 0.3f, e->y = c.y;
    platform::fake::ClearDisplayCalls();
    e->Draw();
    EXPECT_EQ(DrawCount(), c.d < 0 ? 0 : 1 + 2 * c.d) << c.y;
    if (c.d <= 0) continue;
    // The first copy at full width, the others widened by 1 + 0.1 d and
    // stepping out by 0.0025 to either side.
    const size_t at = Draws().size() - size_t(1 + 2 * c.d);
    const auto& first = Draws()[at].vertices;
    const auto& right = Draws()[at + 1].vertices;
    const auto& left = Draws()[at + 2].vertices;
    EXPECT_NEAR(first[1].x - first[0].x, 80.0f, 1e-3);
    EXPECT_NEAR(right[1].x - right[0].x, 80.0f * (1 + 0.1f * float(c.d)), 1e-2);
    EXPECT_NEAR((right[0].x + right[1].x) / 2 - (first[0].x + first[1].x) / 2, 0.0025f * 800, 1e-2);
    EXPECT_NEAR((left[0].x + left[1].x) / 2 - (first[0].x + first[1].x) / 2, -0.0025f * 800, 1e-2);
    EXPECT_EQ(right[0].diffuse >> 24, uint32_t(MenuFadeAlpha(1.0f / (1.3f * float(c.d) + 1.0f))));
  }
}

TEST_F(CreditsTest, EscapeLeavesOnlyAfterTheFadeInAndFadesOutToTheMainMenu) {
  struct Case {
    int argument, resetFlag;
  };
  // Without a viewport device nothing is drawn: the timers alone.
  Zentrik::D3DViewportObject = nullptr;
  for (const Case c : {Case{1, 1}, Case{0, 0}, Case{2, 0}}) {
    BuildMenuTree(2);
    StartCredits(c.argument);
    EXPECT_EQ(OpenMenuPanel(), "") << "the menus destroyed";
    ASSERT_NE(Credits, nullptr);
    EXPECT_EQ(Credits->resetFlag, c.resetFlag) << c.argument;
    EXPECT_TRUE(CreditsTask.active);
    HoldEscape(true);
    for (int i = 0; i < 19; ++i) Frame(0.1);
    EXPECT_EQ(Credits->leaving, 0) << "Escape is ignored for two seconds";
    Frame(0.1);
    Frame(0.1);
    EXPECT_EQ(Credits->leaving, 1);
    HoldEscape(false);
    int frames = 0;
    while (Credits && frames < 100) Frame(0.1), ++frames;
    EXPECT_NEAR(frames, 20, 1) << "two seconds of fading out";
    EXPECT_EQ(Credits, nullptr);
    EXPECT_FALSE(CreditsTask.active);
    EXPECT_EQ(OpenMenuPanel(), "main");
    EXPECT_TRUE(MenusRunning());
    MenuTask.Stop();
  }
}

TEST_F(CreditsTest, TheFadesDrawABlackQuadOverTheRoll) {
  StartCredits(0);
  ASSERT_NE(Credits, nullptr);
  platform::fake::ClearDisplayCalls();
  Frame(0.5);
  // The tunnel's two layers, then the fade-in's quad (the roll is still
  // below the screen).
  ASSERT_EQ(DrawCount(), 3);
  EXPECT_EQ(Draws().back().vertices[0].diffuse, 0xFF000000u) << "black at first";
  EXPECT_EQ(Draws()[Draws().size() - 3].vertices.size(), 45u * 32u * 6u);
  // Later the quad's fade is half the timer.
  const float timer = Credits->fadeInTimer;
  EXPECT_LT(timer, 1.6f);
  Frame(0.5);
  EXPECT_EQ(Draws().back().vertices[0].diffuse, PackMenuColour(MenuFadeAlpha(timer * 0.5f), 0, 0, 0));
}

TEST_F(CreditsTest, AMissingRollLeavesTheTunnelAlone) {
  StartCredits(1);
  ASSERT_NE(Credits, nullptr);
  EXPECT_TRUE(Credits->roll->elements.empty());
  EXPECT_NE(DebugText().find("Credits: no roll in DATAS/GENs/Credits.GEN"), std::string::npos);
  Frame(0.1);
  Frame(200.0);  // restarts an empty roll without harm
  EXPECT_FLOAT_EQ(Credits->roll->countdown, 190.0f);
}

TEST(ScreenGridEffect, TheTunnelsGridFollowsItsFormulas) {
  ScreenWidth = 800, ScreenHeight = 600;
  ScreenGridEffect grid(nullptr, nullptr);
  grid.Update(0.0, 1.0f);
  EXPECT_FLOAT_EQ(grid.scroll(), 0.08f);
  const auto& corner = grid.At(45, 32);
  EXPECT_FLOAT_EQ(corner.x, 799.0f);
  EXPECT_FLOAT_EQ(corner.y, 599.0f);
  // The column under the roll (x near 0.3) is dark; the brightness is at
  // most 255 x the band's factor and the same in all four values.
  for (int j = 0; j < ScreenGridEffect::kRows; ++j) {
    const auto& v = grid.At(14, j);
    EXPECT_LT(v.brightness[0], 255.0f * 0.01f) << j;
    EXPECT_EQ(v.brightness[0], v.brightness[3]);
  }
  for (int j = 0; j < ScreenGridEffect::kRows; ++j)
    for (int i = 0; i < ScreenGridEffect::kColumns; ++i) {
      const auto& v = grid.At(i, j);
      EXPECT_LE(v.brightness[0], 255.0f * 1.0001f);
      EXPECT_GE(v.wallU, 0.0f);
      EXPECT_LE(v.wallU, 1.0f);
      EXPECT_TRUE(std::isfinite(v.layerU) && std::isfinite(v.layerV));
    }
  // The scroll wraps back by 100 once above it.
  grid.Update(0.0, 1250.0f);
  EXPECT_NEAR(grid.scroll(), 0.08f, 1e-3);
}

}  // namespace
