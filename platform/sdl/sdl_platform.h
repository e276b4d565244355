// The `sdl` backend: the real one.
#pragma once

#include "platform/platform.h"

namespace platform::sdl {

// Returns the sdl backend (created on first call).
Backend& Instance();

// True when no one can answer a message box (headless drivers, tests):
// boxes then go to standard error instead of blocking.
bool IsHeadless();

}  // namespace platform::sdl
