// The launcher's text panel: a bitmap font drawn additively, and eleven
// screen lines of seventeen letters that fade in letter by letter, shimmer
// while they rest and fade out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr int kTextPanelLeft = 160;
constexpr int kTextPanelTop = 60;
constexpr int kTextPanelWidth = 176;
constexpr int kTextPanelHeight = 160;
constexpr int kGlyphWidth = 10;
constexpr int kGlyphHeight = 14;

struct LauncherTextLine {
  std::string text;
  std::vector<float> intensity;
  std::vector<float> speed;
  int appearing = 0;
  int disappearing = 0;
  int capacity = 0;

  void SetText(std::string_view text);
  void SetIntensity(float value);
  void StartAppearing(float rate);
  void StartDisappearing() { disappearing = 1; }
  int Step();
};

extern std::vector<LauncherTextLine> LauncherTextLines;

// Milliseconds since the launcher's clock started (the text shimmer and
// the random seed read it).
uint32_t LauncherMilliseconds();
void ResetLauncherClock();

void CreateTextLines(int panelWidth, int panelHeight, int glyphWidth, int glyphHeight);
void FreeTextLines();
// Places `text` from screen line `line` on, broken at spaces (inside a word
// that is longer than a line) and centred. Intensity 0 fades it in. Returns
// the index of the first line after it.
int ShowTextLine(std::string_view text, int line, float intensity);
void FadeOutTextLines();
void StepTextLines();
void DrawTextLines();

// Offset of the glyph's cell in the font sheet, or -1 when the character
// has no glyph.
long GlyphForChar(unsigned char c);
void DrawGlyph(unsigned char c, int x, int y, float intensity);
