// Fatal errors: RaiseGameError builds the exception, ShowFatalError (the
// framework's error callback) logs it, shows the "Error" box and ends the
// program through the exit callback.
#pragma once

#include <exception>
#include <string>

// Throws std::runtime_error with the text of `textId` in the current
// language, or with `text` itself when `textId` is 0 (never a format).
[[noreturn]] void RaiseGameError(int textId, const char* text);
[[noreturn]] inline void RaiseGameError(int textId, const std::string& text) {
  RaiseGameError(textId, text.c_str());
}

[[noreturn]] void ShowFatalError(const std::exception& error);

// Where RaiseGameError finds the text of an id. The text system lives above
// the shell, so the game installs its lookup at start-up; without one (before
// that, and in programs without texts) every id reads "Missing text".
using GameTextLookup = std::string (*)(int textId);
void SetGameTextLookup(GameTextLookup lookup);

// Whether the game window exists (it then owns the "Error" box); the display
// layer keeps it up to date.
extern bool GameWindowExists;
