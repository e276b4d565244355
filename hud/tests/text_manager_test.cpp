// The text manager on the fake backend at 640 x 480: slots and their
// states, refusals, timing, colours, the pause, the text lookups.
#include "hud/tests/text_fixture.h"
#include "hud/text_manager.h"
#include "platform/fake/fake_platform.h"
#include "resources/mfc_archive.h"
#include "shell/config_file.h"
#include "shell/frame_state.h"
#include "shell/screen_size.h"
#include "tools/testing/test_dir.h"

#include <gtest/gtest.h>

namespace {

class TextManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::fake::Use();
    platform::fake::Reset();
    ScreenWidth = 640, ScreenHeight = 480;
    GamePaused = 0;
    SlowMotionLevel = 0;
    LapTime = 0.1;
    ConfigSettings.gameTextes = 1;
    texts.Init(1);  // fonts without the text file
    LoadTestTexts(texts, {{1700001, "Pause", ""},
                          {1700002, "Always", ""},
                          {1700101, "Ten chars!", ""},
                          {1700102, "Voiced", "Voice_0102"},
                          {1700103, "Ticker one", ""},
                          {1700104, "Ticker two", ""},
                          {1700105, "", ""},
                          {1700101, "A later duplicate", ""},
                          {9900001, "Past the colours", ""},
                          {42, "Low", ""}});
  }
  void TearDown() override {
    GamePaused = 0;
    ConfigSettings.gameTextes = 1;
  }
  int SlotOf(uint32_t id) const {
    for (int i = 0; i < TextManager::kSlotCount; ++i)
      if (texts.slot(i).id == id) return i;
    return -1;
  }
  TextManager texts;
};

}  // namespace

TEST_F(TextManagerTest, LookupsAndTheirFallbacks) {
  EXPECT_EQ(texts.GetText(1700101), "Ten chars!");  // the first of a duplicate id
  EXPECT_EQ(texts.GetText(12345), "");
  EXPECT_EQ(texts.recordCount(), 10);
}

TEST_F(TextManagerTest, SlotsRefuseRepeatsAndTheSixteenthText) {
  EXPECT_EQ(texts.ShowTextAt(1700101, 0, 0), 1);
  EXPECT_EQ(texts.ShowTextAt(1700101, 0, 0), 0);  // on screen already
  EXPECT_EQ(texts.ShowTextAt(555, 0, 0), 0);      // unknown
  // Fill the other 14 slots with fresh ids of the same texts.
  std::vector<TextRecord> many;
  for (uint32_t i = 0; i < 16; ++i) many.push_back({1750000 + i, "x", ""});
  LoadTestTexts(texts, many);  // replaces the texts; the shown slot stays
  for (uint32_t i = 0; i < 14; ++i) EXPECT_EQ(texts.ShowTextAt(int(1750000 + i), 0, 0), 1) << i;
  EXPECT_EQ(texts.ShowTextAt(1750014, 0, 0), 0);
  EXPECT_EQ(SlotOf(1750014), -1);
  texts.HideAll();
  EXPECT_EQ(texts.ShowTextAt(1750014, 0, 0), 1);
  EXPECT_EQ(SlotOf(1750014), 0);
}

TEST_F(TextManagerTest, ASubtitleOfTenCharactersIsHeldTwoSeconds) {
  ASSERT_EQ(texts.ShowTextAt(1700101, 0, 0), 1);
  const TextSlot& s = texts.slot(0);
  EXPECT_EQ(s.state, kSlotAppearingPlain);
  EXPECT_FLOAT_EQ(s.duration, 2.0f);
  EXPECT_EQ(s.leaveMask, TextManager::kBoxLeaveEffect);
  texts.DrawAll();
  EXPECT_EQ(s.state, kSlotHeld);
  int frames = 0;
  while (s.state == kSlotHeld && frames < 100) {
    texts.DrawAll();
    ++frames;
  }
  EXPECT_EQ(frames, 21);  // 20 frames of 0.1 s reach 2.0 s, the next leaves
  // The default appear effect, and a second box pushes the first up.
  ASSERT_EQ(texts.ShowTextAt(1700103, TextManager::kUseDefaultAppear, 0), 1);
  EXPECT_EQ(texts.slot(1).appearMask, TextManager::kDefaultAppearEffect);
  EXPECT_EQ(texts.slot(1).state, kSlotAppearing);
  EXPECT_EQ(texts.slot(0).box.pushUp, 16 + 16);
}

TEST_F(TextManagerTest, ANewTickerSendsTheRunningOneAway) {
  ASSERT_EQ(texts.ShowText(1700103), 1);
  EXPECT_EQ(texts.slot(0).state, kSlotTicker);
  // Without a voice: text width + screen width over 0.2 s a character.
  EXPECT_FLOAT_EQ(texts.slot(0).speed, float(80 + 640) / 2.0f);
  ASSERT_EQ(texts.ShowText(1700104), 1);
  EXPECT_EQ(texts.slot(0).state, kSlotTickerLeaving);
  EXPECT_EQ(texts.slot(1).state, kSlotTicker);
  texts.DrawAll();
  EXPECT_EQ(texts.slot(0).box.alpha, 250);
  // A text without characters counts as one.
  ASSERT_EQ(texts.ShowText(1700105), 1);
  EXPECT_FLOAT_EQ(texts.slot(2).speed, 640.0f / 0.2f);
}

TEST_F(TextManagerTest, GameTextesOffShowsOnlyTheAlwaysShownTexts) {
  ASSERT_EQ(texts.ShowText(1700103), 1);
  ConfigSettings.gameTextes = 0;
  texts.ShowText(1700102);  // voiced: the voice plays, nothing shows
  EXPECT_EQ(SlotOf(1700102), -1);
  EXPECT_EQ(texts.slot(0).state, kSlotTickerLeaving);
  EXPECT_EQ(texts.ShowText(1700002), 1);
  EXPECT_NE(SlotOf(1700002), -1);
}

TEST_F(TextManagerTest, ColoursComeFromTheirTable) {
  TempGameDir dir;
  dir.Write("DATAS/GENs/TXTcolors.GEN", "Color_3 : 300 -1 128\nColor_17 : 1 2 3\n");
  texts.LoadColors();
  EXPECT_EQ(texts.colour(3), 0xFFFF80u);
  EXPECT_EQ(texts.colour(4), 0xFFFFFFu);  // missing key
  EXPECT_EQ(texts.GdiColour(1700001), 0x030201u);  // colour 17, in GDI order
  EXPECT_EQ(texts.GdiColour(42), 0xFFFFFFu);       // colour 0
  EXPECT_EQ(texts.GdiColour(9900001), 0xFFFFFFu);  // index 99: past the table, white
}

TEST_F(TextManagerTest, DuringPauseOnlyThePauseTextIsDrawnAndTimersStand) {
  ASSERT_EQ(texts.ShowTextAt(1700101, 0, 0), 1);
  texts.DrawAll();
  texts.DrawAll();
  const float elapsed = texts.slot(0).elapsed;
  GamePaused = 1;
  ASSERT_EQ(texts.ShowTextAt(1700001, 0x10000000, 0x10000000), 1);
  EXPECT_EQ(texts.slot(0).box.pushUp, 0);  // the pause text pushes nothing up
  for (int i = 0; i < 30; ++i) texts.DrawAll();
  EXPECT_EQ(texts.pausedLatch, 1);
  EXPECT_FLOAT_EQ(texts.slot(0).elapsed, elapsed);
  EXPECT_EQ(texts.slot(1).id, 1700001u);
  GamePaused = 0;
  texts.DrawAll();  // unpausing sends the pause text away
  EXPECT_EQ(texts.slot(1).state, kSlotFree);
  EXPECT_GT(texts.slot(0).elapsed, elapsed);
}

// A subtitle is placed at the bottom centre whichever slot it gets: in a
// slot an earlier subtitle used (freed when that one left, or by HideAll
// when a new game starts) the new text is laid out afresh and its rows are
// placed again, not drawn where a new box's unplaced rows lie (the top left
// corner, cut in half).
TEST_F(TextManagerTest, ASubtitleInASlotUsedBeforeIsDrawnAtTheBottomCentre) {
  // "Ticker one": 80 pixels on one line, one line height (16) above the
  // baseline (480 - 8 - 8), centred.
  constexpr int kCentreX = 320, kCentreY = 480 - 8 - 8 - 16;
  for (const bool hidden : {false, true}) {
    SCOPED_TRACE(hidden ? "freed by HideAll" : "freed by its leave");
    ASSERT_EQ(texts.ShowTextAt(1700101, 0, 0), 1);
    texts.DrawAll();
    ASSERT_EQ(texts.slot(0).box.placed, 1);
    if (hidden) {
      texts.HideAll();
    } else {
      for (int frame = 0; frame < 100 && texts.slot(0).state != kSlotFree; ++frame) texts.DrawAll();
    }
    ASSERT_EQ(texts.slot(0).state, kSlotFree);

    ASSERT_EQ(texts.ShowTextAt(1700103, 0, 0), 1);
    ASSERT_EQ(SlotOf(1700103), 0);
    texts.DrawAll();
    int left = 0, top = 0, right = 0, bottom = 0;
    texts.slot(0).box.PlacedRowsExtent(&left, &top, &right, &bottom);
    EXPECT_EQ(right - left, 80);
    EXPECT_EQ((left + right) / 2, kCentreX);
    EXPECT_EQ((top + bottom) / 2, kCentreY);
    texts.HideAll();
  }
}

TEST(TextManagerFile, AMissingOrCutTextFileIsAFatalErrorKeepingNothing) {
  platform::fake::Use();
  TempGameDir dir;
  TextManager texts;
  LoadTestTexts(texts, {{7, "Seven", ""}});
  EXPECT_THROW(texts.LoadTexts("datas/textes/Xx.dit"), std::runtime_error);
  dir.Write("datas/textes/Cut.dit", std::vector<uint8_t>{1, 0, 2, 0, 0, 0, 7, 0, 0, 0, 1, 'A', 0, 8});
  try {
    texts.LoadTexts("datas/textes/Cut.dit");
    ADD_FAILURE();
  } catch (const ArchiveException& e) {
    EXPECT_EQ(e.file(), "datas/textes/Cut.dit");
  }
  EXPECT_EQ(texts.GetText(7), "Seven");  // the earlier texts are kept
  EXPECT_EQ(TextManager::GetTextString(1700003), "The sound library is too old for this game.");
}
