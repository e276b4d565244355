// The real fonts on the DejaVu faces of the system: sizes from the OS/2
// table, extents that match what is drawn, synthetic styles.
#include "platform/sdl/freetype_fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

const char* const kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct Picture {
  explicit Picture(int w, int h) : pixels(size_t(w) * h, 0), target{pixels.data(), w, h, w * 4} {}
  uint32_t At(int x, int y) const { return pixels[size_t(y) * target.width + x]; }
  int Ink() const {
    int n = 0;
    for (uint32_t p : pixels) n += int(p >> 24);
    return n;
  }
  std::vector<uint32_t> pixels;
  platform::RgbaTarget target;
};

class FreeTypeFonts : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kSans)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    ASSERT_TRUE(fonts.AddFontFile(kSans));
  }
  void TearDown() override { fonts.RemoveFontFile(kSans); }
  std::unique_ptr<platform::Font> Make(int height, int weight = 400, bool italic = false, bool underline = false) {
    platform::FontRequest r;
    r.height = height;
    r.weight = weight;
    r.italic = italic;
    r.underline = underline;
    r.face = "dejavu SANS";  // matched without regard to case
    auto font = fonts.CreateFont(r);
    EXPECT_TRUE(font);
    return font;
  }
  platform::Fonts& fonts = platform::sdl::FreeTypeFontsInstance();
};

}  // namespace

TEST_F(FreeTypeFonts, CellHeightGivesThePixelSizeOfTheOs2Values) {
  FT_Library library;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face;
  ASSERT_EQ(FT_New_Face(library, kSans, 0, &face), 0);
  const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  ASSERT_TRUE(os2);
  const double cellToEm = double(face->units_per_EM) / (os2->usWinAscent + os2->usWinDescent);
  FT_Done_Face(face);
  FT_Done_FreeType(library);

  for (int height : {12, 20, 33}) {
    auto font = Make(height);
    EXPECT_EQ(font->Metrics().height, height);
    const int ppem = int(std::lround(height * cellToEm));
    EXPECT_EQ(font->Metrics().internalLeading, height - ppem) << height;
    // A negative height asks for the em itself.
    auto em = Make(-ppem);
    EXPECT_EQ(em->Metrics().height - em->Metrics().internalLeading, ppem) << height;
  }
}

TEST_F(FreeTypeFonts, ExtentsEqualTheDrawnAdvances) {
  auto font = Make(24);
  const std::string text = "Wave\xE9 fit";
  // Drawing piece by piece at the measured advances gives the same picture.
  Picture whole(200, 30), pieces(200, 30);
  platform::TextDrawState state;
  font->Draw(whole.target, 3, 2, text, state);
  int x = 3;
  for (char c : text) {
    font->Draw(pieces.target, x, 2, std::string(1, c), state);
    x += font->Advance(uint8_t(c));
  }
  EXPECT_EQ(whole.pixels, pieces.pixels);
  EXPECT_EQ(platform::MeasureText(*font, text).cx, x - 3);
  EXPECT_GT(whole.Ink(), 0);
  // Nothing is inked right of the extent's end (the last glyph has no overhang).
  for (int yy = 0; yy < 30; ++yy)
    for (int xx = x + 1; xx < 200; ++xx) ASSERT_EQ(whole.At(xx, yy), 0u);
}

TEST_F(FreeTypeFonts, SyntheticItalicBoldAndUnderline) {
  auto plain = Make(32);
  auto italic = Make(32, 400, true);
  EXPECT_LT(italic->Abc('f').c, 0);
  EXPECT_LT(italic->Abc('f').c, plain->Abc('f').c);
  EXPECT_EQ(italic->Advance('f'), plain->Advance('f'));

  auto bold = Make(32, 700);
  Picture a(100, 40), b(100, 40);
  platform::TextDrawState state;
  plain->Draw(a.target, 0, 0, "Il", state);
  bold->Draw(b.target, 0, 0, "Il", state);
  EXPECT_GT(b.Ink(), a.Ink() * 5 / 4);
  EXPECT_GE(bold->Advance('I'), plain->Advance('I'));

  auto underlined = Make(32, 400, false, true);
  Picture u(60, 40);
  underlined->Draw(u.target, 0, 0, "  ", state);  // blanks: only the underline
  int inkedRows = 0, firstRow = -1;
  for (int y = 0; y < 40; ++y) {
    if (u.At(plain->Advance(' '), y) >> 24) {
      ++inkedRows;
      if (firstRow < 0) firstRow = y;
    }
  }
  EXPECT_GE(inkedRows, 1);
  EXPECT_GT(firstRow, underlined->Metrics().ascent - 1);  // below the baseline
  EXPECT_LT(firstRow, underlined->Metrics().height);
  EXPECT_EQ(u.At(2 * plain->Advance(' ') + 1, firstRow), 0u);  // no further than the text
}

TEST_F(FreeTypeFonts, UnknownFacesFallBackToTheSystemsBestMatch) {
  platform::FontRequest r;
  r.height = 16;
  r.face = "No Such Face Anywhere";
  auto font = fonts.CreateFont(r);
  ASSERT_TRUE(font);
  EXPECT_EQ(font->Metrics().height, 16);
  EXPECT_FALSE(fonts.AddFontFile(__FILE__));  // not a font
}

// The game registers its fonts by paths relative to the game directory, and
// the alias file beside them names the family each copy stands for: both are
// found from the current directory, not from fontconfig's own folder.
TEST(FreeTypeFontAliases, AnAliasFileBesideARelativeFontPathIsRead) {
  const std::filesystem::path serif = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
  if (!std::filesystem::exists(serif)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("kvx_font_alias_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "fonts");
  std::filesystem::copy_file(serif, dir / "fonts" / "Book.ttf", std::filesystem::copy_options::overwrite_existing);
  std::ofstream(dir / "fonts" / "fonts.conf")
      << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
         "  <alias binding=\"same\"><family>Quellmire Alias Face</family>"
         "<prefer><family>DejaVu Serif</family></prefer></alias>\n</fontconfig>\n";
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  platform::Fonts& fonts = platform::sdl::FreeTypeFontsInstance();
  ASSERT_TRUE(fonts.AddFontFile("fonts/Book.ttf"));
  auto width = [&](const char* face) {
    platform::FontRequest r;
    r.height = 32;
    r.face = face;
    auto font = fonts.CreateFont(r);
    int sum = 0;
    for (const char* c = "Wimbledon mm"; *c; ++c) sum += font ? font->Advance(uint8_t(*c)) : 0;
    return sum;
  };
  const int aliased = width("Quellmire Alias Face");
  const int serifWidth = width("DejaVu Serif");
  const int sansWidth = width("DejaVu Sans");
  fonts.RemoveFontFile("fonts/Book.ttf");
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(dir);
  ASSERT_NE(serifWidth, sansWidth);  // the two faces tell apart
  EXPECT_EQ(aliased, serifWidth);
}
