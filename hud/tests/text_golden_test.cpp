// The texts on the real OpenGL device headless with the demo's fonts
// (FreeType, and a fontconfig that sees only the game's font folder):
// the ticker over its band, a subtitle of three lines while it appears,
// the pause text, and a block of text in each of the menus' fonts,
// compared with committed pictures (tests/goldens/) of their screen areas;
// at 1280 x 720, the pause text over a long ticker swept from end to end.
#include "hud/tests/text_fixture.h"
#include "hud/text_library.h"
#include "hud/text_manager.h"
#include "image/texture/texture_manager.h"
#include "render/material_states.h"
#include "render/textured_quad.h"
#include "render/vertex_batch.h"
#include "resources/archive_manager.h"
#include "shell/config_file.h"
#include "shell/directx/directx_lists.h"
#include "shell/directx/tests/device_test_fixture.h"
#include "shell/directx/tests/game_display_loan.h"
#include "shell/directx/tests/game_fonts_only.h"
#include "shell/frame_state.h"
#include "tools/testing/golden_files.h"
#include "view/view_services.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace devicetest;
namespace fs = std::filesystem;

namespace {

class TextGolden : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const char* game = std::getenv("KVX_DEMO_GAME_DIR");
    ASSERT_NE(game, nullptr);
    gameDir = game;
    devicetest::UseOnlyGameFonts(gameDir);
  }
  void SetUp() override {
    std::string why;
    ASSERT_TRUE(rig.Open(width, height, 32, true, &why)) << why;
    display = std::make_unique<GameDisplayLoan>(rig);
    BindRendererGlobals();
    savedDirectory = fs::current_path();
    fs::current_path(gameDir);
    TheArchiveManager().AddArchive("Texts", "Datas/UsTxt.gtz", "");
    TheArchiveManager().AddArchive("Gens", "Datas/Gens.gtz", "");
    savedTextures = GlobalTextureManager;
    GlobalTextureManager = &textures;
    ConfigSettings.language = "Us";
    ConfigSettings.gameTextes = 1;
    GamePaused = 0;
    SlowMotionLevel = 0;
    texts.Init(0);
    texts.LoadColors();
  }
  void TearDown() override {
    texts.Shutdown();
    GamePaused = 0;
    LapTime = 0.0;
    GlobalTextureManager = savedTextures;
    TheArchiveManager().CloseArchive("Texts");
    TheArchiveManager().CloseArchive("Gens");
    fs::current_path(savedDirectory);
    GlobalVertexBatch.Reset();
    GlobalMaterialStates = MaterialStateManager{};
    display.reset();
  }
  // One frame of the text system over a dark screen.
  void Frame(double lap) {
    LapTime = lap;
    rig.ClearAll(0xFF203040);
    GlobalVertexBatch.Reset();
    GlobalMaterialStates.BeginFrame();
    rig.device().BeginScene();
    texts.DrawAll();
    GlobalVertexBatch.Flush();
    rig.device().EndScene();
  }
  GoldenPicture Area(uint32_t x0, uint32_t y0, uint32_t w, uint32_t h) {
    rig.ReadBack();
    GoldenPicture p;
    p.width = w, p.height = h;
    for (uint32_t y = y0; y < y0 + h; ++y)
      for (uint32_t x = x0; x < x0 + w; ++x) {
        const Rgba c = rig.Pixel(x, y);
        p.rgb.push_back(uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | uint32_t(c.b));
      }
    return p;
  }
  static bool Lit(uint32_t rgb) { return ((rgb >> 16) & 0xFF) > 0x90; }  // brighter than the background and the band
  static int Lit(const GoldenPicture& p) {
    return int(std::count_if(p.rgb.begin(), p.rgb.end(), [](uint32_t c) { return Lit(c); }));
  }
  // Which columns of the rows [y0, y1) hold a lit pixel.
  std::vector<bool> LitColumns(uint32_t y0, uint32_t y1) {
    const GoldenPicture p = Area(0, y0, width, y1 - y0);
    std::vector<bool> lit(width, false);
    for (uint32_t y = 0; y < p.height; ++y)
      for (uint32_t x = 0; x < p.width; ++x) lit[x] = lit[x] || Lit(p.At(x, y));
    return lit;
  }

  static inline std::string gameDir;
  uint32_t width = 640, height = 480;
  DeviceRig rig;
  std::unique_ptr<GameDisplayLoan> display;
  TextureManager textures;
  TextureManager* savedTextures = nullptr;
  fs::path savedDirectory;
  TextManager texts;
};

// At 1280 x 720 the line height, 32 pixels, divides the 256 of a piece.
class TextGoldenWide : public TextGolden {
 protected:
  TextGoldenWide() { width = 1280, height = 720; }
};

}  // namespace

TEST_F(TextGolden, TheTickerOverItsBand) {
  ASSERT_NE(texts.font(0), nullptr);
  EXPECT_EQ(texts.font(0)->Metrics().height, 16);
  ASSERT_EQ(texts.ShowText(1700101), 1);
  TextSlot& s = texts.slot(0);
  s.speed = s.baseSpeed = 0.0f;  // held still where it stands
  s.box.tickerPosition = 200;
  Frame(0.5);  // the band grows to its full width
  EXPECT_EQ(texts.bandState, 1);
  Frame(0.5);
  const GoldenPicture p = Area(0, 448, 640, 28);
  EXPECT_GT(Lit(p), 200);
  EXPECT_EQ(CheckGoldenPicture("hud/tests/goldens/text_ticker_band.tga", p), "");
}

TEST_F(TextGolden, ASubtitleOfThreeLinesAppearing) {
  LoadTestTexts(texts, {{1700201,
                         "The door of the last room opens once the sentry no longer stands in its way. Take the "
                         "corridor on the left, mind the fan in the ceiling, and wait for the shade to pass.",
                         ""}});
  ASSERT_EQ(texts.ShowTextAt(1700201, TextManager::kUseDefaultAppear, 0), 1);
  EXPECT_EQ(texts.slot(0).box.lineCount, 3);
  for (int i = 0; i < 8; ++i) Frame(1.0 / 30.0);
  EXPECT_EQ(texts.slot(0).state, kSlotAppearing);
  const GoldenPicture p = Area(96, 392, 448, 80);
  EXPECT_GT(Lit(p), 100);
  EXPECT_EQ(CheckGoldenPicture("hud/tests/goldens/text_subtitle_appearing.tga", p), "");
}

TEST_F(TextGolden, ThePauseText) {
  GamePaused = 1;
  ASSERT_EQ(texts.ShowTextAt(1700001, 0x10000000, 0x10000000), 1);
  Frame(1.0 / 30.0);
  Frame(1.0 / 30.0);
  const GoldenPicture p = Area(256, 440, 128, 32);
  EXPECT_GT(Lit(p), 30);
  EXPECT_EQ(CheckGoldenPicture("hud/tests/goldens/text_pause.tga", p), "");
}

TEST_F(TextGolden, BlocksInTheMenuFonts) {
  for (const char* face : {"Arial", "Coronet MT Bold"}) {
    SCOPED_TRACE(face);
    TextFontDesc d;
    d.height = 24, d.width = 0, d.weight = 400, d.face = face;
    std::unique_ptr<platform::Font> font = TextLibrary::CreateFont(d);
    ASSERT_NE(font, nullptr);
    TextBox box;
    box.SetText("New game\nOptions", font.get(), 0xFFFFFF, 0);
    EXPECT_EQ(box.blockWidth, 128);
    EXPECT_EQ(box.blockHeight, 64);
    // The block's texture drawn at its own size in the top-left corner.
    Material m;
    m.diffuse = Vec4{1, 1, 1, 1};
    m.flags = 0xA011;
    m.alphaReference = 20;
    m.texture = &box.blockTexture;
    rig.ClearAll(0xFF203040);
    GlobalVertexBatch.Reset();
    GlobalMaterialStates.BeginFrame();
    rig.device().BeginScene();
    TexturedQuad q;
    q.material = &m;
    const float xs[4] = {0, 128, 128, 0}, ys[4] = {0, 0, 64, 64};
    for (int i = 0; i < 4; ++i) {
      q.vertices[i].projected.x = xs[i] / 639.0f;
      q.vertices[i].projected.y = ys[i] / 479.0f;
      q.vertices[i].uv0 = Vec2{xs[i] / 128.0f, ys[i] / 64.0f};
    }
    q.DrawScreenQuad();
    rig.device().EndScene();
    const GoldenPicture p = Area(0, 0, 128, 64);
    EXPECT_GT(Lit(p), 50);
    EXPECT_EQ(CheckGoldenPicture(std::string("hud/tests/goldens/text_block_") + (face[0] == 'A' ? "arial" : "coronet") +
                                     ".tga",
                                 p),
              "");
  }
}

TEST_F(TextGoldenWide, ThePauseTextOverALongTickerDrawnToItsEnd) {
  platform::Font* font = texts.font(0);
  ASSERT_NE(font, nullptr);
  ASSERT_EQ(font->Metrics().height, 32);
  const std::string pause = texts.GetText(1700001);  // the demo's own
  const std::string ticker =
      "News from the front: the sentry in the first room keeps its patrol day and night, the door to the last "
      "room stays locked until it falls, the fan in the corridor ceiling turns once and stops, the vent beside it "
      "burns whatever comes near, and a shade waits in the last room for whoever gets that far. Bring the colt, "
      "mind the laser sight, keep a medikit for the end, and read this ticker to its very last word: END.";
  LoadTestTexts(texts, {{1700001, pause, ""}, {1700301, ticker, ""}});
  ASSERT_EQ(texts.ShowText(1700301), 1);
  TextSlot& s = texts.slot(0);
  s.speed = s.baseSpeed = 0.0f;  // placed by hand below
  const TextBox& box = s.box;
  EXPECT_GE(box.pieceCount, 3);
  EXPECT_EQ(box.pieces()->rowCount, 7);  // the eighth row's bottom would reach 256
  Frame(0.5);
  Frame(0.5);  // the band at its full width
  GamePaused = 1;
  ASSERT_EQ(texts.ShowTextAt(1700001, 0x10000000, 0x10000000), 1);

  // The ticker's line, its left end at `left`: the first row's centre lies
  // half the row further on.
  const int firstHalf = box.pieces()->rowHalfWidth[0];
  const int lineWidth = platform::MeasureText(*font, ticker).cx;
  const auto showLine = [&](int left) {
    s.box.tickerPosition = left + firstHalf;
    Frame(1.0 / 30.0);
  };

  // The picture: the pause text above the ticker where its first piece
  // gives way to the second, the word after the boundary at x = 700.
  int firstPiece = 0;
  for (int k = 0; k < box.pieces()->rowCount; ++k) firstPiece += 2 * box.pieces()->rowHalfWidth[k] + box.spaceWidth;
  showLine(700 - firstPiece);
  const GoldenPicture p = Area(320, 640, 640, 72);
  EXPECT_GT(Lit(p), 1000);
  EXPECT_EQ(CheckGoldenPicture("hud/tests/goldens/text_pause_ticker_1280.tga", p), "");

  // The pause text, centred one line above the ticker.
  const int pauseWidth = platform::MeasureText(*font, pause).cx;
  const std::vector<bool> pauseInk = LitColumns(648, 672);
  const int pauseFirst = int(std::find(pauseInk.begin(), pauseInk.end(), true) - pauseInk.begin());
  const int pauseLast = int(pauseInk.rend() - std::find(pauseInk.rbegin(), pauseInk.rend(), true)) - 1;
  EXPECT_NEAR(pauseFirst, 640 - pauseWidth / 2, 8);
  EXPECT_NEAR(pauseLast, 640 + pauseWidth / 2, 8);

  // The line swept across the screen a thousand pixels at a time, to its
  // end: every stretch of 48 columns between its ends holds ink (a word
  // and the space after it are narrower), and nothing lies past its end.
  constexpr int kSlack = 48;  // the rows' halves rounded down, overhangs
  for (int left = 0;; left -= 1000) {
    SCOPED_TRACE("the line from x = " + std::to_string(left) + " to " + std::to_string(left + lineWidth));
    showLine(left);
    const std::vector<bool> ink = LitColumns(680, 704);
    const int right = left + lineWidth;
    int gap = -1;
    for (int x = std::max(left, 0) + 8; gap < 0 && x + 48 <= std::min(right - kSlack, int(width)); x += 8)
      if (std::find(ink.begin() + x, ink.begin() + x + 48, true) == ink.begin() + x + 48) gap = x;
    EXPECT_EQ(gap, -1) << "no ink from x = " << gap;
    int past = -1;
    for (int x = std::max(right + kSlack, 0); past < 0 && x < int(width); ++x)
      if (ink[size_t(x)]) past = x;
    EXPECT_EQ(past, -1) << "ink past the line's end at x = " << past;
    if (right < int(width) - 2 * kSlack) break;
  }
}
