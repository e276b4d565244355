// The credits, which the end of the game shows before the main menu.
#pragma once

// Destroys the menus and shows the credits; when they end the main menu
// opens, after the level state is reset when the argument is 1.
void StartCredits(int argument);
