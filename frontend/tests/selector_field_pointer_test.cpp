// Value selectors and picture boxes, text fields and the menu pointer:
// the change cooldown and index wrap, masked and unmasked entry with its
// limits, the editing glow, the pointer's mouse position, direction and
// ribbon.
#include "frontend/menu_pointer.h"
#include "frontend/option_list.h"
#include "frontend/picture_box.h"
#include "frontend/text_field.h"
#include "frontend/value_selector.h"

#include "frontend/tests/menu_widget_fixture.h"
#include "shell/input/input_dispatch.h"

#include <cmath>
#include <numbers>

namespace {

using SelectorFieldPointerTest = MenuWidgetTest;

// No clock is set in this test: the selector's time moves on by LapTime in each Draw. Two Draws of
// 0.15 s therefore reach the 0.3 s after which a further change counts.
TEST_F(SelectorFieldPointerTest, ValueSelectorChangesOncePerCooldownAndWraps) {
  OptionList list("itemReso", 3);
  for (const char* v : {"640", "800", "1024"}) list.AddValue(v);
  ValueSelector s;
  s.SetList(&list);
  s.SetPosition(0.3f, 0.5f);
  s.Next();
  s.Next();  // within 0.3 s: ignored
  EXPECT_EQ(s.ReportedIndex(), 1);
  EXPECT_FLOAT_EQ(s.width, list.values[1].width);
  // The ghost points at the material held by the list, not at a copy, so the list has to outlive
  // its selectors.
  EXPECT_EQ(s.ghosts[0]->material, &list.values[1].material);
  // The value stays hidden for 0.4 s, longer than the 0.3 s cooldown, so the next change can be
  // taken while the ghosts still fly.
  EXPECT_FLOAT_EQ(s.hideTimeLeft, 0.4f);
  LapTime = 0.15;
  // While the change runs only the ghosts show, in orange.
  const size_t start = Draws().size();
  s.Draw();
  ASSERT_EQ(Draws().size() - start, size_t(ValueSelector::kGhostCount));
  // The mask drops the alpha byte, leaving only the colour to compare.
  EXPECT_EQ(Draws()[start].vertices[0].diffuse & 0xFFFFFF, 0xFF4C00u);
  EXPECT_EQ(Draws()[start].renderStates[platform::RS_DESTBLEND], platform::BLEND_ONE);
  s.Next();  // 0.15 s: still ignored
  EXPECT_EQ(s.ReportedIndex(), 1);
  s.Draw();
  s.Next();  // 0.3 s
  EXPECT_EQ(s.ReportedIndex(), 2);

  // A fresh selector has no cooldown running, so its first step acts at once.
  ValueSelector back;
  back.SetList(&list);
  back.Previous();  // from 0 to the third value
  EXPECT_EQ(back.ReportedIndex(), 2);
  EXPECT_EQ(back.ghosts[0]->material, &list.values[2].material);

  ValueSelector far;
  far.SetList(&list);
  // An index past the end must still land on a real value: 5 reports 2 in a list numbered 0 to 2,
  // and the width follows that value.
  far.SetIndex(5);
  EXPECT_EQ(far.ReportedIndex(), 2);
  EXPECT_FLOAT_EQ(far.width, list.values[2].width);
  // Settled: the shadow (darkening) and the value itself.
  far.hideTimeLeft = 0;
  const size_t settled = Draws().size();
  far.Draw();
  ASSERT_EQ(Draws().size() - settled, 2u);
  EXPECT_EQ(Draws()[settled].renderStates[platform::RS_DESTBLEND], platform::BLEND_INVSRCCOLOR);
  // The shadow lies right of the value by 0.00625 of the screen: 0.00625 * 799 is about 5 pixels
  // at a width of 800.
  EXPECT_NEAR(Draws()[settled].vertices[0].x - Draws()[settled + 1].vertices[0].x, 0.00625f * 799, 1e-3);
}

TEST_F(SelectorFieldPointerTest, PictureBoxLevelAndOpening) {
  PictureBox box;
  box.SetPicture(Picture("icon", 32, 32));
  box.SetPosition(0.9f, 0.5f);
  // A 32-pixel picture is 0.04 of an 800-pixel screen. Drawn at 0.8 of that and shifted left by
  // half, it starts at 0.9 - 0.016 = 0.884.
  EXPECT_FLOAT_EQ(box.x, 0.9f - 0.04f * 0.8f / 2);
  box.intensity = 2;
  box.Draw();
  ASSERT_EQ(Draws().size(), 1u);
  EXPECT_EQ(Draws()[0].vertices[0].diffuse, 0xFFFFFFFFu);  // above 255: fully opaque
  box.intensity = 1;
  box.Open(1);
  // Draw paints the level reached so far and adds the lap afterwards: the first draw has alpha 0,
  // the second 0.25 * 255 = 63.75, cut to 63.
  LapTime = 0.25;
  box.Draw();
  EXPECT_EQ(Draws()[1].vertices[0].diffuse >> 24, 0u);
  box.Draw();
  EXPECT_EQ(Draws()[2].vertices[0].diffuse >> 24, 63u);
}

TEST_F(SelectorFieldPointerTest, MaskedAndPlainEntryKeepTheirLimits) {
  TextField masked("", true);
  // An empty masked field displays blanks, not an empty string, so only realText tells whether
  // something was entered.
  EXPECT_EQ(masked.displayText, "        ");
  masked.AddChar('a');  // not editing
  EXPECT_EQ(masked.realText, "");
  masked.editing = 1;
  // Nine characters go in and the ninth is dropped, as a masked field holds eight.
  for (char c : std::string("abcdefghi")) masked.AddChar(c);
  EXPECT_EQ(masked.realText, "abcdefgh");
  EXPECT_EQ(masked.displayText, "********");
  for (int i = 0; i < 7; ++i) masked.Backspace();
  EXPECT_EQ(masked.displayText, "*");
  EXPECT_NE(masked.shown.box, nullptr);
  masked.Backspace();
  EXPECT_EQ(masked.displayText, "        ");
  // The text box exists only while there is text. The blanks in displayText get none, so Draw has
  // to cope with a null box.
  EXPECT_EQ(masked.shown.box, nullptr);
  masked.Backspace();  // empty: nothing
  masked.Draw();       // no text box: nothing of the text, no crash
  masked.SetText("secretpassword");
  EXPECT_EQ(masked.realText, "secretpa");
  EXPECT_EQ(masked.displayText, "********");
  masked.Reset();
  EXPECT_EQ(masked.realText, "");
  EXPECT_EQ(masked.displayText, "        ");

  TextField plain("Enter", false);
  plain.editing = 1;
  // A plain field holds twelve characters, and SetText cuts to that limit just as AddChar refuses
  // to pass it.
  plain.SetText("abcdefghijklmnop");
  EXPECT_EQ(plain.displayText, "abcdefghijkl");
  plain.AddChar('z');
  EXPECT_EQ(plain.displayText.size(), 12u);
  plain.SetText("x");
  plain.Backspace();
  EXPECT_EQ(plain.displayText, "");
  EXPECT_EQ(plain.shown.box, nullptr);
  const size_t start = Draws().size();
  plain.Draw();
  EXPECT_EQ(Draws().size(), start);  // nothing drawn
}

TEST_F(SelectorFieldPointerTest, EditingGlowsInTwoThirdsOfASecondAndPulses) {
  TextField field("Shift", false);
  field.editing = 1;
  LapTime = 1.0 / 30.0;
  int frames = 0;
  // The bound of 100 frames ends the loop should the glow never reach 1.
  while (field.glow < 1.0f && frames < 100) {
    field.Draw();
    ++frames;
  }
  EXPECT_NEAR(frames, 20, 1);  // 0.67 s of frames
  auto glowAt = [&](double t, int corner) {
    platform::fake::SetTime(t);
    // The glow is the first thing the field draws, so its vertices are in the entry at start.
    const size_t start = Draws().size();
    field.Draw();
    return Draws()[start].vertices[corner].diffuse;
  };
  auto pulse = [](double t) { return int(std::fabs(std::sin(4.0 * t)) * 120.0); };
  // At time 0 the pulse is 0, which leaves the base colours; the two corners differ only in the
  // last component.
  EXPECT_EQ(glowAt(0.0, 0), PackMenuColour(128, 55, 155, 25));
  EXPECT_EQ(glowAt(0.0, 1), PackMenuColour(128, 55, 155, 105));
  // 4 * pi/8 is pi/2, where the sine is 1 and the pulse about 120. The check for 119 allows for
  // the cut to int.
  const double top = std::numbers::pi / 8;  // |sin| at its top
  const int p = pulse(top);
  EXPECT_GE(p, 119);
  EXPECT_EQ(glowAt(top, 0), PackMenuColour(128, p + 55, 155, p + 25));
  // The sine of 4t has a period of pi/2, and taking its absolute value halves that.
  EXPECT_EQ(glowAt(top + std::numbers::pi / 4, 0), glowAt(top, 0));  // a period of pi/4
  field.editing = 0;
  // The glow fades about as fast as it rose and must stop at exactly 0.
  for (int i = 0; i < 20; ++i) field.Draw();
  EXPECT_EQ(field.glow, 0.0f);
}

TEST_F(SelectorFieldPointerTest, PointerFollowsTheMouse) {
  Shared("Mmouse", 32, 32);
  Shared("MEclat", 32, 32);
  Shared("bando", 64, 64);
  MenuPointer pointer;
  pointer.SetPosition(0.5f, 0.5f);
  // The pixel is the fraction of the last pixel index, cut to int: 799 * 0.5 gives 399 and 599 *
  // 0.5 gives 299.
  EXPECT_EQ(MouseX, 399);
  EXPECT_EQ(MouseY, 299);
  MouseDeltaX = MouseDeltaY = 1;
  pointer.UpdateFromMouse();
  EXPECT_EQ(pointer.directionX, 1.0f);  // the whole length of (1, 1) is 1
  EXPECT_EQ(pointer.directionY, 1.0f);
  // The length of (3, 4) is 5, so the direction is 3/5 across.
  MouseDeltaX = 3, MouseDeltaY = 4;
  pointer.UpdateFromMouse();
  EXPECT_FLOAT_EQ(pointer.directionX, 0.6f);
  // No movement has length 0; the direction must become 0 rather than come from a division by it.
  MouseDeltaX = MouseDeltaY = 0;
  pointer.UpdateFromMouse();
  EXPECT_EQ(pointer.directionX, 0.0f);

  MouseButtonState = 0x2;
  MouseWheelDelta = 16;
  EXPECT_EQ(pointer.LeftButton(), 0);
  EXPECT_EQ(pointer.RightButton(), 1);
  EXPECT_EQ(pointer.WheelForward(), 1);
  EXPECT_EQ(pointer.WheelBack(), 0);
  // A small backward turn is not enough: -15 does not yet count as a step.
  MouseWheelDelta = -15;
  EXPECT_EQ(pointer.WheelBack(), 0);
  // The mouse state is global, so it is cleared for the tests that follow.
  MouseButtonState = 0;
  MouseWheelDelta = 0;
}

TEST_F(SelectorFieldPointerTest, RibbonIsOneDrawAndDiesAwayWithoutMovement) {
  Shared("Mmouse", 32, 32);
  Shared("MEclat", 32, 32);
  Shared("bando", 64, 64);
  MenuPointer pointer;
  pointer.SetPosition(0.2f, 0.2f);
  LapTime = 1.0 / 30.0;
  for (int i = 0; i < 20; ++i) {
    MouseX += 10, MouseDeltaX = 10, MouseDeltaY = 0;
    pointer.Draw();
  }
  // The ribbon (one draw of many quads), then the pointer picture.
  const auto& ribbon = Draws()[Draws().size() - 2];
  EXPECT_EQ(ribbon.renderStates[platform::RS_DESTBLEND], platform::BLEND_ONE);
  // Each quad takes six vertices, so the ribbon must have more than 50 quads and at most
  // kRibbonSteps.
  EXPECT_GT(ribbon.vertices.size(), 6u * 50);
  EXPECT_LE(ribbon.vertices.size(), 6u * MenuPointer::kRibbonSteps);
  const auto& picture = Draws().back();
  EXPECT_NEAR(picture.vertices[0].x, float(MouseX), 1e-3);
  MouseDeltaX = 0;
  // 16 frames of 1/30 s are 0.53 s, time for the points laid during the movement to leave the
  // ribbon.
  for (int i = 0; i < 16; ++i) pointer.Draw();  // over half a second still
  const size_t start = Draws().size();
  pointer.Draw();
  // New points have no width: what is left of the ribbon has no area.
  ASSERT_EQ(Draws().size() - start, 2u);
  const std::vector<platform::TLVertex>& v = Draws()[start].vertices;
  // Each term is the cross product of two triangle edges, twice the triangle's area. Absolute
  // values keep triangles of opposite winding from cancelling out.
  double area = 0;
  for (size_t i = 0; i + 2 < v.size(); i += 3)
    area += std::fabs((v[i + 1].x - v[i].x) * (v[i + 2].y - v[i].y) - (v[i + 2].x - v[i].x) * (v[i + 1].y - v[i].y));
  EXPECT_LT(area, 1e-3);
  MouseDeltaX = MouseDeltaY = 0;
}

}  // namespace
