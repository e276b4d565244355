// The menu tree: the background page, the option lists, the dialogs and
// the panels with their items and handlers.
#pragma once

namespace menus {
// Builds the whole menu: 1 opens the main panel, any other value the
// in-game panel (the very first build always opens the main panel).
void BuildMenuTree(int start);
// Set until the first menu build.
extern int FirstMenuBuild;
}  // namespace menus
