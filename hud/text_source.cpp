/*
 * Turns the editable text form of the text database into records and back. ParseTextSource cuts
 * the source into lines and columns, and the '!' after an id decides whether its columns go
 * through the narrow or the UTF-16 parser; FormatTextSource picks the matching writer by the same
 * flag. The writers use only escapes that the parsers understand, so a change to one side needs
 * the same change on the other. Nothing is kept between calls, and the first bad line ends a
 * parse.
 */
#include "hud/text_source.h"

#include "platform/text_encoding.h"

#include <cstdio>
#include <optional>

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Needs exactly `digits` hex digits from `at` on; a field that ends early or any other character
// gives nullopt, which the parsers report as a bad escape.
std::optional<unsigned> ReadHex(std::string_view s, size_t at, size_t digits) {
  if (at + digits > s.size()) return std::nullopt;
  unsigned v = 0;
  for (size_t i = 0; i < digits; ++i) {
    const int d = HexValue(s[at + i]);
    if (d < 0) return std::nullopt;
    v = v * 16 + unsigned(d);
  }
  return v;
}

// Decodes the UTF-8 code point at `i` (advancing it); nullopt for anything
// but the shortest form of a Unicode scalar value.
std::optional<char32_t> NextCodePoint(std::string_view s, size_t& i) {
  char32_t cp;
  size_t length;
  if (!platform::DecodeUtf8(s, i, cp, length)) return std::nullopt;
  i += length;
  return cp;
}

bool SimpleEscape(char c, char& out) {
  switch (c) {
    case '\\': out = '\\'; return true;
    case 't': out = '\t'; return true;
    case 'n': out = '\n'; return true;
    case 'r': out = '\r'; return true;
    default: return false;
  }
}

// On failure `out` keeps the part decoded so far and `why` holds the reason, so callers must drop
// the record.
bool ParseNarrow(std::string_view field, std::string& out, std::string& why) {
  out.clear();
  for (size_t i = 0; i < field.size();) {
    if (field[i] == '\\') {
      char c;
      if (i + 1 < field.size() && SimpleEscape(field[i + 1], c)) {
        out += c, i += 2;
      } else if (i + 1 < field.size() && field[i + 1] == 'x' && ReadHex(field, i + 2, 2)) {
        // The byte is stored as it is, without the Windows-1252 check below; this is how bytes
        // that stand for no character get into a narrow record.
        out += char(*ReadHex(field, i + 2, 2)), i += 4;
      } else {
        why = "a bad escape";
        return false;
      }
      continue;
    }
    // NextCodePoint moves `i` on, so the start is kept to quote the whole character in the error.
    const size_t start = i;
    const std::optional<char32_t> cp = NextCodePoint(field, i);
    if (!cp) {
      why = "text that is not UTF-8";
      return false;
    }
    const int byte = platform::CodePointToWindows1252(*cp);
    if (byte < 0) {
      why = "the character '" + std::string(field.substr(start, i - start)) + "' that Windows-1252 lacks (mark the record with '!')";
      return false;
    }
    out += char(byte);
  }
  return true;
}

bool ParseWide(std::string_view field, std::u16string& out, std::string& why) {
  out.clear();
  for (size_t i = 0; i < field.size();) {
    if (field[i] == '\\') {
      char c;
      if (i + 1 < field.size() && SimpleEscape(field[i + 1], c)) {
        out += char16_t(c), i += 2;
      } else if (i + 1 < field.size() && field[i + 1] == 'u' && ReadHex(field, i + 2, 4)) {
        // One escape is one code unit, so a lone surrogate half is accepted here, and a pair can
        // be written as two escapes.
        out += char16_t(*ReadHex(field, i + 2, 4)), i += 6;
      } else {
        why = "a bad escape";
        return false;
      }
      continue;
    }
    const std::optional<char32_t> cp = NextCodePoint(field, i);
    if (!cp) {
      why = "text that is not UTF-8";
      return false;
    }
    // Code points past the 16-bit range become a surrogate pair: U+1F600 leaves 0xF600, whose top
    // bits 0x3D give 0xD83D and whose low ten bits 0x200 give 0xDE00.
    if (*cp >= 0x10000) {
      out += char16_t(0xD800 + ((*cp - 0x10000) >> 10));
      out += char16_t(0xDC00 + ((*cp - 0x10000) & 0x3FF));
    } else {
      out += char16_t(*cp);
    }
  }
  return true;
}

std::string Utf16ToUtf8Escaped(const std::u16string& units) {
  std::string out;
  char buffer[8];
  for (size_t i = 0; i < units.size(); ++i) {
    char32_t cp = units[i];
    const bool high = cp >= 0xD800 && cp < 0xDC00;
    if (high && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      ++i;
    } else if ((cp >= 0xD800 && cp < 0xE000) || (cp < 0x20 && cp != '\t' && cp != '\n' && cp != '\r') ||
               (cp >= 0x7F && cp < 0xA0)) {
      std::snprintf(buffer, sizeof buffer, "\\u%04X", unsigned(cp));
      out += buffer;
      continue;
    }
    // Each `continue` here goes on with the loop over the units, not the switch, so an escaped
    // character is not appended a second time.
    switch (cp) {
      case '\\': out += "\\\\"; continue;
      case '\t': out += "\\t"; continue;
      case '\n': out += "\\n"; continue;
      case '\r': out += "\\r"; continue;
      default: break;
    }
    platform::AppendUtf8(out, cp);
  }
  return out;
}

std::string NarrowToSource(const std::string& bytes) {
  std::string out;
  char buffer[8];
  for (char ch : bytes) {
    const unsigned char c = static_cast<unsigned char>(ch);
    switch (c) {
      case '\\': out += "\\\\"; continue;
      case '\t': out += "\\t"; continue;
      case '\n': out += "\\n"; continue;
      case '\r': out += "\\r"; continue;
      default: break;
    }
    const char32_t cp = platform::Windows1252ToCodePoint(c);
    // Control bytes, and bytes whose code point falls in 0x80..0x9F, are written as \xHH. Byte
    // 0x80 is the euro sign, U+20AC, so it goes out as readable text.
    if (c < 0x20 || c == 0x7F || (cp >= 0x80 && cp < 0xA0)) {
      std::snprintf(buffer, sizeof buffer, "\\x%02X", unsigned(c));
      out += buffer;
    } else {
      out += platform::Windows1252ToUtf8(std::string(1, ch));
    }
  }
  return out;
}

// Sets `wide` from a trailing '!' even when the digits then prove bad. Ten digits at most keep the
// 64-bit sum from overflowing, so 4294967296 is read in full and then refused as past 32 bits.
bool ParseId(std::string_view s, uint32_t& id, bool& wide) {
  wide = !s.empty() && s.back() == '!';
  if (wide) s.remove_suffix(1);
  if (s.empty() || s.size() > 10) return false;
  uint64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + uint64_t(c - '0');
  }
  if (v > 0xFFFFFFFFu) return false;
  id = uint32_t(v);
  return true;
}

}  // namespace

// Records gather in a local file that is moved to `out` only after the last line, so a failed
// parse leaves the caller's database untouched.
bool ParseTextSource(std::string_view source, TextDatabaseFile& out, std::string& error) {
  TextDatabaseFile file;
  size_t lineNumber = 0;
  while (!source.empty()) {
    ++lineNumber;
    const size_t end = source.find('\n');
    std::string_view line = source.substr(0, end);
    source = end == std::string_view::npos ? std::string_view() : source.substr(end + 1);
    // Lines ending in CR LF would otherwise carry the CR into their last column.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(lineNumber) + ": " + why;
      return false;
    };
    if (line.empty() || line[0] == '#') continue;
    // A version line may stand anywhere and the last one counts. The id parser is reused for the
    // number, so its '!' mark has to be refused here.
    if (line.substr(0, 8) == "version ") {
      uint32_t v = 0;
      bool marked = false;
      if (!ParseId(line.substr(8), v, marked) || marked || v > 0xFFFF) return fail("a bad version");
      file.version = uint16_t(v);
      continue;
    }
    const size_t tab1 = line.find('\t');
    if (tab1 == std::string_view::npos) return fail("no tab after the id");
    const size_t tab2 = line.find('\t', tab1 + 1);
    // The second tab is optional: without it the record has an empty voice. A tab inside a text
    // must be written as \t, or it would count as a column break.
    if (tab2 != std::string_view::npos && line.find('\t', tab2 + 1) != std::string_view::npos)
      return fail("more than three columns");
    TextDatabaseRecord r;
    if (!ParseId(line.substr(0, tab1), r.id, r.wide)) return fail("a bad id '" + std::string(line.substr(0, tab1)) + "'");
    const std::string_view text = line.substr(tab1 + 1, tab2 == std::string_view::npos ? std::string_view::npos : tab2 - tab1 - 1);
    const std::string_view voice = tab2 == std::string_view::npos ? std::string_view() : line.substr(tab2 + 1);
    std::string why;
    if (r.wide) {
      if (!ParseWide(text, r.wideText, why) || !ParseWide(voice, r.wideVoice, why)) return fail(why);
      // A UTF-16 record also gets narrow copies of both columns, so `text` and `voice` are filled
      // for either kind.
      r.text = WideToWindows1252(r.wideText);
      r.voice = WideToWindows1252(r.wideVoice);
    } else if (!ParseNarrow(text, r.text, why) || !ParseNarrow(voice, r.voice, why)) {
      return fail(why);
    }
    file.records.push_back(std::move(r));
  }
  out = std::move(file);
  return true;
}

std::string FormatTextSource(const TextDatabaseFile& file) {
  std::string out = "version " + std::to_string(file.version) + "\n";
  for (const TextDatabaseRecord& r : file.records) {
    out += std::to_string(r.id);
    if (r.wide) {
      out += "!\t" + Utf16ToUtf8Escaped(r.wideText) + "\t" + Utf16ToUtf8Escaped(r.wideVoice) + "\n";
    } else {
      out += "\t" + NarrowToSource(r.text) + "\t" + NarrowToSource(r.voice) + "\n";
    }
  }
  return out;
}
