// The menus as the game flow uses them: built, entered and destroyed around
// play.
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
