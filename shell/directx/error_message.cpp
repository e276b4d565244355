#include "shell/directx/error_message.h"

#include <cstdio>

namespace Zentrik {

std::string FormatErrorMessage(const char* format, const ErrorName* table, size_t rows,
                               const char* context, int32_t code) {
  // Several names share a code; the whole table is walked and the last wins.
  const char* name = nullptr;
  for (size_t i = 0; i < rows; ++i)
    if (table[i].code == static_cast<uint32_t>(code)) name = table[i].name;
  char hex[16];
  if (!name) {
    // A code in no table is still shown, in hexadecimal.
    std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(code));
    name = hex;
  }
  int n = std::snprintf(nullptr, 0, format, name, context ? context : "");
  std::string text(static_cast<size_t>(n > 0 ? n : 0), '\0');
  std::snprintf(text.data(), text.size() + 1, format, name, context ? context : "");
  return text;
}

}  // namespace Zentrik
