// Test support: the game on its real backend (SDL, OpenGL and OpenAL,
// headless) as the end-to-end tests run it: in a game directory, with extra
// environment settings, until a line shows in its output, then ended by
// SIGTERM (which SDL turns into a quit event).
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

// A setting of the game's environment; an empty value removes the variable.
using EnvironmentSetting = std::pair<std::string, std::string>;

// Runs `bin` in `dir` (also its runtime directory, so that its
// single-instance lock keeps to it) with SDL offscreen and its audio dummy,
// message boxes on standard error and `environment` on top. Once `waitFor`
// shows in its output (at most ten minutes), it runs `moreSeconds` longer,
// `beforeEnd` (when given) is called while the game still runs, and the
// game is sent SIGTERM. Its standard output and error (kept in
// dir/output.txt), then "[the game ended by itself]" when it did not wait
// for the end, and "[exit N]" or "[no normal exit]".
std::string RunGameOnTheRealBackend(const std::string& bin, const std::string& dir,
                                    const std::vector<EnvironmentSetting>& environment, const std::string& waitFor,
                                    double moreSeconds = 0.0, const std::function<void()>& beforeEnd = {});
