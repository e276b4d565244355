// A speech shown while no text database is loaded.
#include "hud/text_manager.h"
#include "hud/tests/text_fixture.h"

#include <gtest/gtest.h>

namespace {

TEST(SpeechWithoutTexts, ASpeechWithoutAVoiceLineShowsItsTextOnly) {
  TextManager texts;
  EXPECT_EQ(texts.ShowSpeech(1800004, 0xFFFF, 0, 3, 0), 0);  // no texts loaded: refused
  EXPECT_EQ(texts.SlotText(0), 0);
  LoadGameFlowTexts(texts);
  EXPECT_EQ(texts.ShowSpeech(1800004, 0xFFFF, 0, 3, 0), 0);  // shown, but no voice line
  EXPECT_EQ(texts.SlotText(0), 1800004);
}

}  // namespace
