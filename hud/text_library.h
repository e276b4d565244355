// The typesetting library the text boxes draw with: it cuts a text into
// paragraphs, wraps them into rows inside a rectangle (tab stops, the line
// breaking of the Japanese, Chinese and Korean character sets), aligns the
// rows, draws them into a device context and reports each drawn row's
// rectangle. Its device context is a picture plus the drawing state that a
// layout saves and restores.
#pragma once

#include "hud/line_breakers.h"
#include "platform/fonts.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The picture a layout draws into and GDI's drawing state of it.
struct TextDeviceContext {
  static constexpr int kMapModeText = 1;  // MM_TEXT
  static constexpr int kTransparent = 1, kOpaque = 2;
  platform::RgbaTarget picture;
  platform::Font* font = nullptr;  // selected, borrowed
  int mapMode = kMapModeText;
  int textAlign = 0;  // TA_LEFT | TA_TOP
  uint32_t textColour = 0;          // COLORREF 0x00BBGGRR
  uint32_t backgroundColour = 0xFFFFFF;
  int backgroundMode = kOpaque;
  int justifyExtra = 0, justifyBreaks = 0;
};

// The rectangles of the drawn rows, with the text position of each.
class RowRectList {
 public:
  struct Entry {
    int left, top, right, bottom;
    int value;
  };
  void Add(const Entry& e) { entries_.push_back(e); }
  void Clear() { entries_.clear(); }
  int Count() const { return int(entries_.size()); }
  bool GetRect(int index, int* left, int* top, int* right, int* bottom) const;
  bool GetValue(int index, int* value) const;

 private:
  std::vector<Entry> entries_;
};

// A font description: CreateFontA's arguments, then the break data.
struct TextFontDesc {
  int height = 12, width = 9;
  int escapement = 0, orientation = 0;
  int weight = 400;
  uint8_t italic = 0, underline = 0, strikeOut = 0;
  uint8_t charSet = 1;
  uint8_t outPrecision = 0, clipPrecision = 0;
  uint8_t quality = 4;
  uint8_t pitchAndFamily = 2;
  std::string face = "Arial";
  char breakChar = ' ', tabChar = '\t', endChar = '\0', newlineChar = '\n';
  int fontHeight = 0;  // pixels, from the selected font
  int charSetInUse = 0;
  std::unique_ptr<LineBreaker> breaker;
  int breakerChoice = 0;  // 0 by character set, 2..5 a given breaker
};

// Error codes of a layout.
inline constexpr int kTextNoText = -7425;
inline constexpr int kTextBadSegmentLength = -7430;
inline constexpr int kTextBadMeasureLength = -7440;
inline constexpr int kTextExtentFailed = -7450;

class TextObject {
 public:
  static constexpr int kAlignLeft = 0, kAlignRight = 1, kAlignCentre = 2, kAlignJustify = 3;
  static constexpr int kAlignTop = 0, kAlignBottom = 1, kAlignMiddle = 2, kAlignSpread = 3;
  static constexpr int kDefaultTabStep = 40;

  bool Typeset(RowRectList* rows);
  // One measured run: GetTextExtentPoint32A's width plus the last
  // character's overhang (a negative C width). False with the status set.
  bool MeasureRun(const char* text, int length, int* width);

  struct Status {
    int code = 0;
    int detail = 0;
  } status;
  TextFontDesc font;
  int left = 0, top = 0, right = 0, bottom = 0;
  int marginLeft = 0, marginRight = 0, marginTop = 0, marginBottom = 0;
  std::vector<int> tabStops;
  int textLength = 0;
  const char* text = nullptr;
  uint32_t textColour = 0xFFFFFF, backgroundColour = 0;
  uint8_t transparent = 1;
  int lineSpacing = 100;
  int horizontalAlign = kAlignLeft, verticalAlign = kAlignTop;
  uint8_t saveState = 1, breakLongWords = 0, fullRowsOnly = 0, insideOnly = 0, draw = 1;
  TextDeviceContext* dc = nullptr;

  struct SavedState {
    int mapMode = 0, textAlign = 0;
    uint32_t textColour = 0, backgroundColour = 0;
    int backgroundMode = 0;
  } saved;

 private:
  bool Fail(int code, int detail);
};

namespace TextLibrary {
inline constexpr int kVersion = 20100;
// Warns with a message box when `version` is not the library's; true.
bool CheckVersion(int version);
const std::string& Banner();
std::unique_ptr<platform::Font> CreateFont(const TextFontDesc& desc);
// Selects the font into the device context (returning the one it replaced)
// and takes its metrics and line breaker into the description.
platform::Font* SelectFont(TextDeviceContext* dc, platform::Font* font, TextFontDesc* desc);
bool DrawText(TextObject* object, TextDeviceContext* dc, RowRectList* rows);
}  // namespace TextLibrary

// The one text object, built before main.
extern TextObject GlobalTextObject;
