/*
 * Finds the place where a row of text can be broken. The default breaker looks for blanks; the
 * table breaker serves double-byte code pages with lists of characters that must not end or begin
 * a row. Both search backwards from the overflow point through Previous, which relies on each
 * breaker's CharLength, and report offsets in bytes from the row start. BreakerForCharSet and
 * MakeLineBreaker choose between them.
 */
#include "hud/line_breakers.h"

#include <cstring>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

class DefaultBreaker : public LineBreaker {
 public:
  // In "ab  cd" with the overflow at the end, the search passes d and c, meets the blank at 3 and
  // walks back to 2: position 2, blanks 2, skip 2.
  bool FindBreak(const char* start, const char* overflow, LineBreak* out) const override {
    if (overflow <= start) return false;
    const char* p = Previous(start, overflow);
    while (!IsBlank(*p)) {
      if (p == start) return false;
      p = Previous(start, p);
    }
    // p is the last blank of the run; walk back over the whole run.
    const char* runEnd = p + 1;
    const char* q = p;
    int blanks = 1;
    while (q > start) {
      const char* before = Previous(start, q);
      if (!IsBlank(*before)) break;
      q = before;
      ++blanks;
    }
    // A blank run reaching the row start would leave an empty row, so it is no break.
    if (q == start) return false;
    out->position = int(q - start);
    out->blanks = blanks;
    out->skip = int(runEnd - q);
    return true;
  }
};

// Lead bytes of the double-byte code pages.
bool ShiftJisLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
bool EastAsianLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

class TableBreaker : public LineBreaker {
 public:
  TableBreaker(const BreakTables& tables, bool (*lead)(unsigned char), bool hangul)
      : tables_(tables), lead_(lead), hangul_(hangul) {}

  // A lead byte right before the terminator counts as one byte, so a walk never steps over the
  // end.
  int CharLength(const char* p) const override { return lead_(static_cast<unsigned char>(*p)) && p[1] ? 2 : 1; }

  bool FindBreak(const char* start, const char* overflow, LineBreak* out) const override {
    if (overflow <= start) return false;
    const char* b = overflow;
    int blanks = 0;
    if (hangul_) {
      b = Previous(start, b);
    } else if (In(tables_.hang, Previous(start, b))) {
      // A hanging character stays on the row, which then ends exactly at the overflow.
      out->position = int(b - start);
      out->blanks = 0;
      out->skip = 0;
      return b > start;
    }
    while (b > start && In(tables_.noEnd, Previous(start, b))) b = Previous(start, b);
    // On the first test b may still be the overflow itself, so that position must be readable.
    // Spaces passed here are counted, but skip stays 0.
    while (b > start && In(tables_.noBegin, b)) {
      b = Previous(start, b);
      if (*b == ' ') ++blanks;
    }
    if (b <= start) return false;
    out->position = int(b - start);
    out->blanks = blanks;
    out->skip = 0;
    return true;
  }

 private:
  bool In(const BreakTable& table, const char* p) const {
    // Comparing lengths keeps a one-byte entry from matching the lead byte of a two-byte
    // character.
    const size_t length = size_t(CharLength(p));
    for (size_t i = 0; i < table.count; ++i) {
      const char* e = table.entries[i];
      const size_t n = std::strlen(e);
      // An entry of two characters (Big5's closing quotes) matches at its first.
      if ((n == length || n == 2 * length) && std::strncmp(e, p, n) == 0) return true;
    }
    return false;
  }

  // Held by reference: the tables must outlive the breaker.
  const BreakTables& tables_;
  bool (*lead_)(unsigned char);
  bool hangul_;
};

}  // namespace

int LineBreaker::CharLength(const char*) const { return 1; }

// Gives start itself when p is not beyond it, so callers have to test for the row start to end
// their loops.
const char* LineBreaker::Previous(const char* start, const char* p) const {
  // Step from the row start so that trail bytes are never taken for leads.
  const char* q = start;
  const char* previous = start;
  while (q < p) {
    previous = q;
    q += CharLength(q);
  }
  return previous;
}

std::unique_ptr<LineBreaker> MakeLineBreaker(BreakerKind kind) {
  switch (kind) {
    case BreakerKind::kShiftJis: return std::make_unique<TableBreaker>(ShiftJisBreakTables(), &ShiftJisLead, false);
    case BreakerKind::kGb2312: return std::make_unique<TableBreaker>(Gb2312BreakTables(), &EastAsianLead, false);
    case BreakerKind::kBig5: return std::make_unique<TableBreaker>(Big5BreakTables(), &EastAsianLead, false);
    case BreakerKind::kHangul: return std::make_unique<TableBreaker>(HangulBreakTables(), &EastAsianLead, true);
    default: return std::make_unique<DefaultBreaker>();
  }
}

BreakerKind BreakerForCharSet(int charSet) {
  switch (charSet) {
    case 128: return BreakerKind::kShiftJis;
    case 129: return BreakerKind::kHangul;
    case 134: return BreakerKind::kGb2312;
    case 136: return BreakerKind::kBig5;
    default: return BreakerKind::kDefault;
  }
}
