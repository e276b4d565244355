// The options pages as the menu tree builds them with the demo's texts,
// read item by item against the game's default settings: each row names the
// Config.ini line the default writes, the page and the item's caption, and
// the value the item shows, so that the language file, the option lists and
// the settings cannot drift apart. The selectors whose Config.ini value is
// a word show that word for every value. And the resolution selector on the
// sdl backend's own mode list.
#include "frontend/check_box.h"
#include "frontend/menu_item.h"
#include "frontend/menu_panel.h"
#include "frontend/menu_system.h"
#include "frontend/menu_tree.h"
#include "frontend/menus.h"
#include "frontend/option_list.h"
#include "frontend/slider.h"
#include "frontend/tests/menu_device_fixture.h"
#include "frontend/tests/resolution_selector_check.h"
#include "frontend/text_field.h"
#include "frontend/value_selector.h"
#include "hud/text_manager.h"
#include "media/game/sound_manager.h"
#include "platform/random.h"
#include "shell/config_file.h"

#include <cctype>
#include <cstdio>

namespace {

// Titles of the pages.
constexpr uint32_t kVideoPage = 1820001, kDisplayPage = 1830001, kGameplayPage = 1870001, kVolumesPage = 1850001,
                   kOutputPage = 1860001, kMousePage = 1812001, kKeysPage = 1813001;

class OptionPagesTest : public MenuDeviceTest {
 protected:
  void SetUp() override {
    Open(800, 600);
    saved_ = ConfigSettings;
    SetDefaultConfig();
    TheArchiveManager().AddArchive("Texts", "Datas/UsTxt.gtz", "");
    TextManagerInstance.LoadTexts("datas/textes/Us.dit");
    platform::SRand(5);
    HoldGameTime(0.3);
    BuildMenuTree(1);
  }
  void TearDown() override {
    DestroyMenus();
    FirstMenuBuild = 1;
    GameSoundManager.Shutdown();
    TheArchiveManager().CloseArchive("Texts");
    ConfigSettings = saved_;
    MenuDeviceTest::TearDown();
  }
  static std::string Text(uint32_t id) { return TextManagerInstance.GetText(id); }
  // The item of a page by its caption's text.
  static MenuItem* Item(uint32_t page, uint32_t caption) {
    MenuPanel* panel = FindPanel(Text(page));
    if (!panel) return nullptr;
    for (MenuItem* i = panel->items; i; i = i->next)
      if (i->caption == Text(caption)) return i;
    return nullptr;
  }
  // What the item shows as its value.
  static std::string Shown(const MenuItem& item) {
    if (item.selector) {
      const MenuText* t = item.selector->list->GetValueText(item.selector->index);
      return t ? t->shown : "(blank)";
    }
    if (item.keyBox) return item.keyBox->displayText;
    if (item.checkBox) return item.checkBox->checked ? "ticked" : "not ticked";
    if (item.slider) {
      char value[32];
      std::snprintf(value, sizeof value, "%.2f", item.slider->minimum + (item.slider->maximum - item.slider->minimum) * item.slider->t);
      return value;
    }
    return "";
  }
  ConfigSettingsRecord saved_;
};

struct PageRow {
  const char* configLine;  // as the defaults write it
  uint32_t page, caption;
  const char* shown;
};

TEST_F(OptionPagesTest, EveryItemShowsTheDefaultSetting) {
  const PageRow rows[] = {
      {"Gamma = 1.00x1.00x1.00", kVideoPage, 1820003, "1.00"},
      {"Gamma = 1.00x1.00x1.00", kVideoPage, 1820005, "1.00"},
      {"Gamma = 1.00x1.00x1.00", kVideoPage, 1820004, "1.00"},
      {"PointerDrawing = 1", kDisplayPage, 1830004, "First person"},
      {"LaserDrawing = 2", kDisplayPage, 1830003, "Third person"},
      {"Lighting = HIGH", kDisplayPage, 1830002, "High"},
      {"SlowMotion = TRUE", kGameplayPage, 1870002, "ticked"},
      {"GameTextes = TRUE", kGameplayPage, 1870003, "ticked"},
      {"GeneralVolume = 80", kVolumesPage, 1850002, "0.80"},
      {"SFXVolume = 70", kVolumesPage, 1850003, "0.70"},
      {"VoiceVolume = 70", kVolumesPage, 1850004, "0.70"},
      {"CDVolume = 0", kVolumesPage, 1850005, "0.00"},
      {"SpeakerPlacement = 2Speakers", kOutputPage, 1860002, "Two speakers"},
      {"SpeakerFlip = FALSE", kOutputPage, 1860003, "not ticked"},
      {"SoundQuality = MEDIUM", kOutputPage, 1860004, "Medium"},
      {"SoundOutput = Autodetect", kOutputPage, 1860006, "Autodetect"},
      {"MouseSensibility = 50", kMousePage, 1812003, "0.50"},
      {"MouseInv = FALSE", kMousePage, 1812002, "not ticked"},
      // Mouse buttons: 0 action, 1 reload, 2 fire.
      {"MouseLeft = 0", kMousePage, 1812004, "Action"},
      {"MouseCenter = 2", kMousePage, 1812005, "Fire"},
      {"MouseRight = 1", kMousePage, 1812006, "Reload"},
      // Keys by their numbers: 109 up, 114 down, 111 left, 112 right, 30 a,
      // 44 z, 110 page up, 115 page down, 42 left shift, 57 space; the
      // action has no key (a code without the keyboard bit).
      {"ForwardMove = 16777325", kKeysPage, 1813002, "Up"},
      {"BackwardMove = 16777330", kKeysPage, 1813003, "Down"},
      {"LeftTurn = 16777327", kKeysPage, 1813004, "Left"},
      {"RightTurn = 16777328", kKeysPage, 1813005, "Right"},
      {"LeftStarfe = 16777246", kKeysPage, 1813007, "a"},
      {"RightStarfe = 16777260", kKeysPage, 1813008, "z"},
      {"HeadUp = 16777326", kKeysPage, 1813010, "Page Up"},
      {"HeadDown = 16777331", kKeysPage, 1813011, "Page Down"},
      {"Fire = 16777258", kKeysPage, 1813013, "Left Shift"},
      {"Reload = 16777273", kKeysPage, 1813014, "Space"},
      {"Action = 29", kKeysPage, 1813009, "Pad bt29"},
  };
  const std::string written = FormatGameConfig();
  for (const PageRow& r : rows) {
    SCOPED_TRACE(r.configLine);
    EXPECT_NE(written.find(std::string(r.configLine) + "\r\n"), std::string::npos) << "not the default";
    MenuItem* item = Item(r.page, r.caption);
    ASSERT_NE(item, nullptr) << Text(r.caption) << " on " << Text(r.page);
    EXPECT_EQ(Shown(*item), r.shown) << Text(r.caption);
  }
}

// Each value of these selectors, chosen on its page, is written to
// Config.ini as the word the selector shows.
TEST_F(OptionPagesTest, SelectorsShowTheWordsConfigIniWrites) {
  struct Selector {
    uint32_t page, caption;
    const char* key;
  };
  const Selector selectors[] = {
      {kOutputPage, 1860006, "SoundOutput = "},
      {kOutputPage, 1860004, "SoundQuality = "},
      {kDisplayPage, 1830002, "Lighting = "},
  };
  for (const Selector& s : selectors) {
    SCOPED_TRACE(s.key);
    MenuItem* item = Item(s.page, s.caption);
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->selector, nullptr);
    for (int i = 0; i < item->selector->list->capacity; ++i) {
      item->selector->cooldown = kValueSelectorCooldown;
      item->Increase();
      const std::string written = FormatGameConfig();
      const size_t at = written.find(s.key);
      ASSERT_NE(at, std::string::npos) << "no line";
      std::string word = written.substr(at + std::string(s.key).size());
      word = word.substr(0, word.find('\r'));
      std::string shown = Shown(*item);
      for (char& c : word) c = char(std::tolower(static_cast<unsigned char>(c)));
      for (char& c : shown) c = char(std::tolower(static_cast<unsigned char>(c)));
      EXPECT_EQ(shown, word) << "value " << item->selector->index;
    }
  }
}

// The sdl backend's own mode list (one size offscreen, each size at 16 and
// 32 bits): every size once, wrapping both ways, reaching the settings.
TEST_F(OptionPagesTest, TheResolutionSelectorOnTheSdlModeList) {
  DestroyMenus();
  ASSERT_NO_FATAL_FAILURE(resolution_check::FillModeListFromBackend());
  BuildMenuTree(1);
  resolution_check::ExpectResolutionSelectorSteps(Text(kVideoPage));
  Zentrik::DisplayModeList->clear();
}

}  // namespace
