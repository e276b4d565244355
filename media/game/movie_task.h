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
