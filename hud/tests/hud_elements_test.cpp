// The HUD's 2D elements, bitmap font, numbers and gauge on the fake device.
#include "hud/digit_number.h"
#include "hud/element_2d.h"
#include "hud/hud_fonts.h"
#include "hud/tests/hud_fixture.h"
#include "hud/vert_barre.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// An element that notes its name in a log when drawn.
struct Probe : Element2D {
  // The log is borrowed and must outlive the probe.
  Probe(std::string n, std::vector<std::string>* l) : Element2D(std::move(n)), log(l) {}
  const char* GetClassName() const override { return "Probe"; }
  void Draw() override {
    DrawChildren1();
    // Noted between the two child lists, so the log shows which children come before and after
    // their parent.
    log->push_back(name);
    DrawChildren2();
  }
  std::vector<std::string>* log;
};

using HudElements = HudTest;

TEST_F(HudElements, ChildrenAreInsertedAtTheHeadAndDrawnAroundTheirParent) {
  std::vector<std::string> log;
  Probe root("root", &log);
  root.AddChild(new Probe("a1", &log));
  root.AddChild(new Probe("b1", &log));
  root.AddChild2(new Probe("a2", &log));
  root.AddChild2(new Probe("b2", &log));
  root.Draw();
  // Within each list the newest child comes first; the first list is drawn before the parent, the
  // second after it.
  EXPECT_EQ(log, (std::vector<std::string>{"b1", "a1", "root", "b2", "a2"}));
  EXPECT_EQ(root.FindChild2("a2")->name, "a2");
  // Names are matched with their case.
  EXPECT_EQ(root.FindChild2("A2"), nullptr);
}

TEST_F(HudElements, SizesPositionsAndAlphaComeThroughTheParents) {
  std::vector<std::string> log;
  Probe parent("p", &log);
  parent.SetSize(0.5f, 0.4f);
  parent.SetPos(0.25f, 0.5f);
  parent.SetAlpha(0.5f);
  auto* child = new Probe("c", &log);  // base 0.25 x 0.25, scale 1
  parent.AddChild(child);              // keep size 0: it keeps its scale
  // The child's 0.25 is now a share of the parent: 0.25 * 0.5 wide and 0.25 * 0.4 high.
  EXPECT_FLOAT_EQ(child->GetAbsWidth(), 0.125f);
  EXPECT_FLOAT_EQ(child->GetAbsHeight(), 0.1f);
  auto* kept = new Probe("k", &log);
  Element2D::SetParent(kept, &parent, 1);  // keep size 1: the screen size stays
  // Here the scale is adapted instead: the element still covers 0.25 of the screen, which is half
  // the parent's width.
  EXPECT_FLOAT_EQ(kept->GetAbsWidth(), 0.25f);
  EXPECT_FLOAT_EQ(kept->GetAbsHeight(), 0.25f);
  delete kept;
  auto* grandchild = new Probe("g", &log);
  child->AddChild2(grandchild);
  child->SetAlpha(0.5f);
  grandchild->SetAlpha(0.8f);
  // Alpha multiplies down the whole chain: 0.5 * 0.5 * 0.8.
  EXPECT_FLOAT_EQ(grandchild->GetAbsAlpha(), 0.2f);
  child->SetPos(1.0f, 0.0f);  // the parent's top-right corner
  // A child's position is a fraction of the parent's rectangle, which runs from 0 to 0.5 across
  // and starts at 0.3 from the top.
  EXPECT_FLOAT_EQ(child->GetAbsCentreX(), 0.5f);
  EXPECT_FLOAT_EQ(child->GetAbsCentreY(), 0.3f);
  parent.moves[kMoveX].Start(0.25f, 0.75f, 0.5f);
  // The step is longer than the move, so the parent lands on 0.75. Its right edge, and with it the
  // child's centre, is then at 1.0.
  parent.Update(1.0f);
  EXPECT_FLOAT_EQ(child->GetAbsCentreX(), 1.0f);
}

// The value follows 1 - (1 - t)^3, with t the share of the duration passed: 0.06 of 0.2 seconds is
// t = 0.3 and gives 0.657.
TEST_F(HudElements, TimedMovesEaseOutAndFinish) {
  struct Case {
    float duration, dt;
    int steps;
    float value;
    int active;
  };
  const Case cases[] = {
      {0.2f, 0.06f, 1, 1.0f - 0.7f * 0.7f * 0.7f, 1},  // about 0.66
      {0.2f, 0.1f, 2, 1.0f, 1},                          // time left exactly 0: the target, still active
      {0.2f, 0.1f, 3, 1.0f, 0},                          // finished on the next update
      {0.2f, 0.3f, 1, 1.0f, 0},                          // overshoot
      {0.0f, 0.0f, 1, 1.0f, 0},                          // no duration in a frame of no time: the target
  };
  for (const Case& c : cases) {
    std::vector<std::string> log;
    Probe e("e", &log);
    e.moves[kMoveAlpha].Start(0.0f, 1.0f, c.duration);
    for (int i = 0; i < c.steps; ++i) e.Update(c.dt);
    EXPECT_NEAR(e.alpha, c.value, 1e-5f) << c.duration << " " << c.dt << " " << c.steps;
    // Catches a division by the zero duration of the last case.
    EXPECT_TRUE(std::isfinite(e.alpha));
    // Reaching the target and ending the move are separate: with exactly no time left the move
    // stays active until one more update.
    EXPECT_EQ(e.moves[kMoveAlpha].active, c.active) << c.steps;
  }
}

TEST_F(HudElements, AnUntexturedBitmapIsAFreelyColouredQuadOfTheWholeScreen) {
  Bitmap2D b("", "", "", 0xA000);
  // Without a picture there is no pixel size to start from, so the base size is the full screen.
  EXPECT_FLOAT_EQ(b.baseWidth, 1.0f);
  EXPECT_FLOAT_EQ(b.baseHeight, 1.0f);
  b.quad.colour = Vec4{1.0f, 0.0f, 0.0f, 1.0f};
  b.SetAlpha(0.5f);
  b.Draw();
  ASSERT_EQ(DrawCount(), 1);
  ASSERT_EQ(Draws().size(), 1u);
  // Below the visibility limit the quad is skipped altogether, not drawn faintly.
  b.SetAlpha(0.0001f);  // too faint: nothing of its own
  // The call log accumulates, so without this the first draw would still be counted.
  platform::fake::ClearDisplayCalls();
  b.Draw();
  EXPECT_EQ(DrawCount(), 0);
}

TEST_F(HudElements, PicturesTakeTheirReferenceSizeAndTileWithBit8) {
  // The picture must be registered before the bitmap is built, because the base size is taken from
  // its pixels.
  Picture(kHudInterfaceDirectory, "tile.tga", 32, 16);
  Bitmap2D tiled("t", kHudInterfaceDirectory, "tile.tga", 0xA008);
  // Sizes refer to an 800 x 600 screen: 32 / 800 = 0.04, and 16 pixels count 1 / 600 each.
  EXPECT_FLOAT_EQ(tiled.baseWidth, 0.04f);
  EXPECT_FLOAT_EQ(tiled.baseHeight, 16 * 0.0016666667f);
  tiled.SetSize(0.12f, 16 * 0.0016666667f * 2.5f);
  tiled.Draw();
  // Three picture widths and two and a half heights fit into the new size, and the far corner's
  // texture coordinates count those repeats.
  EXPECT_NEAR(tiled.quad.vertices[2].uv0.x, 3.0f, 1e-5f);
  EXPECT_NEAR(tiled.quad.vertices[2].uv0.y, 2.5f, 1e-5f);
  Bitmap2D plain("p", kHudInterfaceDirectory, "tile.tga", 0xA010);
  plain.SetSize(0.12f, 0.1f);
  plain.Draw();
  // Without the 8 bit the picture is stretched once over the quad, however wide it is.
  EXPECT_FLOAT_EQ(plain.quad.vertices[2].uv0.x, 1.0f);
}

// The glyphs a number shows, read back from its quads ('.' = hidden).
std::string Shown(const DigitNumber& n) {
  std::string s;
  // The font's ten glyphs share the texture width equally, so the left coordinate times ten is the
  // digit: a 7 starts at 112 of 160 pixels, 0.7. Rounding absorbs float error.
  for (const DigitNumber::Digit& d : n.digits)
    s += d.relWidth == 0.0f ? '.' : char('0' + int(std::lround(d.quad.vertices[0].uv0.x * 10.0f)));
  return s;
}

TEST_F(HudElements, NumbersShowTheirDigitsRightAligned) {
  struct Case {
    int digits, mode, value;
    const char* shown;
  };
  // Mode 0 hides leading zeros but still shows a lone 0, and mode 1 fills them in. A value that
  // does not fit, negative ones included, shows as all nines.
  const Case cases[] = {
      {3, 0, 7, "..7"}, {3, 1, 7, "007"}, {3, 0, 0, "..0"},     {3, 1, 0, "000"},
      {3, 0, 1234, "999"}, {3, 0, -5, "999"}, {2, 1, 5, "05"}, {3, 0, 150, "150"},
  };
  for (const Case& c : cases) {
    DigitNumber n("n", "LifeNumber", c.digits, 0x8000, c.mode);
    n.SetValue(c.value);
    n.Draw();
    EXPECT_EQ(Shown(n), c.shown) << c.value << " mode " << c.mode;
  }
  // Right-aligned: the last digit ends on the element's right edge.
  DigitNumber n("n", "LifeNumber", 3, 0x8000, 0);
  // Three glyphs of 16 pixels at 1 / 800 each: 0.06 of the screen.
  EXPECT_FLOAT_EQ(n.baseWidth, 3 * 16 * 0.00125f);
  EXPECT_FLOAT_EQ(n.baseHeight, 24 * 0.0016666667f);
  n.SetValue(7);
  n.Draw();
  EXPECT_FLOAT_EQ(n.digits.back().quad.vertices[1].projected.x, n.GetAbsLeft() + n.GetAbsWidth());
  EXPECT_FLOAT_EQ(n.digits.back().quad.vertices[0].projected.x, n.GetAbsLeft() + n.GetAbsWidth() - 16 * 0.00125f);
}

TEST_F(HudElements, FontsReadTheirLettersUntilTheFirstMissingSection) {
  // LETTER_2 is left out on purpose: reading stops there, so LETTER_3 must not be found although
  // it is in the file.
  WriteGen("Short.Gen", "MAP : DIGITS.TGA\nLETTER_0 :\nChar : 1\nLETTER_1 :\nChar : 2\nXpos : 16\n"
                        "LETTER_3 :\nChar : 4\n");
  fonts.Add("Short", "Short.Gen");
  HudFont* f = fonts.Find("Short");
  ASSERT_NE(f, nullptr);
  // The fixture's "LifeNumber" is the other font.
  EXPECT_EQ(fonts.count, 2);
  EXPECT_EQ(f->LetterCount(), 2);
  // The width comes from the DIGITS.TGA picture the fixture registers, not from the GEN text.
  EXPECT_EQ(f->textureWidth, 160);
  float w, h;
  // Letters are looked up by their Char value, not by their section number: '2' is in LETTER_1.
  EXPECT_EQ(f->GetLetterSize('2', &w, &h), 1);
  EXPECT_FLOAT_EQ(w, 32 * 0.00125f);  // DeltaX defaults to 32
  // '4' belongs to the section after the gap; an unknown letter returns 0 and also sets the sizes
  // to 0.
  EXPECT_EQ(f->GetLetterSize('4', &w, &h), 0);
  EXPECT_EQ(w, 0.0f);
  fonts.Add("Missing", "NoSuchFile.Gen");
  // A font whose file is missing is still listed, with no letters.
  EXPECT_EQ(fonts.Find("Missing")->LetterCount(), 0);
  EXPECT_EQ(fonts.Find("missing"), nullptr);
  // A number naming a font that does not exist is not built.
  EXPECT_EQ(DigitNumber::Make("n", "NoFont", 3, 0, 0), nullptr);
}

TEST_F(HudElements, TheGaugeClampsAndEasesIn) {
  struct Case {
    float told;
    float shown;
  };
  // Values beyond the range of 0 to 100 stop at its ends.
  const Case cases[] = {{150, 1.0f}, {-3, 0.0f}, {50, 0.5f}, {100, 1.0f}};
  for (const Case& c : cases) {
    VertBarre g("g", kHudInterfaceDirectory, "frame.tga", 0x8000, "fill.tga", 0x8000, 100, 0);
    // Starting from the opposite end guarantees a real movement, and the full second that follows
    // finishes it.
    g.SetValue(c.shown == 1.0f ? 0.0f : 100.0f);  // start away from the target
    g.Update(1.0f);
    g.SetValue(c.told);
    g.Update(0.25f);  // half way: t^3 = 1/8 of the way
    // The animation takes half a second and starts slowly: going from 100 to 50, the gauge still
    // shows 93.75 at half time.
    EXPECT_NEAR(g.displayed, g.start + 0.125f * (g.target - g.start), 1e-3f) << c.told;
    // Together 0.55 seconds, past the end, so the gauge must rest exactly on its target.
    g.Update(0.3f);
    EXPECT_FLOAT_EQ(g.FillFraction(), c.shown) << c.told;
    EXPECT_EQ(g.animating, 0);
  }
  VertBarre g("g", kHudInterfaceDirectory, "frame.tga", 0x8000, "fill.tga", 0x8000, 100, 0);
  g.SetValue(40);
  g.Update(0.1f);
  const float left = g.timeLeft;
  g.SetValue(40);  // the same value: no new animation
  // Telling the gauge the same value each frame must not restart the animation, or it would never
  // arrive.
  EXPECT_FLOAT_EQ(g.timeLeft, left);
  // Drawing places the fill, so the edges can be compared only after it.
  g.Draw();
  // The fill stands on the frame's bottom edge.
  EXPECT_FLOAT_EQ(g.fill->GetLocalTop() + g.fill->GetLocalHeight(), g.GetLocalTop() + g.GetLocalHeight());
  // A gauge without a range: full at its maximum, empty below.
  VertBarre flat("f", kHudInterfaceDirectory, "frame.tga", 0x8000, "fill.tga", 0x8000, 10, 10);
  flat.displayed = 10;
  EXPECT_FLOAT_EQ(flat.FillFraction(), 1.0f);
  flat.displayed = 9;
  EXPECT_FLOAT_EQ(flat.FillFraction(), 0.0f);
  flat.displayed = 10;
  flat.Draw();
  // With equal limits the fraction would be 0 / 0; the fill's scale must stay a finite number.
  EXPECT_TRUE(std::isfinite(flat.fill->scaleY));
}

TEST_F(HudElements, APairStacksItsPartsAndAGlowSignPulses) {
  Picture(kHudInterfaceDirectory, "up.tga", 40, 20);
  Picture(kHudInterfaceDirectory, "down.tga", 80, 40);
  Element2DPairVert pair("pair", new Bitmap2D("u", kHudInterfaceDirectory, "up.tga", 0xA010),
                         new Bitmap2D("d", kHudInterfaceDirectory, "down.tga", 0xA010));
  // The pair is as wide as its wider part, 80 / 800, and as high as both together, 20 + 40 pixels.
  EXPECT_FLOAT_EQ(pair.baseWidth, 0.1f);
  EXPECT_FLOAT_EQ(pair.baseHeight, 60 * 0.0016666667f);
  pair.SetPos(0.5f, 0.5f);
  // The first part sits on the pair's top edge and the second on its bottom edge, so together they
  // fill the height.
  EXPECT_NEAR(pair.first->GetAbsTop(), pair.GetAbsTop(), 1e-6f);
  EXPECT_NEAR(pair.second->GetAbsTop() + pair.second->GetAbsHeight(), pair.GetAbsTop() + pair.GetAbsHeight(), 1e-6f);
  // The narrower part keeps its own width of 40 / 800 and is not stretched to the pair's.
  EXPECT_NEAR(pair.first->GetAbsWidth(), 0.05f, 1e-6f);
  GlowSign sign("s", kHudInterfaceDirectory, "up.tga", 0xA000, "glow", "down.tga");
  sign.Update(0.5f);
  // The glow's alpha is |cos(3.14 * seconds)|, so it peaks about once a second and is almost 0 at
  // this half second.
  EXPECT_NEAR(sign.glow->alpha, std::fabs(std::cos(0.5f * 3.14f)), 1e-6f);
  // The glow picture has twice the sign's pixel size but is fitted to the sign.
  EXPECT_FLOAT_EQ(sign.glow->GetAbsWidth(), sign.GetAbsWidth());
}

}  // namespace
