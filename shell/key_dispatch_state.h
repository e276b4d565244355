// What the game's key-down handler shares while it runs: the number of the
// key press being dispatched (the HUD's key handlers read it), and the
// item-grant flag of the handler, which the menus clear when a new game is
// chosen.
#pragma once

// The key number (1..123, 0 none) of the press being dispatched.
extern int CurrentKeyNumber;
// The key-down handler's item-grant flag.
extern int ItemGrantFlag;
