// The movie task: plays a movie inside one scheduler tick, then runs its
// after-movie action (resume the game, the menus, the next movie...).
#pragma once

#include "shell/scheduler.h"

#include <string>

extern Task MoviePlaybackTask;

// Schedules the movie; returns at once.
void PlayMovie(const std::string& path, int afterAction);
// The stored after-movie action.
void AfterMovie();

// The game frame task goes back in after a movie (after-action 0). It
// belongs to the game flow, which sits above the movie task: the game
// installs it at start-up.
extern void (*InstallGameFrameTaskAfterMovie)();
