// The tests that typeset with the game's fonts on the real device must not
// see the host's fonts: fontconfig is pointed at a configuration that knows
// only a game directory's fonts and their aliases. The file is the process's
// own and goes when the process ends, so test runs leave nothing behind.
#pragma once

#include <string>

namespace devicetest {

// Writes the configuration for `gameDir` and names it in FONTCONFIG_FILE;
// fontconfig reads it when it is first used.
void UseOnlyGameFonts(const std::string& gameDir);

}  // namespace devicetest
