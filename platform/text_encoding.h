// Text in the game is Windows-1252 bytes; the platform boundary (window
// title, message box, font glyph lookup) converts it.
#pragma once

#include <string>
#include <string_view>

namespace platform {

std::string Windows1252ToUtf8(std::string_view text);
// Characters with no Windows-1252 form become '?'.
std::string Utf8ToWindows1252(std::string_view text);
// The Unicode code point of one Windows-1252 byte.
char32_t Windows1252ToCodePoint(unsigned char c);

}  // namespace platform
