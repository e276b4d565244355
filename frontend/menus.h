// The menus as the game flow uses them: built, entered and destroyed around
// play, and the hook through which they hand the player back to the game.
// The menus themselves are menu_tree.h (what they contain) and
// menu_system.h (their frame, input and registries).
#pragma once

#include "shell/clock.h"

// Builds the whole menu: 1 opens the main panel, any other value the
// in-game panel (the very first build always opens the main panel).
void BuildMenuTree(int start);
// Frees the menu tree, its resources and every menu global.
void DestroyMenus();
// Silences the game keys and starts the menus' own task.
void EnterMenus();

// The menus' clock record (the menu widgets and the credits read it; the
// game frame task zeroes it).
extern ClockRecord MenuClock;

// Where the menus hand the player back to the game flow, which sits above
// the front end: the game installs these at start-up.
struct MenuContinuations {
  void (*startNewGame)() = nullptr;
  void (*resumeGame)() = nullptr;
};
extern MenuContinuations GameFlowForMenus;
