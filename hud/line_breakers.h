// Where a row of text may end: the default breaker (at blanks) and the four
// of the Japanese, Chinese and Korean character sets, which step over
// whole double-byte characters of their code page and keep brackets and
// punctuation with the characters they belong to.
#pragma once

#include <cstddef>
#include <memory>

struct BreakTable {
  const char* const* entries = nullptr;
  size_t count = 0;
};
struct BreakTables {
  BreakTable hang;      // A: may hang at a row end
  BreakTable noEnd;     // B: may not end a row
  BreakTable noBegin;   // C: may not begin a row
};
const BreakTables& ShiftJisBreakTables();
const BreakTables& Gb2312BreakTables();
const BreakTables& Big5BreakTables();
const BreakTables& HangulBreakTables();

// Where a row ends: `position` (from the row start) is the first character
// of the next row once `skip` characters are passed; `blanks` break
// characters lie between.
struct LineBreak {
  int position = 0;
  int blanks = 0;
  int skip = 0;
};

class LineBreaker {
 public:
  virtual ~LineBreaker() = default;
  // `start` is where the row's text begins, `overflow` the character that
  // no longer fits. False when no break lies after `start`.
  virtual bool FindBreak(const char* start, const char* overflow, LineBreak* out) const = 0;
  // The byte length of the character at `p` (1, or 2 for a lead byte).
  virtual int CharLength(const char* p) const;
  // The start of the character before `p` (never before `start`).
  const char* Previous(const char* start, const char* p) const;
};

enum class BreakerKind { kDefault = 1, kShiftJis = 2, kGb2312 = 3, kBig5 = 4, kHangul = 5 };
std::unique_ptr<LineBreaker> MakeLineBreaker(BreakerKind kind);
// The breaker of a character set: 128 Shift-JIS, 129 Hangul, 134 GB2312,
// 136 Big5, else the default.
BreakerKind BreakerForCharSet(int charSet);
