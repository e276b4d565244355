// The game's menus as the tree builds them, drawn on the real OpenGL device
// headless at 800 x 600 with the demo's texts, pictures and fonts, against
// committed pictures (tests/goldens/, sampled down): the main panel opening
// and settled, the options panel, the volumes panel, the keys panel with a
// box waiting, the "leave" dialog over the dimmed main panel, and the
// in-game panel. Beside each picture, checks that follow from the layout:
// the captions lit right-aligned before 0.9 of the width, the back button
// lit in the bottom-left corner, the dialog darkening the panel behind it.
#include "frontend/menu_dialog.h"
#include "frontend/menu_item.h"
#include "frontend/menu_page.h"
#include "frontend/menu_panel.h"
#include "frontend/menu_system.h"
#include "frontend/menu_tree.h"
#include "frontend/menus.h"
#include "frontend/text_field.h"
#include "frontend/tests/menu_device_fixture.h"
#include "hud/text_manager.h"
#include "platform/random.h"
#include "shell/config_file.h"

namespace {

// Text ids of the panels' titles.
constexpr uint32_t kOptionsTitle = 1810001, kVolumesTitle = 1850001, kKeysTitle = 1813001;

class MenusGolden : public MenuDeviceTest {
 protected:
  void SetUp() override {
    Open(800, 600);
    savedSettings = ConfigSettings;
    SetDefaultConfig();  // the key boxes show the default keys
    TheArchiveManager().AddArchive("Texts", "Datas/UsTxt.gtz", "");
    TextManagerInstance.LoadTexts("datas/textes/Us.dit");
    platform::SRand(11);
    HoldGameTime(0.3);
  }
  void TearDown() override {
    DestroyMenus();
    FirstMenuBuild = 1;
    TheArchiveManager().CloseArchive("Texts");
    ConfigSettings = savedSettings;
    MenuDeviceTest::TearDown();
  }
  void Build(int start) {
    platform::SRand(11);
    BuildMenuTree(start);
    ASSERT_NE(CurrentMenuPanel, nullptr);
  }
  // `frames` menu frames of `lap` seconds each: the page, the panel, the
  // dialog, as the menu frame draws them (the pointer left out).
  void Run(int frames, double lap) {
    LapTime = lap;
    for (int i = 0; i < frames; ++i)
      Frame([] {
        if (CurrentMenuPage) CurrentMenuPage->Draw();
        if (CurrentMenuPanel) CurrentMenuPanel->Draw();
        if (CurrentMenuDialog) CurrentMenuDialog->Draw();
      });
  }
  void Check(const std::string& name) {
    EXPECT_EQ(CheckGoldenPicture("frontend/tests/goldens/menus_" + name + "_800.tga", Sampled(0, 0, 1, 1, 160, 120),
                                 8, 40),
              "");
  }
  // The brightest level inside an item's block (its middle half in height,
  // where the caption's lines are drawn).
  int CaptionLevel(MenuItem* item) {
    float cx, cy, w, h;
    item->GetCentre(&cx, &cy);
    item->GetSize(&w, &h);
    int best = 0;
    for (float y = cy - h / 4; y <= cy + h / 4; y += 1.0f / 600.0f)
      for (float x = cx - w / 2; x < cx + w / 2; x += 1.0f / 800.0f) best = std::max(best, Level(x, y));
    return best;
  }
  // Every item's block ends at 0.9 of the width at most and its caption is
  // lit at least to `level`.
  void ExpectItemsLit(MenuPanel* panel, int level) {
    rig.ReadBack();
    for (MenuItem* i = panel->items; i; i = i->next) {
      float cx, cy, w, h;
      i->GetCentre(&cx, &cy);
      i->GetSize(&w, &h);
      EXPECT_LE(cx + w / 2, 0.9f + 1e-4f) << i->caption;
      EXPECT_GE(CaptionLevel(i), level) << i->caption;
    }
  }
  ConfigSettingsRecord savedSettings;
  static MenuPanel* Panel(uint32_t title) { return FindPanel(TextManagerInstance.GetText(title)); }
};

TEST_F(MenusGolden, TheMainPanelOpeningAndSettled) {
  Build(1);
  MenuPanel* main = CurrentMenuPanel;
  Run(3, 0.1);  // 0.3 s: the ghosts fly in, no caption yet
  rig.ReadBack();
  for (MenuItem* i = main->items; i; i = i->next) EXPECT_GT(i->openTimeLeft, 0.0f);
  Check("main_opening");
  Run(22, 0.1);  // 2.5 s: the page has opened, the items have settled
  ExpectItemsLit(main, 150);
  Check("main");
}

TEST_F(MenusGolden, TheOptionsPanelWithItsBackButton) {
  Build(1);
  Run(25, 0.1);
  CurrentMenuPanel->Down();
  CurrentMenuPanel->Enter();  // "Options"
  ASSERT_EQ(CurrentMenuPanel, Panel(kOptionsTitle));
  Run(10, 0.1);
  ExpectItemsLit(CurrentMenuPanel, 150);
  // The back button in the bottom-left corner.
  int back = 0;
  for (float x = 0.01f; x < 0.11f; x += 0.005f) back = std::max(back, Level(x, 0.96f));
  EXPECT_GT(back, 60);
  Check("options");
}

TEST_F(MenusGolden, TheVolumesPanelsSliders) {
  Build(1);
  Run(25, 0.1);
  OpenPanel(Panel(kVolumesTitle));
  Run(10, 0.1);
  ExpectItemsLit(CurrentMenuPanel, 150);
  Check("volumes");
}

TEST_F(MenusGolden, TheKeysPanelWithABoxWaiting) {
  Build(1);
  Run(25, 0.1);
  OpenPanel(Panel(kKeysTitle));
  Run(10, 0.1);
  MenuItem* first = CurrentMenuPanel->current;
  first->Activate(CurrentMenuPanel);
  ASSERT_TRUE(first->keyBox->editing);
  Run(10, 0.1);  // the waiting box's glow
  ExpectItemsLit(CurrentMenuPanel, 150);
  Check("keys_waiting");
}

TEST_F(MenusGolden, TheLeaveDialogOverTheDimmedMainPanel) {
  Build(1);
  Run(25, 0.1);
  MenuPanel* main = CurrentMenuPanel;
  rig.ReadBack();
  const int before = CaptionLevel(main->items);
  main->Escape();  // the main panel's Escape opens "leave"
  ASSERT_NE(CurrentMenuDialog, nullptr);
  EXPECT_EQ(CurrentMenuDialog->name, "leave");
  Run(10, 0.1);
  rig.ReadBack();
  // The panel's captions dimmed to 0.3 and darkened by the dialog's frame.
  EXPECT_LT(CaptionLevel(main->items), before / 2);
  // The dialog's buttons lit.
  for (MenuItem* b = CurrentMenuDialog->buttons; b; b = b->next) EXPECT_GE(CaptionLevel(b), 120) << b->caption;
  Check("leave_dialog");
}

TEST_F(MenusGolden, TheInGamePanel) {
  Build(1);  // the first build opens the main panel whatever it is asked
  Build(0);
  EXPECT_EQ(CurrentMenuPanel->escapeDialog, FindDialog("leaveIG"));
  Run(25, 0.1);
  ExpectItemsLit(CurrentMenuPanel, 150);
  Check("in_game");
}

}  // namespace
