// Tokens of the scripts' text form; see script_text.h.
#include "script/tools/script_text.h"

#include "script/opcode_table.h"

#include <cinttypes>
#include <cstdio>

namespace {

// Converts between the text form and code words in both directions. TokenizeScriptLine splits a
// source line into tokens, and the Parse functions turn a token into words or report that it does
// not fit. The Format functions and QuoteScriptText write text that the matching reader takes back
// to the same value, and that pairing must be kept when either side changes. Comparison codes,
// connectives and operators share small tables, so a token and its word are listed once for both
// directions. Nothing here keeps state between calls.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

struct Named {
  uint32_t word;
  const char* token;
};
constexpr Named kCompareCodes[] = {{kCompareEqual, "=="},        {kCompareLess, "<"},
                                   {kCompareGreater, ">"},       {kCompareGreaterEqual, ">="},
                                   {kCompareLessEqual, "<="},    {kCompareNotEqual, "!="}};
constexpr Named kConnectives[] = {{kConnectiveBoth, "and"}, {kConnectiveEither, "or"}};
// Tokens are compared whole, so * and ** cannot be mistaken for each other whatever their order.
constexpr Named kOperators[] = {
    {kOperatorMultiply, "*"}, {kOperatorMultiply2, "**"}, {kOperatorSubtract, "-"}, {kOperatorAdd, "+"}};

template <size_t N>
std::string FormatNamed(const Named (&table)[N], uint32_t word, const char* prefix) {
  for (const Named& n : table)
    if (n.word == word) return n.token;
  // A word outside the table keeps its number behind the prefix, such as cmp:7, which ParseNamed
  // reads back.
  return prefix + std::to_string(word);
}

template <size_t N>
std::optional<uint32_t> ParseNamed(const Named (&table)[N], std::string_view token, std::string_view prefix) {
  for (const Named& n : table)
    if (token == n.token) return n.word;
  // A bare prefix leaves an empty number, which ParseScriptNumber refuses.
  if (token.substr(0, prefix.size()) == prefix) return ParseScriptNumber(token.substr(prefix.size()));
  return std::nullopt;
}

}  // namespace

// The tokens of an earlier call are dropped first. On failure the vector holds the tokens before
// the bad one, and `error` must point to a string.
bool TokenizeScriptLine(std::string_view line, std::vector<ScriptToken>& tokens, std::string* error) {
  tokens.clear();
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (IsSpace(c)) {
      ++i;
    } else if (c == ';') {
      break;
    } else if (c == '"') {
      ScriptToken t{ScriptToken::kQuoted, {}};
      // The loop has no end condition of its own: running out of characters before the closing
      // quote is an error, tested inside.
      for (++i;; ++i) {
        if (i >= line.size()) {
          *error = "unterminated string";
          return false;
        }
        if (line[i] == '"') break;
        if (line[i] != '\\') {
          t.text += line[i];
          continue;
        }
        // Steps onto the character after the backslash, which may be missing at the end of the
        // line.
        if (++i >= line.size()) {
          *error = "unterminated string";
          return false;
        }
        if (line[i] == '"' || line[i] == '\\') {
          t.text += line[i];
        } else if (line[i] == 'x' && i + 2 < line.size() && HexDigit(line[i + 1]) >= 0 &&
                   HexDigit(line[i + 2]) >= 0) {
          t.text += char(HexDigit(line[i + 1]) * 16 + HexDigit(line[i + 2]));
          // Skips the first digit and lands on the second; the loop's own step then passes it.
          // \x41 gives the one character A.
          i += 2;
        } else {
          *error = "bad escape in a string";
          return false;
        }
      }
      // Steps over the closing quote.
      ++i;
      tokens.push_back(std::move(t));
    } else if (c == '{') {
      // A group ends at the first closing brace, so groups do not nest, and a semicolon or a quote
      // inside one is plain text.
      const size_t close = line.find('}', i);
      if (close == std::string_view::npos) {
        *error = "unterminated {";
        return false;
      }
      tokens.push_back({ScriptToken::kGroup, std::string(line.substr(i + 1, close - i - 1))});
      i = close + 1;
    } else {
      // The first character is already known to belong to the run, so each pass moves forward. A
      // brace within the run does not end it.
      size_t end = i;
      while (end < line.size() && !IsSpace(line[end]) && line[end] != ';' && line[end] != '"') ++end;
      tokens.push_back({ScriptToken::kBare, std::string(line.substr(i, end - i))});
      i = end;
    }
  }
  return true;
}

std::string QuoteScriptText(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    // Where char is signed, bytes above 0x7F are negative and would pass as control bytes without
    // this conversion.
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20 || u == 0x7F) {
      // Room for the backslash, the x, two digits and the closing zero.
      char buf[5];
      std::snprintf(buf, sizeof buf, "\\x%02X", u);
      out += buf;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

bool IsPlainScriptName(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '.' || c == '-';
    if (!ok) return false;
  }
  return true;
}

bool IsScriptIdentifier(std::string_view text) {
  // A leading digit is refused because $3 means a position, not a name.
  if (text.empty() || (text[0] >= '0' && text[0] <= '9')) return false;
  for (char c : text) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

std::optional<uint32_t> ParseScriptNumber(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  // A lone 0x is too short for this branch and fails in the decimal one at the x.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    for (char c : text.substr(2)) {
      const int d = HexDigit(c);
      if (d < 0) return std::nullopt;
      value = value * 16 + uint64_t(d);
      // Testing after each digit keeps the 64-bit value from ever wrapping, however long the text
      // is.
      if (value > 0xFFFFFFFFull) return std::nullopt;
    }
  } else {
    for (char c : text) {
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + uint64_t(c - '0');
      if (value > 0xFFFFFFFFull) return std::nullopt;
    }
  }
  if (negative) {
    // The range runs from -0x80000000 to 0xFFFFFFFF, so one word can be written two ways: -3 and
    // 4294967293 are both 0xFFFFFFFD.
    if (value > 0x80000000ull) return std::nullopt;
    return uint32_t(-int64_t(value));
  }
  return uint32_t(value);
}

std::string FormatScriptWord(uint32_t word) { return std::to_string(int32_t(word)); }

std::optional<std::string> FormatFixedValue(uint32_t i, uint32_t f) {
  // Widened to 64 bits so that the lowest 32-bit value can be negated below.
  const int64_t whole = int32_t(i), part = int32_t(f);
  char buf[40];
  // Two zeros match both branches; this one comes first and writes them without a minus sign.
  if (whole >= 0 && part >= 0 && part <= 999999) {
    std::snprintf(buf, sizeof buf, "%" PRId64 ".%06" PRId64, whole, part);
  } else if (whole <= 0 && part <= 0 && part >= -999999) {
    // The sign is written by hand because a whole part of 0 cannot carry it: 0 and -500000 give
    // -0.500000.
    std::snprintf(buf, sizeof buf, "-%" PRId64 ".%06" PRId64, -whole, -part);
  } else {
    return std::nullopt;
  }
  return std::string(buf);
}

bool ParseFixedValue(std::string_view text, uint32_t* i, uint32_t* f) {
  bool negative = false;
  if (!text.empty() && text[0] == '-') {
    negative = true;
    text.remove_prefix(1);
  }
  const size_t dot = text.find('.');
  if (dot == std::string_view::npos || dot == 0) return false;
  const std::string_view whole = text.substr(0, dot), frac = text.substr(dot + 1);
  // More than six decimals are refused rather than rounded, as the second word counts millionths.
  if (frac.empty() || frac.size() > 6) return false;
  int64_t w = 0, p = 0;
  for (char c : whole) {
    if (c < '0' || c > '9') return false;
    w = w * 10 + (c - '0');
    if (w > 0x80000000ll) return false;
  }
  for (size_t k = 0; k < 6; ++k) {
    // Missing decimals count as zeros: 2.5 gives 500000 and 2.05 gives 50000.
    const char c = k < frac.size() ? frac[k] : '0';
    if (c < '0' || c > '9') return false;
    p = p * 10 + (c - '0');
  }
  // Both words take the sign. A whole part of 0x80000000 fits just the negative range, so the
  // positive case refuses it.
  if (negative) {
    w = -w;
    p = -p;
  } else if (w > 0x7FFFFFFFll) {
    return false;
  }
  *i = uint32_t(int32_t(w));
  *f = uint32_t(int32_t(p));
  return true;
}

std::string FormatCompareCode(uint32_t word) { return FormatNamed(kCompareCodes, word, "cmp:"); }
std::optional<uint32_t> ParseCompareCode(std::string_view token) { return ParseNamed(kCompareCodes, token, "cmp:"); }
std::string FormatConnective(uint32_t word) { return FormatNamed(kConnectives, word, "conn:"); }
std::optional<uint32_t> ParseConnective(std::string_view token) { return ParseNamed(kConnectives, token, "conn:"); }
std::string FormatOperator(uint32_t word) { return FormatNamed(kOperators, word, "op:"); }
std::optional<uint32_t> ParseOperator(std::string_view token) {
  // There is no numbered form here: a token other than the four gives nothing.
  for (const Named& n : kOperators)
    if (token == n.token) return n.word;
  return std::nullopt;
}
