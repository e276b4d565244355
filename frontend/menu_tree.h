// The menu tree: the background page, the option lists, the dialogs and
// the panels with their items and handlers. BuildMenuTree itself is
// declared in menus.h, where the game flow finds it.
#pragma once

#include "frontend/menus.h"

// Set until the first menu build.
extern int FirstMenuBuild;
