// The menus as the game flow uses them: built, entered and destroyed around
// play.
#pragma once

// 1 opens the main panel, any other value the in-game panel.
void BuildMenuTree(int argument);
void DestroyMenus();
// Silences the game keys, runs the menu frame in FrameTask.
void EnterMenus();

// The panel built last (-1: no menus).
extern int MenuTreeArgument;
