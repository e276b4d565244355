#include "platform/text_encoding.h"

#include <cstdint>

namespace platform {
namespace {
// 0x80..0x9F of Windows-1252; 0 where the code page has no character.
constexpr char16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

bool DecodeUtf8(std::string_view text, size_t i, char32_t& cp, size_t& length) {
  const unsigned char c = static_cast<unsigned char>(text[i]);
  length = 1;
  if (c < 0x80) {
    cp = c;
    return true;
  }
  // The lead byte gives the continuation bytes and the range of the first
  // of them that keeps the form the shortest and the value a scalar one.
  size_t continuations;
  unsigned char low = 0x80, high = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    continuations = 1, cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    continuations = 2, cp = c & 0x0F;
    if (c == 0xE0) low = 0xA0;   // below: an overlong form
    if (c == 0xED) high = 0x9F;  // above: the surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    continuations = 3, cp = c & 0x07;
    if (c == 0xF0) low = 0x90;   // below: an overlong form
    if (c == 0xF4) high = 0x8F;  // above: past U+10FFFF
  } else {
    return false;  // a continuation byte, an overlong lead (C0, C1) or past U+10FFFF (F5..FF)
  }
  for (size_t k = 1; k <= continuations; ++k) {
    if (i + k >= text.size()) return false;
    const unsigned char cc = static_cast<unsigned char>(text[i + k]);
    if (cc < low || cc > high) return false;
    low = 0x80, high = 0xBF;
    cp = (cp << 6) | (cc & 0x3F);
    length = k + 1;
  }
  return true;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

char32_t Windows1252ToCodePoint(unsigned char c) {
  if (c >= 0x80 && c < 0xA0) {
    char16_t m = kHigh[c - 0x80];
    return m ? m : c;  // undefined bytes map to the C1 control of that value
  }
  return c;
}

int CodePointToWindows1252(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return int(cp);
  if (cp < 0xA0) return kHigh[cp - 0x80] ? -1 : int(cp);  // the undefined bytes' C1 controls
  for (int k = 0; k < 32; ++k)
    if (kHigh[k] && kHigh[k] == cp) return 0x80 + k;
  return -1;
}

std::string Windows1252ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) AppendUtf8(out, Windows1252ToCodePoint(c));
  return out;
}

std::string Utf8ToWindows1252(std::string_view text) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    char32_t cp;
    size_t length;
    const int byte = DecodeUtf8(text, i, cp, length) ? CodePointToWindows1252(cp) : -1;
    out += byte < 0 ? '?' : static_cast<char>(byte);
    i += length;
  }
  return out;
}

std::optional<std::string> Utf8ToWindows1252Exact(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    char32_t cp;
    size_t length;
    const int byte = DecodeUtf8(text, i, cp, length) ? CodePointToWindows1252(cp) : -1;
    if (byte < 0) return std::nullopt;
    out += static_cast<char>(byte);
    i += length;
  }
  return out;
}

}  // namespace platform
