// The sizes the resolution selector offers: every 16-bit display mode whose
// size differs from the mode taken before it, in the order of the display
// mode list. The selector's list and the handler that stores the chosen
// size walk the modes through this one function, so the values shown and
// the sizes stored cannot disagree.
#pragma once

#include <vector>

struct MenuResolution {
  int width = 0;
  int height = 0;
};

// The sizes, empty when no mode list exists.
std::vector<MenuResolution> MenuResolutions();
