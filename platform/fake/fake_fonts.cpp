/*
 * Gives out fonts whose glyphs are plain boxes and keeps a record of the font files and requests
 * it was given. FakeFonts adds to the two static lists behind Registered and Requests, and the
 * free functions at the end return references to those same lists, so what a test holds changes
 * with later calls. CreateFont records the request and builds a FakeFont, which works out its
 * metrics once and then shares nothing with the lists. ResetFonts can therefore run while fonts
 * are still in use.
 */
#include "platform/fake/fake_fonts.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace platform::fake {
namespace {

std::vector<std::string>& Registered() {
  static std::vector<std::string> files;
  return files;
}
std::vector<FontRequest>& Requests() {
  static std::vector<FontRequest> requests;
  return requests;
}

class FakeFont : public Font {
 public:
  // Height -20 with width 0 gives a cell 20 high and 10 wide, ascent 15 and descent 5. The floor
  // of 1 keeps a font of height 1 from having no advance.
  explicit FakeFont(const FontRequest& r) {
    h_ = r.height == 0 ? 16 : std::abs(r.height);
    w_ = r.width != 0 ? std::abs(r.width) : std::max(1, h_ / 2);
    m_.height = h_;
    m_.ascent = h_ - h_ / 4;
    m_.descent = h_ / 4;
    m_.aveCharWidth = m_.maxCharWidth = w_;
    m_.weight = r.weight;
    m_.italic = r.italic;
    m_.underlined = r.underline;
    m_.struckOut = r.strikeOut;
    m_.charSet = uint8_t(r.charSet == 1 ? 0 : r.charSet);
  }
  const FontMetrics& Metrics() const override { return m_; }
  int Advance(uint8_t) override { return w_; }
  AbcWidth Abc(uint8_t) override {
    if (m_.italic) return {0, w_ + h_ / 8, -(h_ / 8)};
    return {0, w_, 0};
  }
  void Draw(const RgbaTarget& t, int x, int y, std::string_view text, const TextDrawState& s) override {
    // Swaps the lowest and third bytes and drops the top one: 0x112233 becomes 0x332211.
    const uint32_t rgb = ((s.colour & 0xFF) << 16) | (s.colour & 0xFF00) | ((s.colour >> 16) & 0xFF);
    const uint32_t back = ((s.background & 0xFF) << 16) | (s.background & 0xFF00) | ((s.background >> 16) & 0xFF);
    int breakIndex = 0;
    for (char ch : text) {
      const uint8_t c = uint8_t(ch);
      int advance = w_;
      // breakIndex counts the break characters met so far, so each gets its own share of the extra
      // width.
      if (c == m_.breakChar) advance += JustifyShare(s.justifyExtra, s.justifyBreaks, breakIndex++);
      // The alpha is set here because Fill writes a background colour as it is given.
      if (!s.transparent) Fill(t, x, y, x + advance, y + h_, back | 0xFF000000u, false);
      // Stopping a column short of the advance leaves a gap between neighbouring boxes.
      if (c != ' ') Fill(t, x, y + h_ / 8, x + w_ - 1, y + m_.ascent, rgb, true);
      if (m_.underlined) Fill(t, x, y + m_.ascent + 1, x + advance, y + m_.ascent + 2, rgb, true);
      x += advance;
    }
  }

 private:
  // The box is half open and clipped to the target first, so one wholly outside leaves the loops
  // empty. The pitch counts bytes, hence the byte pointer.
  static void Fill(const RgbaTarget& t, int x0, int y0, int x1, int y1, uint32_t colour, bool ink) {
    x0 = std::max(x0, 0), y0 = std::max(y0, 0);
    x1 = std::min(x1, t.width), y1 = std::min(y1, t.height);
    for (int y = y0; y < y1; ++y) {
      uint32_t* row = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(t.pixels) + ptrdiff_t(y) * t.pitch);
      for (int x = x0; x < x1; ++x) row[x] = ink ? (colour | 0xFF000000u) : colour;
    }
  }

  int h_ = 16, w_ = 8;
  FontMetrics m_;
};

class FakeFonts : public Fonts {
 public:
  bool AddFontFile(const std::string& path) override {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    Registered().push_back(path);
    return true;
  }
  // Takes out the first match only: a path added twice needs two removals.
  bool RemoveFontFile(const std::string& path) override {
    auto& files = Registered();
    auto it = std::find(files.begin(), files.end(), path);
    if (it == files.end()) return false;
    files.erase(it);
    return true;
  }
  std::unique_ptr<Font> CreateFont(const FontRequest& request) override {
    Requests().push_back(request);
    return std::make_unique<FakeFont>(request);
  }
};

}  // namespace

Fonts& FakeFontsInstance() {
  static FakeFonts fonts;
  return fonts;
}
const std::vector<std::string>& RegisteredFontFiles() { return Registered(); }
const std::vector<FontRequest>& FontRequests() { return Requests(); }
void ResetFonts() {
  Registered().clear();
  Requests().clear();
}

}  // namespace platform::fake
