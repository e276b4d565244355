/*
 * Turns a failed input result code into a std::runtime_error that gives the code's name, or its
 * hex value, and the context.
 */
#include "shell/input/input_errors.h"

#include "platform/input.h"

#include <cstdio>
#include <stdexcept>

namespace Zentrik {
namespace {
const char* InputErrorName(int32_t code) {
  switch (code) {
    case platform::input::kInputLost: return "DIERR_INPUTLOST";
    case platform::input::kNotAcquired: return "DIERR_NOTACQUIRED";
    case platform::input::kOtherAppHasPrio: return "DIERR_OTHERAPPHASPRIO";
    case platform::input::kGeneric: return "DIERR_GENERIC";
    default: return nullptr;
  }
}
}  // namespace

void ThrowDirectInputError(const char* context, int32_t code) {
  // Declared outside the branch because known may point into it until the text is built.
  char name[32];
  const char* known = InputErrorName(code);
  if (!known) {
    std::snprintf(name, sizeof name, "0x%08X", static_cast<unsigned>(code));
    known = name;
  }
  // snprintf cuts a longer context to fit; the exception keeps its own copy of the text.
  char text[512];
  std::snprintf(text, sizeof text, "Direct Input (%s) : %s\n", known, context);
  throw std::runtime_error(text);
}
}  // namespace Zentrik
