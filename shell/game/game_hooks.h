// The calls that lower layers make up into the game: the text of an error,
// the text system's device objects around a display change, the menus'
// continuations, the game frame task after a movie and the sound listener
// at the main camera. Each lower module declares its hook; the game sets
// them all here, once, at start-up (and tests that run the game flow
// without start-up call this too).
#pragma once

void InstallGameHooks();
