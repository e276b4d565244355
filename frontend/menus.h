// The menus as the game flow uses them: built, entered and destroyed around
// play.
//
// Least form: the game flow still calls this stand-in, which chooses for
// the player (a new game when none runs, else back to the game). The real
// menus (menu_tree.h, menu_system.h: namespace menus) are built and tested
// but not yet called by the game flow; the game's scripted runs first need
// an input step that takes "New game".
#pragma once

#include "shell/clock.h"

// 1 opens the main panel, any other value the in-game panel.
void BuildMenuTree(int argument);
void DestroyMenus();
// Silences the game keys, runs the menu frame in FrameTask.
void EnterMenus();

// The panel built last (-1: no menus).
extern int MenuTreeArgument;

// The menus' clock record (the menu widgets and the credits read it; the
// game frame task zeroes it).
extern ClockRecord MenuClock;

// Where the menus hand the player back to the game flow, which sits above
// the front end: the game installs these at start-up.
struct MenuContinuations {
  bool (*gameInProgress)() = nullptr;
  void (*startNewGame)() = nullptr;
  void (*resumeGame)() = nullptr;
};
extern MenuContinuations GameFlowForMenus;
