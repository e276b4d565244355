// What the menus show, for the tests of the game flow around them.
#pragma once

#include "frontend/menu_panel.h"
#include "frontend/menu_system.h"

// The panel the menus opened with: -1 no menus, 1 the main panel, 0 the
// in-game panel (the one whose parent is the main panel).
inline int OpenMenuPage() {
  if (!RootMenuPanel) return -1;
  return RootMenuPanel->parent ? 0 : 1;
}
