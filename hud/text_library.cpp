/*
 * Wraps a text into rows inside a rectangle, aligns them and draws them into a picture. DrawText
 * clears the status, attaches the context and runs Typeset, which measures and places every row
 * before it draws the first, so a failed measurement leaves nothing drawn or listed. Failures pass
 * through Fail, which fills the status and returns false. SelectFont should run first on the
 * object's own font description, since measuring needs a font in the context and wrapping uses the
 * break character and breaker stored there.
 */
#include "hud/text_library.h"

#include "platform/dialogs.h"
#include "platform/platform.h"

#include <algorithm>
#include <cstdio>

TextObject GlobalTextObject;

namespace {

struct Segment {
  int x = 0, height = 0, width = 0;
  std::string chars;
  uint32_t textColour = 0, backgroundColour = 0;
  uint8_t transparent = 1;
};

// A tab starts a new segment, so a row can hold several. The width sums the segments without the
// tab gaps, and textPosition is the start of the last segment added.
struct Row {
  int width = 0, xOffset = 0, yOffset = 0;
  int breaks = 0, justifyExtra = 0, gap = 0;
  int height = 0;
  int textPosition = 0;
  bool lastOfParagraph = false;
  std::vector<Segment> segments;
};

}  // namespace

bool RowRectList::GetRect(int index, int* l, int* t, int* r, int* b) const {
  if (index < 0 || index >= Count()) return false;
  const Entry& e = entries_[size_t(index)];
  *l = e.left, *t = e.top, *r = e.right, *b = e.bottom;
  return true;
}

bool RowRectList::GetValue(int index, int* value) const {
  if (index < 0 || index >= Count()) return false;
  *value = entries_[size_t(index)].value;
  return true;
}

bool TextObject::Fail(int code, int detail) {
  status.code = code;
  status.detail = detail;
  return false;
}

bool TextObject::MeasureRun(const char* run, int length, int* width) {
  if (length < 0) return Fail(kTextBadMeasureLength, length);
  if (!dc || !dc->font) return Fail(kTextExtentFailed, length);
  *width = platform::MeasureText(*dc->font, std::string_view(run, size_t(length))).cx;
  if (length > 0) {
    const platform::AbcWidth abc = dc->font->Abc(uint8_t(run[length - 1]));
    // An extent of 50 with a C width of -2 gives 52, room for the part that sticks out past the
    // cell.
    if (abc.c < 0) *width -= abc.c;
  }
  return true;
}

bool TextObject::Typeset(RowRectList* rowList) {
  if (!dc) return Fail(kTextExtentFailed, 0);
  // 1-2: save the drawing state, then text mode from the top-left.
  if (saveState)
    saved = {dc->mapMode, dc->textAlign, dc->textColour, dc->backgroundColour, dc->backgroundMode};
  auto restore = [&] {
    if (!saveState) return;
    dc->mapMode = saved.mapMode, dc->textAlign = saved.textAlign;
    dc->textColour = saved.textColour, dc->backgroundColour = saved.backgroundColour;
    dc->backgroundMode = saved.backgroundMode;
  };
  dc->mapMode = TextDeviceContext::kMapModeText;
  dc->textAlign = 0;
  auto failed = [&] {
    restore();  // on failure too, so a failed layout leaves the context as it was
    return false;
  };

  // 3: paragraphs, each from its start in the caller's text.
  if (!text || textLength <= 0) {
    Fail(kTextNoText, textLength);
    return failed();
  }
  struct Paragraph {
    int start;
    std::string chars;
  };
  std::vector<Paragraph> paragraphs;
  {
    int start = 0;
    int i = 0;
    // "a\n" gives two paragraphs, "a" and an empty one, which becomes a blank row. The end
    // character stops the scan even before textLength.
    for (; i < textLength && text[i] != font.endChar; ++i) {
      if (text[i] == font.newlineChar) {
        paragraphs.push_back({start, std::string(text + start, size_t(i - start))});
        start = i + 1;
      }
    }
    paragraphs.push_back({start, std::string(text + start, size_t(i - start))});
  }

  // 4: wrap.
  const int x0 = left + marginLeft;
  const int limit = right - marginRight;
  std::vector<Row> rows;
  LineBreaker* breaker = font.breaker.get();
  std::unique_ptr<LineBreaker> fallback;
  if (!breaker) breaker = (fallback = MakeLineBreaker(BreakerKind::kDefault)).get();
  const int cellHeight = dc->font ? dc->font->Metrics().height : font.fontHeight;

  for (const Paragraph& p : paragraphs) {
    const char* c = p.chars.c_str();
    const int n = int(p.chars.size());
    Row row;
    int segStart = 0, segX = x0;
    auto addSegment = [&](int from, int to, int x) -> bool {
      const int length = to - from;
      if (length < 0) return Fail(kTextBadSegmentLength, length);
      Segment s;
      s.x = x;
      s.height = cellHeight;
      if (!MeasureRun(c + from, length, &s.width)) return false;
      s.chars.assign(c + from, size_t(length));
      s.textColour = textColour, s.backgroundColour = backgroundColour, s.transparent = transparent;
      row.width += s.width;
      row.height = std::max(row.height, s.height);
      row.textPosition = p.start + from;
      row.segments.push_back(std::move(s));
      return true;
    };
    auto closeRow = [&](bool last) {
      row.lastOfParagraph = last;
      if (row.segments.empty()) row.height = cellHeight, row.textPosition = p.start + segStart;
      rows.push_back(std::move(row));
      row = Row();
    };
    int i = 0;
    while (true) {
      if (i >= n) {
        if (!addSegment(segStart, n, segX)) return failed();
        closeRow(true);
        break;
      }
      const char ch = c[i];
      if (ch == font.tabChar) {
        int w = 0;
        if (!addSegment(segStart, i, segX)) return failed();
        w = row.segments.back().width;
        int x = segX + w;
        int next = x + kDefaultTabStep;
        // Stops share the absolute x of the segments and must be in ascending order, as the first
        // one past x is taken. Without stops, text ending at 37 goes on at 77; past the last stop
        // it goes on at the limit.
        if (!tabStops.empty()) {
          next = limit;
          for (int stop : tabStops)
            if (stop > x) {
              next = stop;
              break;
            }
        }
        segX = std::min(next, limit);
        segStart = ++i;
        continue;
      }
      const int charLength = breaker->CharLength(c + i);
      const int overflowAt = i;
      if (ch == font.breakChar) ++row.breaks;
      i = std::min(n, i + charLength);
      int w = 0;
      if (!MeasureRun(c + segStart, i - segStart, &w)) return failed();
      // A break character may hang over the right edge, so the row is ended by the next other
      // character.
      if (segX + w <= limit || ch == font.breakChar) continue;
      // Overflow: ask the breaker where the row ends.
      LineBreak brk;
      // The breaker sees the text from the segment's start up to the character that did not fit.
      // With position 3 and skip 1 the row takes characters 0 to 2 and the next begins at 4.
      // Position 0 would give an empty segment, so it is refused.
      if (breaker->FindBreak(c + segStart, c + overflowAt, &brk) && brk.position > 0) {
        // Blanks after the break end up skipped; the ones the scan counted go.
        if (!addSegment(segStart, segStart + brk.position, segX)) return failed();
        row.breaks = std::max(0, row.breaks - brk.blanks);
        closeRow(false);
        segStart += brk.position + brk.skip;
        segX = x0;
        i = segStart;
        continue;
      }
      if (row.segments.empty()) {
        // The first character of a row stays even if it is too wide; cutting before it would
        // repeat forever.
        if (!breakLongWords || overflowAt <= segStart) continue;  // the word overflows its row
        if (!addSegment(segStart, overflowAt, segX)) return failed();
        closeRow(false);
        segStart = overflowAt;
        segX = x0;
        i = segStart;
        continue;
      }
      // The word starts the next row.
      closeRow(false);
      // The closed row already held text before a tab, so the word gets a whole row before it may
      // overflow.
      segX = x0;
      i = segStart;
    }
  }

  // 5: horizontal alignment.
  const int E = right - marginRight - left - marginLeft;
  for (Row& r : rows) {
    switch (horizontalAlign) {
      case kAlignRight: r.xOffset = E - r.width; break;
      case kAlignCentre: r.xOffset = (E - r.width) / 2; break;
      case kAlignJustify:
        r.xOffset = 0;
        r.justifyExtra = r.lastOfParagraph ? 0 : E - r.width;
        break;
      default: r.xOffset = 0; break;
    }
  }

  // 6: vertical alignment.
  int H = 0, spacedRows = 0;
  for (const Row& r : rows) {
    H += r.height;
    spacedRows += r.height * lineSpacing / 100;
  }
  const int G = H * lineSpacing / 100;
  // Pixels lost to rounding row by row: three rows of 15 at 110 percent total 49, but each
  // advances 16, so 1 is left over.
  const int R = G - spacedRows;
  // Negative when the text is taller than the box; bottom alignment then starts above the top
  // margin.
  const int A = bottom - marginBottom - top - marginTop - G;
  int firstOffset = 0, extraRows = R;
  const int count = int(rows.size());
  switch (verticalAlign) {
    case kAlignBottom: firstOffset = A; break;
    case kAlignMiddle: firstOffset = A / 2; break;
    case kAlignSpread:
      // One row has no gaps to share, and count - 1 would divide by zero. With 11 spare pixels and
      // 4 rows each gap is 3 and the other 2 go out one per row.
      if (count > 1) {
        for (Row& r : rows) r.gap = A / (count - 1);
        extraRows += A % (count - 1);
      }
      break;
    default: break;
  }

  // 7: draw and list the rows.
  int y = top + marginTop + firstOffset;
  const int lowest = bottom - marginBottom;
  for (Row& r : rows) {
    bool listed = false;
    for (const Segment& s : r.segments) {
      const int sx = r.xOffset + s.x;
      bool pass = fullRowsOnly ? y + s.height <= lowest : y < lowest;
      if (pass && insideOnly)
        pass = sx >= left + marginLeft && sx + s.width <= right - marginRight && y >= top + marginTop &&
               y + s.height <= lowest;
      if (!pass) continue;
      if (draw && dc->font) {
        dc->justifyExtra = r.breaks > 0 ? r.justifyExtra : 0;
        dc->justifyBreaks = r.breaks > 0 ? r.breaks : 0;
        dc->textColour = s.textColour;
        dc->backgroundColour = s.backgroundColour;
        dc->backgroundMode = s.transparent ? TextDeviceContext::kTransparent : TextDeviceContext::kOpaque;
        platform::TextDrawState state;
        state.colour = dc->textColour;
        state.background = dc->backgroundColour;
        state.transparent = dc->backgroundMode == TextDeviceContext::kTransparent;
        state.justifyExtra = dc->justifyExtra;
        state.justifyBreaks = dc->justifyBreaks;
        if (dc->picture.pixels) dc->font->Draw(dc->picture, sx, y, s.chars, state);
      }
      // Listing does not depend on drawing, so a call with draw off still gets the rectangles. The
      // first segment that passes sets the left edge, and later ones of the row add no entry.
      if (!listed && rowList) {
        listed = true;
        rowList->Add({sx, y, sx + r.width + r.justifyExtra, y + r.height, r.textPosition});
      }
    }
    // The context outlives this call, and leftover justification would stretch what is drawn with
    // it next.
    dc->justifyExtra = dc->justifyBreaks = 0;
    y += r.height * lineSpacing / 100 + r.gap;
    if (extraRows > 0) {
      ++y;
      --extraRows;
    }
  }
  // 8: the working records go with this scope.
  restore();
  return true;
}

namespace TextLibrary {

const std::string& Banner() {
  static std::string banner;
  return banner;
}

// A mismatch only warns; the result is true either way, and the banner is empty until the first
// call.
bool CheckVersion(int version) {
  if (version != kVersion) {
    char message[256];
    std::snprintf(message, sizeof message,
                  "ZIRKTD.H reports to be at version %d\nand LIBRARY indicates version %d.\nCheck out for updated "
                  "library\nat technical direction offices.\n",
                  version, kVersion);
    if (platform::Dialogs* dialogs = platform::Get().dialogs) dialogs->ShowMessageBox(message, "WARNING...", false);
  }
  const_cast<std::string&>(Banner()) = "Zirk Text Library Version 2.01.00";
  return true;
}

std::unique_ptr<platform::Font> CreateFont(const TextFontDesc& d) {
  platform::Fonts* fonts = platform::Get().fonts;
  if (!fonts) return nullptr;
  platform::FontRequest r;
  r.height = d.height, r.width = d.width, r.escapement = d.escapement, r.orientation = d.orientation;
  r.weight = d.weight, r.italic = d.italic, r.underline = d.underline, r.strikeOut = d.strikeOut;
  r.charSet = d.charSet, r.outPrecision = d.outPrecision, r.clipPrecision = d.clipPrecision;
  r.quality = d.quality, r.pitchAndFamily = d.pitchAndFamily, r.face = d.face;
  return fonts->CreateFont(r);
}

// The context only borrows the font, so the caller must keep it alive while selected. A null font
// leaves the old metrics in the description, and the breaker then follows the last known character
// set.
platform::Font* SelectFont(TextDeviceContext* dc, platform::Font* font, TextFontDesc* desc) {
  platform::Font* previous = dc->font;
  dc->font = font;
  if (font) {
    const platform::FontMetrics& m = font->Metrics();
    desc->breakChar = char(m.breakChar);
    desc->charSetInUse = m.charSet;
    desc->fontHeight = m.height;
  }
  // Must follow the metrics, as choice 0 goes by the character set just stored.
  const BreakerKind kind = desc->breakerChoice == 0 ? BreakerForCharSet(desc->charSetInUse)
                                                    : BreakerKind(desc->breakerChoice);
  desc->breaker = MakeLineBreaker(kind);
  return previous;
}

bool DrawText(TextObject* object, TextDeviceContext* dc, RowRectList* rows) {
  object->status = {};
  object->dc = dc;
  return object->Typeset(rows);
}

}  // namespace TextLibrary
