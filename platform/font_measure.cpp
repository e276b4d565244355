// The measuring rules both font backends share: extents as GDI gives them.
#include "platform/fonts.h"

namespace platform {

int JustifyShare(int extra, int breaks, int index) {
  if (breaks <= 0 || extra <= 0) return 0;
  return extra / breaks + (index < extra % breaks ? 1 : 0);
}

TextExtent MeasureText(Font& font, std::string_view text, int justifyExtra, int justifyBreaks) {
  TextExtent e;
  e.cy = font.Metrics().height;
  int breakIndex = 0;
  const uint8_t breakChar = font.Metrics().breakChar;
  for (char ch : text) {
    const uint8_t c = uint8_t(ch);
    e.cx += font.Advance(c);
    if (c == breakChar) e.cx += JustifyShare(justifyExtra, justifyBreaks, breakIndex++);
  }
  return e;
}

}  // namespace platform
