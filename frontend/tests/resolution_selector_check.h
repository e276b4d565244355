// The resolution selector of the built menu tree against the display mode
// list a backend gives the game: one value per size, no blank, stepping
// past either end wraps onto a size, and every size chosen is the one the
// settings file gets. Shared by the fake-backend and the sdl-backend tests.
#pragma once

#include "frontend/menu_item.h"
#include "frontend/menu_panel.h"
#include "frontend/menu_system.h"
#include "frontend/option_list.h"
#include "frontend/value_selector.h"
#include "platform/display_driver.h"
#include "platform/platform.h"
#include "shell/config_file.h"
#include "shell/directx/device_pixel_format.h"
#include "shell/directx/directx_lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace resolution_check {

// The game's mode list filled from the installed backend's first driver,
// as choosing a display driver fills it.
inline void FillModeListFromBackend() {
  std::unique_ptr<platform::DisplayDriver> driver;
  ASSERT_EQ(platform::Get().graphics->CreateDriver(0, &driver), platform::DD_OK);
  Zentrik::DisplayModeList->clear();
  for (const platform::DisplayModeDesc& m : driver->EnumDisplayModes())
    Zentrik::DisplayModeList->push_back({m.width, m.height, Zentrik::PixelFormatFromDevice(m.format)});
}

// Every size of the mode list once, in the order of first appearance.
inline std::vector<std::string> SizesOfTheModeList() {
  std::vector<std::string> sizes;
  for (const Zentrik::DisplayModeRecord& m : *Zentrik::DisplayModeList) {
    const std::string s = std::to_string(m.width) + "x" + std::to_string(m.height);
    if (std::find(sizes.begin(), sizes.end(), s) == sizes.end()) sizes.push_back(s);
  }
  return sizes;
}

// The value the item shows, "(blank)" for an index without a value.
inline std::string ShownResolution(const MenuItem& item) {
  const MenuText* t = item.selector->list->GetValueText(item.selector->index);
  return t ? t->shown : "(blank)";
}

inline std::string WrittenResolution() {
  const std::string text = FormatGameConfig();
  const size_t at = text.find("Resolution = ");
  return at == std::string::npos ? "" : text.substr(at + 13, text.find('\r', at) - at - 13);
}

// Steps the built tree's resolution selector `steps` times in one direction
// from its first value, each step as a key press on the item does it.
inline void ExpectResolutionSelectorSteps(const std::string& videoTitle) {
  const std::vector<std::string> sizes = SizesOfTheModeList();
  ASSERT_FALSE(sizes.empty());
  OptionList* list = FindOptionList("itemReso");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->capacity, int(sizes.size())) << "one value per size";
  EXPECT_EQ(list->filled, list->capacity) << "as many values as the capacity";
  MenuPanel* video = FindPanel(videoTitle);
  ASSERT_NE(video, nullptr);
  MenuItem* item = nullptr;
  for (MenuItem* i = video->items; i; i = i->next)
    if (i->selector && i->selector->list == list) item = i;
  ASSERT_NE(item, nullptr);

  const int n = int(sizes.size());
  for (int direction : {1, -1}) {
    SCOPED_TRACE(direction > 0 ? "stepping right" : "stepping left");
    item->selector->SetIndex(0);
    ConfigSettings.resolutionWidth = ConfigSettings.resolutionHeight = 0;
    EXPECT_EQ(ShownResolution(*item), sizes[0]);
    // Past the end and once more: every value seen, then the wrap.
    for (int step = 1; step <= n + 1; ++step) {
      item->selector->cooldown = kValueSelectorCooldown;
      if (direction > 0)
        item->Increase();
      else
        item->Decrease();
      const std::string& expected = sizes[size_t(((direction * step) % n + n) % n)];
      EXPECT_EQ(ShownResolution(*item), expected) << "step " << step;
      EXPECT_EQ(WrittenResolution(), expected) << "step " << step;
    }
  }
}

}  // namespace resolution_check
