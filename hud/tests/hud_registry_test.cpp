// The HUD interface registry by name, and a speech shown while no text
// database is loaded.
#include "hud/hud_interfaces.h"
#include "hud/hud_services.h"
#include "hud/text_manager.h"
#include "hud/tests/text_fixture.h"

#include <gtest/gtest.h>

namespace {

TEST(HudRegistry, AddedInFrontFoundByNameAndDeletedWhenRemoved) {
  InterfaceRegistry registry;
  auto* first = new HudInterface("FadeInterface");
  auto* second = new HudInterface("FadeInterface");
  registry.Add(first);
  registry.Add(new WeaponInterface);
  registry.Add(second);
  EXPECT_EQ(registry.Find("FadeInterface"), second);
  EXPECT_EQ(registry.Find("fadeinterface"), nullptr);
  registry.Remove("FadeInterface");
  EXPECT_EQ(registry.Find("FadeInterface"), first);
  registry.Remove("SniperInterface");  // none: nothing happens
  EXPECT_EQ(registry.interfaces.size(), 2u);
  // The rest goes with the registry.
}

TEST(HudRegistry, ASpeechWithoutAVoiceLineShowsItsTextOnly) {
  TextManager texts;
  EXPECT_EQ(texts.ShowSpeech(1800004, 0xFFFF, 0, 3, 0), 0);  // no texts loaded: refused
  EXPECT_EQ(texts.SlotText(0), 0);
  LoadGameFlowTexts(texts);
  EXPECT_EQ(texts.ShowSpeech(1800004, 0xFFFF, 0, 3, 0), 0);  // shown, but no voice line
  EXPECT_EQ(texts.SlotText(0), 1800004);
}

}  // namespace
