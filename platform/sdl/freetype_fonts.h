// The real fonts: FreeType renders and measures, fontconfig finds the face
// a request names when no registered file carries that family. A
// "fonts.conf" beside a registered file is loaded into fontconfig with it
// (the game's font folder names there which copy stands for which family).
#pragma once

#include "platform/fonts.h"

namespace platform::sdl {

Fonts& FreeTypeFontsInstance();

}  // namespace platform::sdl
