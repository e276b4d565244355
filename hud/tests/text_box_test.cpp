// Text boxes on the fake font at 640 x 480 (line height 16, every byte 8
// pixels): ticker pieces, subtitle lines, push-up, block sizes, effects.
#include "hud/text_box.h"
#include "hud/text_library.h"
#include "platform/fake/fake_fonts.h"
#include "platform/fake/fake_platform.h"
#include "shell/frame_state.h"
#include "shell/screen_size.h"

#include <gtest/gtest.h>

namespace {

class TextBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::fake::Use();
    platform::fake::Reset();
    ScreenWidth = 640, ScreenHeight = 480;
    GamePaused = 0;
    SlowMotionLevel = 0;
    LapTime = 1.0 / 30.0;
    platform::FontRequest r;
    r.height = ScreenWidth / 40;
    font = platform::fake::FakeFontsInstance().CreateFont(r);
  }
  void TearDown() override { SlowMotionLevel = 0; }
  std::unique_ptr<platform::Font> font;
};

std::string Words(int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += (i ? " word" : "word") + std::to_string(i % 10);
  return s;
}

// Words of one to seven letters in an irregular order, so that a row lost,
// repeated or out of place changes the widths the rows are read back by.
std::vector<std::string> MixedWords(int count) {
  std::vector<std::string> words;
  for (int i = 0; i < count; ++i) words.push_back(std::string(size_t(1 + (i * 5 + i / 7) % 7), char('a' + i % 26)));
  return words;
}

}  // namespace

TEST_F(TextBoxTest, LongTickersKeepEveryCharacterOnceInOrderAtEveryWidth) {
  // The line height is a fortieth of the width; a piece ends before the row
  // whose bottom reaches 256 pixels, or after 12 rows.
  struct Case {
    int width, rowsPerPiece;
  };
  const Case cases[] = {{640, 12}, {800, 12}, {1024, 10}, {1280, 7}, {1366, 7}, {1920, 5}, {2048, 5}, {2560, 3}};
  const std::vector<std::string> words = MixedWords(260);
  std::string text;
  for (const std::string& w : words) text += (text.empty() ? "" : " ") + w;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    ScreenWidth = c.width, ScreenHeight = c.width * 3 / 4;
    platform::FontRequest r;
    r.height = ScreenWidth / 40;
    const std::unique_ptr<platform::Font> hud = platform::fake::FakeFontsInstance().CreateFont(r);
    const int advance = hud->Metrics().aveCharWidth;  // every byte
    TextBox box;
    box.Layout(text, hud.get(), 0xFFFFFF, true);
    ASSERT_EQ(box.lineHeight, ScreenWidth / 40);
    EXPECT_GE(box.pieceCount, 3);
    // Each row read back as the words it holds, from its width.
    size_t next = 0;
    int pieces = 0;
    for (TextPiece* p = box.pieces(); p; p = p->next.get(), ++pieces) {
      if (p->next) {
        EXPECT_EQ(p->rowCount, c.rowsPerPiece) << "piece " << pieces;
      }
      EXPECT_LT(p->rowCount * box.lineHeight, 256) << "piece " << pieces;
      for (int k = 0; k < p->rowCount; ++k) {
        int chars = 0;
        while (chars * advance / 2 < p->rowHalfWidth[k]) ++chars;
        ASSERT_EQ(chars * advance / 2, p->rowHalfWidth[k]) << "piece " << pieces << " row " << k;
        std::string row;
        while (int(row.size()) < chars && next < words.size()) row += (row.empty() ? "" : " ") + words[next++];
        ASSERT_EQ(int(row.size()), chars) << "piece " << pieces << " row " << k << " ends inside a word";
        // Every row but the first follows the blank it was broken at, the
        // first row of a further piece too: the ticker puts a space there.
        EXPECT_EQ(p->rowFollowsSpace[k], int(pieces > 0 || k > 0)) << "piece " << pieces << " row " << k;
      }
    }
    EXPECT_EQ(pieces, box.pieceCount);
    EXPECT_EQ(next, words.size()) << "the rows end at word " << next;
  }
}

TEST_F(TextBoxTest, ALongTickerGoesOnInASecondPieceAndScrollsAsOneLine) {
  TextBox box;
  box.Layout(Words(90), font.get(), 0xFFFFFF, true);  // 90 x 48 pixels: more than 12 rows of 256
  EXPECT_GE(box.pieceCount, 2);
  ASSERT_NE(box.pieces()->next, nullptr);
  EXPECT_EQ(box.pieces()->rowCount, TextPiece::kMaxRows);
  EXPECT_EQ(box.lineHeight, 16);
  int rows = 0;
  for (TextPiece* p = box.pieces(); p; p = p->next.get()) rows += p->rowCount;
  // The whole line: every row and a space between them.
  int widths = 0;
  for (TextPiece* p = box.pieces(); p; p = p->next.get())
    for (int k = 0; k < p->rowCount; ++k) widths += 2 * p->rowHalfWidth[k];
  EXPECT_EQ(box.totalWidth, widths + rows * box.spaceWidth - box.pieces()->rowHalfWidth[0]);
  EXPECT_EQ(box.spaceWidth, 8);
  int frames = 0;
  while (box.Scroll(100) == 1) ++frames;
  EXPECT_EQ(frames, (640 + box.pieces()->rowHalfWidth[0] + box.totalWidth + 99) / 100 - 1);
}

TEST_F(TextBoxTest, SubtitleLinesStackUpwardCentredAndPushUp) {
  TextBox box;
  // Six rows of 248 pixels; a line holds two (half widths within 320).
  const std::string row(31, 'a');
  std::string text = row;
  for (int i = 1; i < 6; ++i) text += "\n" + row;
  const int height = box.Layout(text, font.get(), 0xFFFFFF, true);
  EXPECT_EQ(box.lineCount, 3);
  EXPECT_EQ(height, 48);
  box.DrawStatic();
  const TextPiece& p = *box.pieces();
  ASSERT_EQ(p.rowCount, 6);
  const int baseline = 480 - 8 - 8;
  const int lineY[3] = {baseline - 48, baseline - 32, baseline - 16};  // the last one line above the baseline
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(p.rowY[k], lineY[k / 2]) << k;
    // Each line centred: 248 + 248 (and the halves of the spaces) about the middle.
    EXPECT_EQ(p.rowX[k], k % 2 == 0 ? 320 - 252 + 124 : 320 - 252 + 248 + 124) << k;
  }

  box.PushUp(40);
  EXPECT_EQ(box.alpha, 155);
  const int before = p.rowY[0];
  for (int frame = 1; frame <= 10; ++frame) {
    box.DrawStatic();
    EXPECT_EQ(p.rowY[0], before - std::min(40, 5 * frame)) << frame;
  }
  EXPECT_EQ(box.pushUp, 0);
}

TEST_F(TextBoxTest, BlockTexturesFitTheText) {
  struct Case {
    std::string text;
    int width, height;
  };
  const Case cases[] = {
      {"Go", 64, 64},
      {std::string(37, 'x'), 256, 128},  // a row 296 pixels wide: at most 256
      {"one\ntwo\nthree\nfour\nfive", 64, 128},
  };
  for (const Case& c : cases) {
    TextBox box;
    box.SetText(c.text, font.get(), 0xFFFFFF, 0);
    EXPECT_EQ(box.blockWidth, c.width) << c.text;
    EXPECT_EQ(box.blockHeight, c.height) << c.text;
  }
  EXPECT_EQ(TextBox::TextureSide(1), 1);
  EXPECT_EQ(TextBox::TextureSide(129), 256);
  EXPECT_EQ(TextBox::TextureSide(300), 256);
}

TEST_F(TextBoxTest, ABlockTallerThanATextureGoesOnInAFurtherPiece) {
  // The library set up as the text manager sets it: rows centred both ways.
  const int savedHorizontal = GlobalTextObject.horizontalAlign, savedVertical = GlobalTextObject.verticalAlign;
  GlobalTextObject.horizontalAlign = TextObject::kAlignCentre;
  GlobalTextObject.verticalAlign = TextObject::kAlignMiddle;
  // Twenty rows of 16 pixels, the n-th n letters long: 320 pixels in all.
  std::string text;
  for (int n = 1; n <= 20; ++n) text += (n > 1 ? "\n" : "") + std::string(size_t(n), 'x');
  TextBox box;
  box.SetText(text, font.get(), 0xFFFFFF, 0);
  // The first texture holds rows 1 to 16 from its top (row 16 widest)...
  EXPECT_EQ(box.blockWidth, 256);
  EXPECT_EQ(box.blockHeight, 256);
  EXPECT_EQ(box.extentTop, 0);
  EXPECT_EQ(box.extentBottom, 256);
  EXPECT_EQ(box.extentRight - box.extentLeft, 16 * 8);
  // ... and a further piece, sized to its rows, rows 17 to 20 (row 20 widest).
  const TextPiece* p = box.pieces();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->next, nullptr);
  EXPECT_EQ(p->blockWidth, 256);
  EXPECT_EQ(p->blockHeight, 128);
  EXPECT_EQ(p->extentBottom - p->extentTop, 4 * 16);
  EXPECT_EQ(p->extentRight - p->extentLeft, 20 * 8);
  EXPECT_EQ(p->material.texture, &p->texture);
  // Laid out again, a short text keeps no piece of the long one.
  box.SetText("Go", font.get(), 0xFFFFFF, 0);
  EXPECT_EQ(box.pieces(), nullptr);
  EXPECT_EQ(box.blockHeight, 64);
  GlobalTextObject.horizontalAlign = savedHorizontal;
  GlobalTextObject.verticalAlign = savedVertical;
}

TEST_F(TextBoxTest, LeavingAlphaFadesAt240ASecond) {
  TextBox box;
  box.Layout("Fade", font.get(), 0xFFFFFF, true);
  int frames = 0;
  while (box.Animate(kEffectLeave | kEffectAlpha) == kAnimateDone) ++frames;
  EXPECT_EQ(frames, 32);  // 255 / 8 per frame, rounded up
  EXPECT_EQ(box.alpha, 0);
}

TEST_F(TextBoxTest, SlowMotionSlowsEffectsFromLevelTwo) {
  auto framesToAppear = [&](int level) {
    SlowMotionLevel = level;
    TextBox box;
    box.Layout("Appear", font.get(), 0xFFFFFF, true);
    int frames = 0;
    while (box.Animate(kEffectAlpha) == kAnimateMoving && frames < 1000) ++frames;
    return frames;
  };
  const int normal = framesToAppear(0);
  EXPECT_EQ(normal, 16);  // 16 a frame reaches 255 in 16 frames; the next reports done
  EXPECT_EQ(framesToAppear(1), normal);
  EXPECT_EQ(framesToAppear(4), 64);  // 16 / 4 a frame: four times as long
  // Paused, nothing moves.
  SlowMotionLevel = 0;
  GamePaused = 1;
  TextBox box;
  box.Layout("Still", font.get(), 0xFFFFFF, true);
  box.Animate(kEffectAlpha);
  EXPECT_EQ(box.alphaState, 0);
  GamePaused = 0;
}
