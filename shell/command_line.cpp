/*
 * Cuts a command line into zero-terminated arguments in a caller's buffer; the string overload
 * runs this on a temporary copy and returns owned strings.
 */
#include "shell/command_line.h"

#include <cstring>
#include <memory>

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
}  // namespace

int SplitCommandLine(const char* line, char* copy, char** vector) {
  const char* p = line;
  char* out = copy;
  while (IsBlank(*p)) ++p;
  int count = 0;
  while (*p) {
    char* start = out;
    if (*p == '"') {
      ++p;
      while (*p && *p != '"') *out++ = *p++;
      if (*p == '"') ++p;
      while (IsBlank(*p)) ++p;
    } else {
      // A quote inside an unquoted argument is dropped and groups nothing: a"b c" gives ab and c.
      while (*p && !IsBlank(*p)) {
        if (*p != '"') *out++ = *p;
        ++p;
      }
      while (IsBlank(*p)) ++p;
    }
    *out++ = '\0';
    if (count < kMaxArguments) vector[count++] = start;
  }
  return count;
}

std::vector<std::string> SplitCommandLine(const std::string& line) {
  std::unique_ptr<char[]> copy(new char[line.size() + 1]);
  char* vector[kMaxArguments];
  int n = SplitCommandLine(line.c_str(), copy.get(), vector);
  return std::vector<std::string>(vector, vector + n);
}
