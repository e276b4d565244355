// ComponentFileVersion and SplitVersionText; see component_version.h.
#include "platform/component_version.h"

#include "platform/ascii.h"

namespace platform {

std::string ComponentFileVersion(const std::string& file) {
  if (EqualsNoCaseAscii(file, "ddraw.dll") || EqualsNoCaseAscii(file, "dsound.dll")) return "4.07.00.0700";
  return "";
}

// Leaves entries of numbers past the returned count untouched; "4.07.00.0700" yields 4, 7, 0, 700
// and returns 4.
int SplitVersionText(const std::string& text, int32_t numbers[4]) {
  int count = 0;
  size_t at = 0;
  while (count < 4 && at <= text.size()) {
    size_t end = text.find('.', at);
    if (end == std::string::npos) end = text.size();
    // An empty part ends the split, as does one over nine digits: 999999999 still fits int32_t, so
    // the sum below cannot overflow.
    if (end == at || end - at > 9) break;
    int32_t value = 0;
    for (size_t i = at; i < end; ++i) {
      if (text[i] < '0' || text[i] > '9') return count;
      value = value * 10 + (text[i] - '0');
    }
    numbers[count++] = value;
    at = end + 1;
  }
  return count;
}

}  // namespace platform
