// Text in the game is Windows-1252 bytes; the platform boundary (window
// title, message box, font glyph lookup) and the tools' JSON texts convert
// it. Every byte has one character: the five bytes the code page leaves
// undefined stand for the C1 controls of the same value, so the mapping
// goes both ways for all 256 bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

std::string Windows1252ToUtf8(std::string_view text);
// Characters with no Windows-1252 form become '?'.
std::string Utf8ToWindows1252(std::string_view text);
// The bytes of `text`, or nullopt when it is not UTF-8 or holds a character
// with no Windows-1252 byte.
std::optional<std::string> Utf8ToWindows1252Exact(std::string_view text);
// The Unicode code point of one Windows-1252 byte.
char32_t Windows1252ToCodePoint(unsigned char c);
// The byte of a code point, or -1 when the code page has none.
int CodePointToWindows1252(char32_t cp);
// Decodes the UTF-8 sequence at text[i] (i < text.size()): true with its
// code point and length when it is the shortest form of a Unicode scalar
// value. False for anything else (a cut sequence, a stray continuation
// byte, an overlong form, a surrogate, a value past U+10FFFF), with
// `length` the bytes that belong to the broken sequence (at least 1).
bool DecodeUtf8(std::string_view text, size_t i, char32_t& cp, size_t& length);
// Appends the UTF-8 form of one code point.
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace platform
