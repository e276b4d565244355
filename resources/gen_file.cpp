// The GEN reader; see gen_file.h.
#include "resources/gen_file.h"

#include "resources/archive_manager.h"
#include "platform/ascii.h"
#include "resources/data_file.h"
#include "shell/fatal_error.h"

#include <locale.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

char GenValueBuffer[kGenValueSize];
int GenKeyFound = 0;

namespace {

bool IsCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// atoi without its undefined overflow: the value saturates.
int ParseInt(const char* s) {
  while (IsCSpace(*s)) ++s;
  bool negative = *s == '-';
  if (*s == '-' || *s == '+') ++s;
  long long v = 0;
  for (; *s >= '0' && *s <= '9'; ++s) {
    v = v * 10 + (*s - '0');
    if (v > (long long)INT_MAX + 1) v = (long long)INT_MAX + 1;
  }
  if (negative) return v > INT_MAX ? INT_MIN : -int(v);
  return v > INT_MAX ? INT_MAX : int(v);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The length of the decimal number atof reads at the start of `s`: blanks,
// a sign, digits with at most one point, and an exponent when digits follow
// its letter. Nothing else is a number: "0X1P3" reads 0 (the "0"), as the
// game's own atof read it, never as a hexadecimal float.
size_t DecimalNumberLength(const char* s) {
  size_t n = 0;
  while (IsCSpace(s[n])) ++n;
  if (s[n] == '-' || s[n] == '+') ++n;
  size_t digits = 0;
  for (; IsDigit(s[n]); ++n) ++digits;
  if (s[n] == '.') {
    ++n;
    for (; IsDigit(s[n]); ++n) ++digits;
  }
  if (digits == 0) return 0;
  if (s[n] == 'E' || s[n] == 'e') {
    size_t e = n + 1;
    if (s[e] == '-' || s[e] == '+') ++e;
    if (IsDigit(s[e])) {
      while (IsDigit(s[e])) ++e;
      n = e;
    }
  }
  return n;
}

bool IsAlnum(char c) { return IsDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Whether the value spells one of the C library's non-numbers: "INF",
// "INFINITY", "NAN" or "NAN(...)", signed or not (the text is upper-cased).
bool SpellsNonFinite(const char* s) {
  while (IsCSpace(*s)) ++s;
  if (*s == '-' || *s == '+') ++s;
  if (std::strncmp(s, "INFINITY", 8) == 0) {
    s += 8;
  } else if (std::strncmp(s, "INF", 3) == 0) {
    s += 3;
  } else if (std::strncmp(s, "NAN", 3) == 0) {
    s += 3;
    if (*s == '(') return true;
  } else {
    return false;
  }
  return !IsAlnum(*s) && *s != '_';
}

// atof of the decimal number at the start of `s`, in the "C" locale
// whatever the process's locale is; 0 when there is none.
double ParseDouble(const char* s) {
  static locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
  const size_t n = DecimalNumberLength(s);
  if (n == 0) return 0.0;
  return strtod_l(std::string(s, n).c_str(), nullptr, c);
}

std::string Header(const char* name, int number) {
  std::string h = name;
  h += '_';
  h += std::to_string(number);
  h += " :";
  UpperCaseAscii(h);
  return h;
}

}  // namespace

int GenFile::Open(const char* path) {
  std::string p = path ? path : "";
  return Open(p);
}

int GenFile::Open(std::string& path) {
  Close();
  EnsureExtension(path, "GEN");
  ArchiveManager& manager = TheArchiveManager();
  manager.SelectArchive("Gens");
  if (ArchiveTree* tree = manager.CurrentTree()) {
    if (std::vector<uint8_t>* data = tree->GetEntryData(path)) {
      std::vector<uint8_t> bytes;
      bytes.swap(*data);  // empties the entry's buffer
      return LoadText(bytes.data(), bytes.size(), path);
    }
  }
  if (GetDataFileSize(path) == 0) return 0;
  std::optional<std::vector<uint8_t>> bytes = ReadDataFile(path);
  if (!bytes) return 0;
  return LoadText(bytes->data(), bytes->size() - 1, path);
}

int GenFile::LoadText(const uint8_t* bytes, size_t size, std::string_view name) {
  Close();
  if (!bytes || size == 0) return 0;
  name_ = name;
  text_.assign(reinterpret_cast<const char*>(bytes), reinterpret_cast<const char*>(bytes) + size);
  text_.push_back('\0');
  for (char& c : text_) c = UpperAscii(c);
  length_ = std::strlen(text_.data());
  sectionStart_ = 0;
  sectionEnd_ = text_.size() - 1;
  return 1;
}

void GenFile::Close() {
  text_.clear();
  text_.shrink_to_fit();
  length_ = sectionStart_ = sectionEnd_ = 0;
  name_.clear();
  section_.clear();
}

size_t GenFile::Search(const std::string& pattern, size_t from) const {
  if (from > length_) return std::string_view::npos;
  return std::string_view(text_.data(), length_).find(pattern, from);
}

int GenFile::SelectSection(const char* name, int number) {
  GenKeyFound = 0;
  if (text_.empty()) return 0;
  if (!name) {
    sectionStart_ = 0;
    sectionEnd_ = text_.size() - 1;
    section_.clear();
    return 1;
  }
  const std::string header = Header(name, number);
  size_t at = Search(header, 0);
  if (at == std::string_view::npos) return 0;
  sectionStart_ = at + header.size();
  section_ = header.substr(0, header.size() - 2);
  GenKeyFound = 1;
  size_t end = Search(Header(name, number + 1), sectionStart_);
  // A plain substring: the end marker of section 1 also matches END_10.
  if (end == std::string_view::npos) end = Search("END_" + std::to_string(number), sectionStart_);
  sectionEnd_ = end != std::string_view::npos ? end : text_.size() - 1;
  return 1;
}

int GenFile::FindKey(const char* key) {
  GenKeyFound = 0;
  if (!key || text_.empty()) return 0;
  std::string pattern = key;
  pattern += " : ";
  UpperCaseAscii(pattern);
  size_t at = Search(pattern, sectionStart_);
  if (at == std::string_view::npos || at >= sectionEnd_) return 0;
  // The value runs to the end of its line (CR or LF) and is cut to what
  // the buffer holds.
  std::memset(GenValueBuffer, 0, kGenValueSize);
  const char* value = text_.data() + at + pattern.size();
  size_t n = 0;
  while (n < kGenValueSize - 1 && value[n] != '\r' && value[n] != '\n' && value[n] != '\0') ++n;
  std::memcpy(GenValueBuffer, value, n);
  if (n == 0 || GenValueBuffer[0] == ' ') return 0;
  while (n > 1 && static_cast<signed char>(GenValueBuffer[n - 1]) <= 32) GenValueBuffer[--n] = '\0';
  GenKeyFound = 1;
  return 1;
}

const char* GenFile::GetString(const char* key, const char* defaultText) {
  return key && FindKey(key) ? GenValueBuffer : defaultText;
}

const char* GenFile::GetStringOrNull(const char* key) { return GetString(key, nullptr); }

int GenFile::GetInt(const char* key, int defaultValue) {
  if (!key) return 0;
  return FindKey(key) ? ParseInt(GenValueBuffer) : defaultValue;
}

float GenFile::GetFloat(const char* key, float defaultValue) {
  if (!key) return 0.0f;
  if (!FindKey(key)) return defaultValue;
  // An infinity or NaN in tuning data spreads through every position it
  // touches; such a value, spelled out or out of float range, is refused.
  const double v = ParseDouble(GenValueBuffer);
  if (SpellsNonFinite(GenValueBuffer) || !std::isfinite(v) || v > FLT_MAX || v < -FLT_MAX) {
    std::string keyName = key;
    UpperCaseAscii(keyName);
    RaiseGameError(0, (name_.empty() ? std::string("GEN text") : name_) + ": " + keyName +
                          (section_.empty() ? std::string() : " in " + section_) +
                          " is not a finite number: " + GenValueBuffer);
  }
  return float(v);
}
