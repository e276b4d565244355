// Font sheet glyph lookup, additive glyph drawing and the animated lines.
#include "setup/launcher_text_lines.h"

#include "platform/clock.h"
#include "platform/platform.h"
#include "setup/launcher_frame.h"
#include "setup/launcher_pixels.h"

#include <cmath>

// Breaks text into panel lines, animates the brightness of each letter and adds the glyphs to the
// frame. CreateTextLines comes first, because it sets the capacity and sizes the brightness and
// speed arrays. ShowTextLine then fills lines and starts their fade-in, StepTextLines moves the
// brightness on each call, and DrawTextLines reads it without changing it. The glyphs come from
// the font sheet in LauncherFrame.
std::vector<LauncherTextLine> LauncherTextLines;

namespace {

uint64_t g_clockOrigin = 0;
bool g_clockStarted = false;

uint64_t ClockCounter() {
  platform::Clock* c = platform::Get().clock;
  return c ? c->Counter() : 0;
}

struct Cell {
  int row, cell;
};

bool CellFor(unsigned char c, Cell& out) {
  if (c >= 'A' && c <= 'Z') return out = {0, c - 'A'}, true;
  if (c >= 'a' && c <= 'z') return out = {0, c - 'a'}, true;
  if (c >= '0' && c <= '9') return out = {1, c - '0'}, true;
  switch (c) {
    // For the accented letters this cell only marks them as drawable, so that DrawTextLines does
    // not skip them. DrawGlyph replaces them by a base letter and an accent before it looks up a
    // cell.
    case 168: case '"': case 225: case 228: case 237: case 243: case 246: out = {0, 26}; return true;
    case '_': out = {1, 11}; return true;
    case '=': out = {1, 12}; return true;
    case '(': out = {1, 13}; return true;
    case ')': out = {1, 14}; return true;
    case '\'': case 180: out = {1, 16}; return true;
    case '!': out = {1, 17}; return true;
    case '+': out = {1, 19}; return true;
    case '\\': out = {1, 20}; return true;
    case '/': out = {1, 21}; return true;
    case '[': out = {1, 22}; return true;
    case ']': out = {1, 23}; return true;
    case '?': out = {2, 3}; return true;
    default: return false;
  }
}

}  // namespace

uint32_t LauncherMilliseconds() {
  // The first call starts the clock, so the time counts from then unless ResetLauncherClock ran
  // earlier.
  if (!g_clockStarted) ResetLauncherClock();
  platform::Clock* c = platform::Get().clock;
  uint64_t freq = c ? c->Frequency() : 1;
  uint64_t ticks = ClockCounter() - g_clockOrigin;
  // Whole seconds and the remainder are converted apart, which keeps the product with 1000 small
  // on long runs. With 2500000 ticks at a frequency of 1000000 this gives 2000 + 500 ms.
  return static_cast<uint32_t>(ticks / freq * 1000 + (ticks % freq) * 1000 / freq);
}

void ResetLauncherClock() {
  g_clockOrigin = ClockCounter();
  g_clockStarted = true;
}

long GlyphForChar(unsigned char c) {
  Cell cell;
  if (!CellFor(c, cell)) return -1;
  // A pixel offset into the sheet, which DrawGlyph splits again into column and row. For '1', in
  // row 1 and cell 1, it is 14 * fontWidth + 10.
  return static_cast<long>(cell.row) * kGlyphHeight * LauncherFrame.fontWidth + cell.cell * kGlyphWidth;
}

void DrawGlyph(unsigned char c, int x, int y, float intensity) {
  // An accented letter takes two passes at the same place: the base letter through a nested call,
  // then the accent through the code below.
  switch (c) {
    case 246: DrawGlyph('o', x, y, intensity); c = 168; break;
    case 228: DrawGlyph('a', x, y, intensity); c = 168; break;
    case 243: DrawGlyph('o', x, y, intensity); c = '\''; break;
    case 237: DrawGlyph('i', x, y, intensity); c = '\''; break;
    case 225: DrawGlyph('a', x, y, intensity); c = '\''; break;
    default: break;
  }
  long cell = GlyphForChar(c);
  LauncherFrameState& f = LauncherFrame;
  if (cell < 0 || f.font.empty()) return;
  int cellX = static_cast<int>(cell % f.fontWidth), cellY = static_cast<int>(cell / f.fontWidth);
  // A sheet too small for this cell draws nothing, so the loops below never read past its edges.
  if (cellX + kGlyphWidth > f.fontWidth || cellY + kGlyphHeight > f.fontHeight) return;
  bool full = intensity == 1.0f;
  // Intensity 1 would give 256, which the mask turns into 0. That is why full brightness has its
  // own branch.
  uint32_t a = static_cast<uint32_t>(static_cast<int>(intensity * 256.0f)) & 0xFF;
  for (int row = 0; row < kGlyphHeight; ++row) {
    int fy = y + row;
    if (fy < 0 || fy >= f.height) continue;
    for (int col = 0; col < kGlyphWidth; ++col) {
      int fx = x + col;
      if (fx < 0 || fx >= f.width) continue;
      uint32_t g = f.font[static_cast<size_t>(cell) + static_cast<size_t>(row) * f.fontWidth + col];
      uint32_t& p = f.frame[static_cast<size_t>(fy) * f.width + fx];
      if (full) {
        p = SaturatingAdd(p, g);
      } else if (g != 0) {
        // Each channel is scaled alone, and the masks cut off the fraction bits that would
        // otherwise spill into the channel below.
        uint32_t scaled = ((((g & 0xFF0000u) * a) >> 8) & 0xFF0000u) + ((((g & 0xFF00u) * a) >> 8) & 0xFF00u) +
                          (((g & 0xFFu) * a) >> 8);
        p = SaturatingAdd(p, scaled);
      }
    }
  }
}

void LauncherTextLine::SetText(std::string_view t) {
  appearing = 0;
  disappearing = 0;
  // The text is cut to the capacity because DrawTextLines uses the letter's index to read its
  // intensity.
  text.assign(t.substr(0, static_cast<size_t>(capacity)));
  std::fill(intensity.begin(), intensity.end(), 0.0f);
  std::fill(speed.begin(), speed.end(), 0.0f);
}

void LauncherTextLine::SetIntensity(float value) { std::fill(intensity.begin(), intensity.end(), value); }

void LauncherTextLine::StartAppearing(float rate) {
  appearing = 1;
  // Later letters get a higher speed, so the right end lights up first. With rate 0.03 and 17
  // letters the first gains about 0.052 a step and the last 0.08, which takes 20 and 13 steps from
  // zero.
  for (int i = 0; i < capacity; ++i)
    speed[static_cast<size_t>(i)] = static_cast<float>((i + 1) * static_cast<double>(rate) / capacity + 0.05);
}

int LauncherTextLine::Step() {
  // A fade-in goes before a fade-out: if both flags are set, the line finishes appearing and
  // starts to fade on the next step.
  if (appearing) {
    appearing = 0;
    for (int i = 0; i < capacity; ++i) {
      float& v = intensity[static_cast<size_t>(i)];
      v += speed[static_cast<size_t>(i)];
      if (v < 1.0f)
        appearing = 1;
      else
        v = 1.0f;
    }
  } else if (disappearing) {
    disappearing = 0;
    for (int i = 0; i < capacity; ++i) {
      float& v = intensity[static_cast<size_t>(i)];
      v -= speed[static_cast<size_t>(i)];
      if (v > 0.0f)
        disappearing = 1;
      else
        v = 0.0f;
    }
    // Once Step returns 0, StepTextLines gives the line its shimmer brightness again. Without
    // clearing the text, a line that has faded out would light up once more.
    if (!disappearing) text.clear();
  }
  return appearing | disappearing;
}

void CreateTextLines(int panelWidth, int panelHeight, int glyphWidth, int glyphHeight) {
  // Whole cells only: a panel of 176 by 160 with glyphs of 10 by 14 gives 11 lines of 17 letters.
  int count = panelHeight / glyphHeight;
  int capacity = panelWidth / glyphWidth;
  LauncherTextLines.assign(static_cast<size_t>(count), LauncherTextLine{});
  for (LauncherTextLine& l : LauncherTextLines) {
    l.capacity = capacity;
    l.intensity.assign(static_cast<size_t>(capacity), 0.0f);
    l.speed.assign(static_cast<size_t>(capacity), 0.0f);
  }
}

void FreeTextLines() { LauncherTextLines.clear(); }

int ShowTextLine(std::string_view text, int line, float intensity) {
  int count = static_cast<int>(LauncherTextLines.size());
  if (count == 0) return line + 1;
  for (;;) {
    // Text that runs past the panel stays on the last line, where each further piece replaces the
    // one before.
    line = line < 0 ? 0 : (line > count - 1 ? count - 1 : line);
    LauncherTextLine& l = LauncherTextLines[static_cast<size_t>(line)];
    const size_t capacity = static_cast<size_t>(l.capacity);
    size_t n = text.size();
    if (n > 2 && text[n - 1] == '\r') --n;
    size_t k = n;
    // A text of exactly the capacity is broken as well, so a line holds at most capacity - 1
    // letters. With 17, the cut falls after 16 letters if a space follows them, otherwise at the
    // last space among those 16.
    if (n >= capacity && capacity > 0) {
      k = capacity - 1;
      if (text[capacity - 1] != ' ') {
        size_t space = text.substr(0, capacity - 1).rfind(' ');
        // A word longer than the line (or a line that holds nothing but the
        // leading space) is broken inside the word, so every line makes
        // progress.
        if (space != std::string_view::npos && space > 0) k = space;
      }
      if (k == 0) k = 1;
    }
    // Five letters in a line of 17 get (17 - 5 - 1) / 2 = 5 leading spaces. DrawTextLines adds
    // half a glyph to the left edge to even out the centring.
    size_t pad = capacity > k ? (capacity - k - 1) / 2 : 0;
    std::string shown(pad, ' ');
    shown.append(text.substr(0, k));
    l.SetText(shown);
    l.StartAppearing(0.03f);
    // A given intensity only replaces the zero start value. The fade-in still runs from there, so
    // 1 shows the text at once and the first step ends the fade.
    if (intensity != 0.0f) l.SetIntensity(intensity);
    if (k == n) return line + 1;
    text = text.substr(k);
    line += 1;
  }
}

void FadeOutTextLines() {
  for (LauncherTextLine& l : LauncherTextLines) l.StartDisappearing();
}

void StepTextLines() {
  for (LauncherTextLine& l : LauncherTextLines) {
    if (l.Step() == 0) {
      double t = LauncherMilliseconds();
      // A resting line swings between 0.6 and 1.0 about every 4.3 seconds. All lines read the same
      // clock, so they shimmer together.
      l.SetIntensity(static_cast<float>(std::cos(t * 0.00147) * 0.2 + 0.8));
    }
  }
}

void DrawTextLines() {
  for (size_t i = 0; i < LauncherTextLines.size(); ++i) {
    const LauncherTextLine& l = LauncherTextLines[i];
    int y = kTextPanelTop + kGlyphHeight * static_cast<int>(i);
    for (size_t j = 0; j < l.text.size(); ++j) {
      unsigned char c = static_cast<unsigned char>(l.text[j]);
      if (c == 0) break;
      // A character without a glyph, such as a space, still takes up its cell, because the
      // position comes from the index.
      if (GlyphForChar(c) < 0) continue;
      DrawGlyph(c, kTextPanelLeft + kGlyphWidth * static_cast<int>(j) + kGlyphWidth / 2, y,
                l.intensity[j]);
    }
  }
}
