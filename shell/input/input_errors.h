// The DirectInput exception used by the input code.
#pragma once

#include <cstdint>

namespace Zentrik {
// Throws the DirectInput exception: "Direct Input (<name of code>) : <context>\n".
[[noreturn]] void ThrowDirectInputError(const char* context, int32_t code);
}  // namespace Zentrik
