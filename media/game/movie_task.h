// The movie task: plays one full-screen movie inside one scheduler tick —
// the publisher's logo at start-up, the level movies the scripts ask for,
// the end movie — with the game frame task stopped, the game clock frozen,
// the key handlers silenced and the sound manager shut down; then runs the
// after-movie action (resume the game, the menus, the next movie, the logo
// pictures).
#pragma once

#include "shell/scheduler.h"

#include <string>

extern Task MoviePlaybackTask;

// Schedules the movie at `path` (relative to the game directory, as the game
// writes it); returns at once.
void PlayMovie(const std::string& path, int afterAction);
// Builds the movie's path by kind (0 the `Language` movie, 1 the publisher
// logo, 2 the end movie from the game disc) and schedules it; other kinds
// play nothing.
void PlayMovieByKind(int kind, int afterAction);
// The stored after-movie action.
void AfterMovie();

// After-movie actions.
constexpr int kAfterMovieResumeGame = 0;
constexpr int kAfterMovieMainMenu = 1;
constexpr int kAfterMovieLanguageMovie = 2;
constexpr int kAfterMovieEndMovie = 3;
constexpr int kAfterMovieLogoScreen = 5;
constexpr int kAfterMovieLogoMovie = 6;

// Movie kinds.
constexpr int kMovieLanguage = 0;
constexpr int kMovieLogo = 1;
constexpr int kMovieEnd = 2;

// The game frame task goes back in after a movie (after-action 0). It
// belongs to the game flow, which sits above the movie task: the game
// installs it at start-up.
extern void (*InstallGameFrameTaskAfterMovie)();
