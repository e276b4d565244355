// The save list drawn on the real OpenGL device headless with the demo's
// menu pictures and fonts at 800 x 600, against a committed picture
// (tests/goldens/save_list_two_used_800.tga, sampled down): a list of ten
// slots of which the first two are used, opened and settled with the
// first slot in the screen window; then the list moved on to an empty
// slot, whose window shows the noise instead of a picture.
#include "frontend/menu_system.h"
#include "frontend/save_list.h"
#include "frontend/tests/menu_device_fixture.h"
#include "platform/random.h"
#include "shell/directx/directx_lists.h"

#include <memory>

namespace {

// The screen window of the current slot and its picture's middle, in
// screen fractions.
constexpr float kWindowLeft = 0.295f, kWindowRight = 0.485f, kWindowTop = 0.21f, kWindowBottom = 0.353333f;
constexpr float kWindowX = 0.39f, kWindowY = 0.281667f;

class SaveListGolden : public MenuDeviceTest {
 protected:
  void SetUp() override {
    Open(800, 600);
    Zentrik::D3DViewportObject = &rig.device();  // the list clips its pictures to the window
    platform::SRand(57);
    HoldGameTime(0.3);
  }
  void TearDown() override {
    CurrentMenuList = nullptr;
    list_.reset();
    SavedListIndex = 0;
    Zentrik::D3DViewportObject = nullptr;
    MenuDeviceTest::TearDown();
  }
  // The mean colour of the screen window, as 0xRRGGBB, and the share of
  // its sampled pixels whose brightest channel is above 16.
  void WindowColour(uint32_t* mean, float* lit) {
    rig.ReadBack();
    uint64_t r = 0, g = 0, b = 0, n = 0, bright = 0;
    for (float y = kWindowTop + 0.01f; y < kWindowBottom - 0.01f; y += 2.0f / float(ScreenHeight))
      for (float x = kWindowLeft + 0.01f; x < kWindowRight - 0.01f; x += 2.0f / float(ScreenWidth)) {
        const auto c = rig.Pixel(uint32_t(x * float(ScreenWidth)), uint32_t(y * float(ScreenHeight)));
        r += c.r, g += c.g, b += c.b, ++n;
        if (std::max({c.r, c.g, c.b}) > 16) ++bright;
      }
    *mean = uint32_t(r / n) << 16 | uint32_t(g / n) << 8 | uint32_t(b / n);
    *lit = float(bright) / float(n);
  }

  // The brightest level in a rectangle of screen fractions, as of the
  // last read-back.
  int BrightestOf(float x0, float y0, float x1, float y1) {
    int best = 0;
    for (float y = y0; y <= y1; y += 1.0f / float(ScreenHeight))
      for (float x = x0; x <= x1; x += 1.0f / float(ScreenWidth)) best = std::max(best, Level(x, y));
    return best;
  }
  void Check(const GoldenPicture& picture) {
    EXPECT_EQ(CheckGoldenPicture("frontend/tests/goldens/save_list_two_used_800.tga", picture, 8, 40), "");
  }

  std::unique_ptr<MenuList> list_;
};

TEST_F(SaveListGolden, TenSlotsTwoOfThemUsed) {
  list_ = std::make_unique<MenuList>("saves", "Save", "Load");
  // The used slots' thumbnails: two of the menus' own pictures.
  MenuElement* title = FindMenuPicture("Title");
  MenuElement* band = FindMenuPicture("bando");
  ASSERT_NE(title, nullptr);
  ASSERT_NE(band, nullptr);
  list_->AddSlot(new SaveSlot(title, "The first rooms", "12%", "1:02", "Start"));
  list_->AddSlot(new SaveSlot(band, "The vents", "47%", "23:15", "Fan"));
  for (int i = 2; i < 10; ++i) list_->AddSlot(new SaveSlot(nullptr, "Empty", "", "", ""));
  list_->saving = 1;
  list_->Layout();
  SavedListIndex = 0;
  OpenList(list_.get());
  ASSERT_EQ(CurrentMenuList, list_.get());
  EXPECT_EQ(list_->slots->IsUsed(), 1);
  EXPECT_EQ(list_->slots->next->IsUsed(), 1);
  EXPECT_EQ(list_->slots->next->next->IsUsed(), 0);

  // 1.2 s: the title, the slots and the track are in, the icons faded up.
  LapTime = 0.1;
  for (int i = 0; i < 12; ++i) Frame([&] { list_->Draw(); });
  uint32_t usedMean = 0;
  float usedLit = 0.0f;
  WindowColour(&usedMean, &usedLit);
  // The first slot's picture fills the window.
  EXPECT_GT(usedLit, 0.5f);
  // The thumb sits at the top of the track, the slot's lines are lit and
  // the action icon shows.
  EXPECT_GT(BrightestOf(0.93f, 0.2f, 0.97f, 0.3f), 40);
  EXPECT_GT(BrightestOf(0.6f, 0.5f, 0.68f, 0.7f), 40);
  Check(Sampled(0, 0, 1, 1, 200, 150));

  // Two slots down an empty one is current: its window is the noise and
  // the glass over it, not the picture.
  list_->Down(true);
  for (int i = 0; i < 8; ++i) Frame([&] { list_->Draw(); });
  list_->Down(true);
  for (int i = 0; i < 8; ++i) Frame([&] { list_->Draw(); });
  EXPECT_EQ(list_->currentIndex, 2);
  uint32_t emptyMean = 0;
  float emptyLit = 0.0f;
  WindowColour(&emptyMean, &emptyLit);
  EXPECT_NE(emptyMean, usedMean);
}

}  // namespace
