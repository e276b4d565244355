// The menu page: its pictures, forty sprite quads and four quarters per
// frame, the overlay fading in on open and out on close, the sprites'
// re-entry at their bounds.
#include "frontend/menu_page.h"

#include "frontend/tests/menu_widget_fixture.h"

namespace {

using MenuPageTest = MenuWidgetTest;

// The overlay is the one draw of the frame without texture coordinates
// written and with the overlay's depth: the last draw when present.
uint32_t OverlayAlpha(const std::vector<platform::fake::DrawRecord>& draws, size_t frameStart) {
  if (draws.size() - frameStart != 45) return 0x100;  // no overlay drawn
  return draws.back().vertices[0].diffuse >> 24;
}

TEST_F(MenuPageTest, PicturesQuartersAndSprites) {
  MenuPage page;
  for (const char* name : {"FondBG", "FondBD", "FondHG", "FondHD", "Passage1", "Passage2"})
    EXPECT_NE(page.FindElement(name), nullptr) << name;
  EXPECT_EQ(page.FindElement("fondbg"), nullptr);
  EXPECT_EQ(page.FindElement("Passage1")->fileName, "Passage.tga");
  EXPECT_EQ(page.FindElement("Passage2")->fileName, "Passage1.tga");
  EXPECT_EQ(page.quarters[0]->x, 0.25f);
  EXPECT_EQ(page.quarters[0]->y, 0.75f);
  EXPECT_EQ(page.quarters[3]->y, 0.25f);
  EXPECT_EQ(page.quarters[1]->scaleX, 1.5686275f);
  EXPECT_EQ(page.sprites[0]->material, &page.FindElement("Passage1")->material);
  EXPECT_EQ(page.sprites[1]->material, &page.FindElement("Passage2")->material);
  for (const MenuQuad* s : page.sprites) {
    EXPECT_GE(s->scaleX, 0.5f);
    EXPECT_LE(s->scaleX, 2.0f);
    EXPECT_EQ(s->scaleX, s->scaleY);
  }
}

TEST_F(MenuPageTest, OverlayFadesInAfterOpenAndOutOnClose) {
  MenuPage page;
  page.Open(2);
  LapTime = 0.25;
  std::vector<uint32_t> alphas;
  for (int frame = 0; frame < 6; ++frame) {
    const size_t start = Draws().size();
    page.Draw();
    EXPECT_GE(Draws().size() - start, 44u) << frame;  // forty sprites and four quarters
    alphas.push_back(OverlayAlpha(Draws(), start));
  }
  EXPECT_EQ(alphas, (std::vector<uint32_t>{255, 191, 127, 63, 0x100, 0x100}));
  EXPECT_EQ(Draws()[Draws().size() - 1].renderStates[platform::RS_DESTBLEND], platform::BLEND_INVSRCALPHA);

  page.Close(1);
  alphas.clear();
  for (int frame = 0; frame < 6; ++frame) {
    const size_t start = Draws().size();
    page.Draw();
    alphas.push_back(Draws().size() == start ? 0x200 : OverlayAlpha(Draws(), start));
  }
  // 0 to 1 over the second, then nothing at all.
  EXPECT_EQ(alphas, (std::vector<uint32_t>{0, 63, 127, 191, 0x200, 0x200}));
}

TEST_F(MenuPageTest, SpritesDriftTwicePerFrameAndReEnter) {
  MenuPage page;
  MenuQuad& s = *page.sprites[0];  // speed 0.059 between 0 and 1
  s.width = 0.2f, s.scaleX = s.scaleY = 1.0f;
  s.x = 1.1f - 0.059f * 0.1f + 1e-4f;
  LapTime = 0.1;
  page.Draw();  // the first step passes 1.1 and re-enters at x - 1.2, the second drifts on
  EXPECT_NEAR(s.x, 1.1f + 1e-4f - 1.2f + 0.0059f, 1e-5);
  const float fadeBefore = page.sprites[1]->fade;
  page.sprites[1]->fadeTimeLeft = 0;
  page.Draw();
  EXPECT_NEAR(page.sprites[1]->fade, fadeBefore + 2 * 0.35f * 0.005f, 1e-6);  // stepped per call

  MenuQuad& back = *page.sprites[1];  // speed -0.067 between -0.1 and 1.2
  back.width = 0.2f, back.scaleX = 1.0f;
  back.x = -0.2f + 1e-4f;
  page.Draw();
  EXPECT_NEAR(back.x, -0.2f + 1e-4f - 2 * 0.0067f + 1.5f, 1e-5);
}

TEST_F(MenuPageTest, MirroredPassesDrawAboutTheCentre) {
  MenuPage page;
  MenuPageMirror = 0;
  for (MenuQuad* s : page.sprites) s->fadeTimeLeft = 0;
  page.sprites[0]->x = 0.2f, page.sprites[0]->y = 0.1f;
  LapTime = 0;
  const size_t start = Draws().size();
  page.Draw();
  const platform::TLVertex& mirrored = Draws()[start].vertices[0];
  const platform::TLVertex& inPlace = Draws()[start + 20].vertices[0];
  float w, h;
  page.sprites[0]->GetDrawSize(&w, &h);
  EXPECT_NEAR(mirrored.x, (0.8f - w / 2) * 800, 0.05);
  EXPECT_NEAR(inPlace.x, (0.2f - w / 2) * 800, 0.05);
  EXPECT_EQ(page.sprites[0]->x, 0.2f);  // restored
  EXPECT_EQ(MenuPageMirror, 0);         // toggled twice
}

}  // namespace
