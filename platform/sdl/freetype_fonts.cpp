/*
 * Measures and draws single-byte Windows-1252 text with FreeType, reporting metrics in the style
 * of Windows fonts. CreateFont looks for a file among the registered ones, then asks fontconfig,
 * and hands a freshly opened face to a font object that owns it. That object fixes its pixel size
 * and metrics once, caches glyph widths on demand and renders glyph images again at each draw.
 * Measuring and drawing load glyphs through the same function, so artificial bold and slant affect
 * both alike. The library and the registered files live in one shared instance.
 */
#include "platform/sdl/freetype_fonts.h"

#include "platform/ascii.h"
#include "platform/text_encoding.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <optional>
#include <set>
#include <vector>

namespace platform::sdl {
namespace {

constexpr int kBoldWeight = 600;
constexpr int kDefaultCellHeight = 16;

struct RegisteredFile {
  std::string path;
  std::string family;  // as the face names it
  bool bold = false, italic = false;
};

// A cached width; loaded is also set when loading failed, and the widths are then 0.
struct GlyphInfo {
  bool loaded = false;
  int advance = 0;
  AbcWidth abc;
};

// FreeType measures in 1/64 pixel. Ceil26 turns 65 into 2, and Floor26 turns -1 into -1, so an ink
// box rounded with the pair never loses a partly covered column.
int Ceil26(FT_Pos v) { return int((v + 63) >> 6); }
int Floor26(FT_Pos v) { return int(v >> 6); }

// Each font needs a face of its own, because the pixel size and the glyph slot are state of the
// face. The slot holds only the glyph loaded last.
class FreeTypeFont : public Font {
 public:
  FreeTypeFont(FT_Face face, const FontRequest& r) : face_(face) {
    // Bold and slant are made artificially only when the face does not already have them.
    bold_ = r.weight >= kBoldWeight && !(face->style_flags & FT_STYLE_FLAG_BOLD);
    oblique_ = r.italic && !(face->style_flags & FT_STYLE_FLAG_ITALIC);
    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const double upem = face->units_per_EM ? face->units_per_EM : 2048;
    double winAscent = os2 ? os2->usWinAscent : face->ascender;
    // FreeType's descender is negative below the baseline while usWinDescent is positive, hence
    // the minus sign.
    double winDescent = os2 ? os2->usWinDescent : -face->descender;
    // Keeps the divisions below from dividing by zero when the font gives no usable heights.
    if (winAscent + winDescent <= 0) winAscent = upem, winDescent = 0;
    // A positive height is the cell; negative the em.
    const int cell = r.height > 0 ? r.height : 0;
    int ppem = r.height < 0 ? -r.height : 0;
    if (r.height == 0) ppem = int(std::lround(kDefaultCellHeight * upem / (winAscent + winDescent)));
    // Finds the em size whose ascent plus descent fills the cell. With 2048 units per em, ascent
    // 1854 and descent 434, a cell of 16 gives 16 * 2048 / 2288 = 14.3, so 14 pixels.
    if (cell > 0) ppem = int(std::lround(cell * upem / (winAscent + winDescent)));
    ppem = std::max(ppem, 1);
    int widthPx = 0;
    // The requested width is that of an average character, so it is scaled up to an em width: 8
    // pixels with an average of 1024 in 2048 units gives 16. A width of 0 tells FreeType to use
    // the same size as the height.
    if (r.width > 0 && os2 && os2->xAvgCharWidth > 0)
      widthPx = int(std::lround(double(r.width) * upem / os2->xAvgCharWidth));
    FT_Set_Pixel_Sizes(face_, FT_UInt(widthPx), FT_UInt(ppem));
    const double scale = double(ppem) / upem;
    // The small subtraction stops floating-point noise from pushing a whole number up to the next
    // pixel. In the example above, 1854 * 14 / 2048 = 12.7 gives an ascent of 13.
    m_.ascent = int(std::ceil(winAscent * scale - 1e-9));
    m_.descent = int(std::ceil(winDescent * scale - 1e-9));
    // The descent takes what the ascent leaves, 16 - 13 = 3 in the example, so rounding cannot
    // change the requested cell height unless the ascent alone exceeds it.
    if (cell > 0) m_.descent = std::max(0, cell - m_.ascent);
    m_.height = m_.ascent + m_.descent;
    m_.internalLeading = std::max(0, m_.height - ppem);
    m_.aveCharWidth = os2 ? int(std::lround(os2->xAvgCharWidth * scale)) : ppem / 2;
    m_.maxCharWidth = int(std::lround((face->bbox.xMax - face->bbox.xMin) * scale));
    m_.weight = r.weight;
    m_.italic = r.italic;
    m_.underlined = r.underline;
    m_.struckOut = r.strikeOut;
    m_.charSet = uint8_t(r.charSet == 1 ? 0 : r.charSet);
    m_.overhang = bold_ ? 1 : 0;
    // Font units count upwards and the position is normally negative; negated, it is a distance
    // down from the baseline. The strike position stays a distance up, which is why Draw adds one
    // and subtracts the other.
    underlinePosition_ = int(std::lround(-face->underline_position * scale));
    underlineThickness_ = std::max(1, int(std::lround(face->underline_thickness * scale)));
    strikePosition_ = os2 ? int(std::lround(os2->yStrikeoutPosition * scale)) : m_.ascent / 3;
  }
  ~FreeTypeFont() override { FT_Done_Face(face_); }

  const FontMetrics& Metrics() const override { return m_; }
  int Advance(uint8_t c) override { return Glyph(c).advance; }
  AbcWidth Abc(uint8_t c) override { return Glyph(c).abc; }

  void Draw(const RgbaTarget& t, int x, int y, std::string_view text, const TextDrawState& s) override {
    // The state's colours hold red in the low byte and the target's pixels hold it in bits 16 to
    // 23, so the outer bytes swap: 0x0000FF becomes 0xFF0000.
    const uint32_t rgb = ((s.colour & 0xFF) << 16) | (s.colour & 0xFF00) | ((s.colour >> 16) & 0xFF);
    const uint32_t back = ((s.background & 0xFF) << 16) | (s.background & 0xFF00) | ((s.background >> 16) & 0xFF);
    const int baseline = y + m_.ascent;
    int pen = x;
    int breakIndex = 0;
    for (char ch : text) {
      const uint8_t c = uint8_t(ch);
      int advance = Glyph(c).advance;
      // Justified text widens only the break characters; breakIndex tells JustifyShare which break
      // of this text is being asked about.
      if (c == m_.breakChar) advance += JustifyShare(s.justifyExtra, s.justifyBreaks, breakIndex++);
      if (!s.transparent) FillRect(t, pen, y, pen + advance, y + m_.height, back | 0xFF000000u);
      // The glyph must be loaded again even when its widths are cached, since the slot may hold
      // another one by now. Rendering turns its outline into one coverage byte per pixel.
      if (LoadGlyph(c) && FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_NORMAL) == 0) {
        const FT_Bitmap& bm = face_->glyph->bitmap;
        // bitmap_top counts upwards from the baseline to the first row, so it is subtracted in a
        // target whose rows run downwards.
        Blend(t, pen + face_->glyph->bitmap_left, baseline - face_->glyph->bitmap_top, bm, rgb);
      }
      if (m_.underlined)
        Ink(t, pen, baseline + underlinePosition_ - underlineThickness_ / 2, pen + advance, underlineThickness_, rgb);
      if (m_.struckOut)
        Ink(t, pen, baseline - strikePosition_, pen + advance, underlineThickness_, rgb);
      pen += advance;
    }
  }

 private:
  // A character the face lacks gets index 0, the font's missing-glyph shape, and still counts as
  // loaded. Embedded bitmaps are refused so that scalable faces deliver outlines, which the slant,
  // the bold and the ink box work on.
  bool LoadGlyph(uint8_t c) {
    const FT_UInt index = FT_Get_Char_Index(face_, Windows1252ToCodePoint(c));
    if (FT_Load_Glyph(face_, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return false;
    if (oblique_) FT_GlyphSlot_Oblique(face_->glyph);
    if (bold_) FT_GlyphSlot_Embolden(face_->glyph);
    return true;
  }

  const GlyphInfo& Glyph(uint8_t c) {
    GlyphInfo& g = glyphs_[c];
    if (g.loaded) return g;
    // Set before loading, so a glyph that fails is not tried again at each measurement.
    g.loaded = true;
    if (!LoadGlyph(c)) return g;
    const FT_Glyph_Metrics& gm = face_->glyph->metrics;
    g.advance = int((face_->glyph->advance.x + 32) >> 6);
    // A blank such as the space has no points: its ink width is 0 and the rest of the advance goes
    // to c.
    if (face_->glyph->format == FT_GLYPH_FORMAT_OUTLINE && face_->glyph->outline.n_points > 0) {
      FT_BBox box;
      FT_Outline_Get_CBox(&face_->glyph->outline, &box);
      g.abc.a = Floor26(box.xMin);
      g.abc.b = Ceil26(box.xMax) - g.abc.a;
    } else {
      g.abc.a = Floor26(gm.horiBearingX);
      g.abc.b = 0;
    }
    // The three parts always add up to the advance. Ink that reaches past it makes c negative:
    // advance 9, a 0 and b 10 give -1.
    g.abc.c = g.advance - g.abc.a - g.abc.b;
    return g;
  }

  static uint32_t* Row(const RgbaTarget& t, int y) {
    // The pitch counts bytes, so the step is taken on a byte pointer before the cast to pixels.
    return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(t.pixels) + ptrdiff_t(y) * t.pitch);
  }
  static void FillRect(const RgbaTarget& t, int x0, int y0, int x1, int y1, uint32_t value) {
    x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, t.width), y1 = std::min(y1, t.height);
    // The inner max keeps the range from running backwards when clipping leaves x1 below x0.
    for (int yy = y0; yy < y1; ++yy) std::fill(Row(t, yy) + x0, Row(t, yy) + std::max(x0, x1), value);
  }
  // Colour is not mixed here: the pixel takes the whole text colour, and its alpha becomes the
  // higher of the old alpha and the coverage. Overlapping glyphs therefore never thin each other
  // out: 0x80 over 0x40 gives 0x80, and so does 0x40 over 0x80.
  static void Put(uint32_t& pixel, uint32_t rgb, uint32_t coverage) {
    if (coverage == 0) return;
    const uint32_t alpha = std::max(pixel >> 24, coverage);
    pixel = (alpha << 24) | rgb;
  }
  static void Ink(const RgbaTarget& t, int x0, int y0, int x1, int rows, uint32_t rgb) {
    for (int yy = std::max(y0, 0); yy < std::min(y0 + rows, t.height); ++yy)
      for (int xx = std::max(x0, 0); xx < std::min(x1, t.width); ++xx) Put(Row(t, yy)[xx], rgb, 255);
  }
  static void Blend(const RgbaTarget& t, int x0, int y0, const FT_Bitmap& bm, uint32_t rgb) {
    for (int r = 0; r < int(bm.rows); ++r) {
      const int yy = y0 + r;
      if (yy < 0 || yy >= t.height) continue;
      const uint8_t* src = bm.buffer + ptrdiff_t(r) * bm.pitch;
      uint32_t* dst = Row(t, yy);
      for (int col = 0; col < int(bm.width); ++col) {
        const int xx = x0 + col;
        if (xx >= 0 && xx < t.width) Put(dst[xx], rgb, src[col]);
      }
    }
  }

  FT_Face face_;
  bool bold_ = false, oblique_ = false;
  FontMetrics m_;
  int underlinePosition_ = 0, underlineThickness_ = 1, strikePosition_ = 0;
  std::array<GlyphInfo, 256> glyphs_{};
};

class FreeTypeFonts : public Fonts {
 public:
  bool AddFontFile(const std::string& path) override {
    if (!Ready()) return false;
    FT_Face face = nullptr;
    // The face is opened only to learn its family and style; CreateFont opens the file anew for
    // each font.
    if (FT_New_Face(library_, path.c_str(), 0, &face) != 0) return false;
    RegisteredFile file{path, face->family_name ? face->family_name : "",
                        (face->style_flags & FT_STYLE_FLAG_BOLD) != 0,
                        (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0};
    FT_Done_Face(face);
    files_.push_back(file);
    // Fontconfig takes a relative file name as relative to its own
    // configuration folder, not to the game directory: give it full paths.
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(path, ec);
    FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(full.c_str()));
    const std::string aliases = (full.parent_path() / "fonts.conf").string();
    // Several fonts of one folder share its alias file, which is loaded only with the first of
    // them.
    if (!loadedAliases_.count(aliases) && std::filesystem::is_regular_file(aliases, ec)) {
      loadedAliases_.insert(aliases);
      FcConfigParseAndLoad(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(aliases.c_str()), FcFalse);
    }
    return true;
  }

  bool RemoveFontFile(const std::string& path) override {
    auto it = std::find_if(files_.begin(), files_.end(), [&](const RegisteredFile& f) { return f.path == path; });
    if (it == files_.end()) return false;
    // Removes one entry only, so a path added twice needs two removals.
    files_.erase(it);
    return true;
  }

  std::unique_ptr<Font> CreateFont(const FontRequest& request) override {
    if (!Ready()) return nullptr;
    std::string path = FindRegistered(request);
    if (path.empty()) path = MatchSystem(request);
    if (path.empty()) return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(library_, path.c_str(), 0, &face) != 0) return nullptr;
    return std::make_unique<FreeTypeFont>(face, request);
  }

 private:
  // Starts both libraries at first use. A failure is remembered too, and later calls fail without
  // another attempt.
  bool Ready() {
    if (!tried_) {
      tried_ = true;
      ok_ = FT_Init_FreeType(&library_) == 0 && FcInit();
    }
    return ok_;
  }

  std::string FindRegistered(const FontRequest& r) const {
    // The best of the files of that family: the style nearest the request.
    const RegisteredFile* best = nullptr;
    int bestScore = -1;
    for (const RegisteredFile& f : files_) {
      if (!EqualsNoCaseAscii(f.family, r.face)) continue;
      // Weight counts more than slant: for a bold upright request a bold italic file scores 2 and
      // a regular upright one 1. Equal scores keep the file registered first, and starting at -1
      // lets a file that scores 0 still win.
      const int score = (f.bold == (r.weight >= kBoldWeight) ? 2 : 0) + (f.italic == r.italic ? 1 : 0);
      if (score > bestScore) best = &f, bestScore = score;
    }
    return best ? best->path : std::string();
  }

  static std::string MatchSystem(const FontRequest& r) {
    FcPattern* pattern = FcPatternCreate();
    const std::string family = Windows1252ToUtf8(r.face);
    if (!family.empty()) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, r.weight >= kBoldWeight ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, r.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Fontconfig requires both substitutions before matching: the first applies the
    // configuration's rules, aliases included, the second fills in what the pattern leaves open.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string path;
    FcChar8* file = nullptr;
    // The string belongs to match, so it is copied before match is destroyed.
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) path = reinterpret_cast<char*>(file);
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return path;
  }

  bool tried_ = false, ok_ = false;
  FT_Library library_ = nullptr;
  std::vector<RegisteredFile> files_;
  std::set<std::string> loadedAliases_;
};

}  // namespace

Fonts& FreeTypeFontsInstance() {
  static FreeTypeFonts& fonts = *new FreeTypeFonts();  // never destroyed: fonts outlive globals
  return fonts;
}

}  // namespace platform::sdl
