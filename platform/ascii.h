// ASCII-only case handling for names in data files, settings and paths. Text
// in the game is Windows-1252 bytes: only 'a'..'z' and 'A'..'Z' change case,
// never by the C locale's rules.
#pragma once

#include <string>
#include <string_view>

inline constexpr char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

inline bool EqualsNoCaseAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  return true;
}

inline bool StartsWithNoCaseAscii(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsNoCaseAscii(text.substr(0, prefix.size()), prefix);
}

inline void UpperCaseAscii(std::string& s) {
  for (char& c : s) c = UpperAscii(c);
}

inline void UpperCaseAscii(char* s) {
  for (; s && *s; ++s) *s = UpperAscii(*s);
}

inline std::string UpperCasedAscii(std::string_view s) {
  std::string r(s);
  UpperCaseAscii(r);
  return r;
}
