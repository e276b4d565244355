// The launcher's one window: start-up in order, the meaning of every mouse
// action, the 10 ms animation tick, Quit and the start of the game.
#pragma once

#include <string>

// Why the launcher had to stop: shown in a box, then the program exits
// with `exitCode`.
struct LauncherFailure {
  std::string text;
  std::string caption;
  int exitCode = 1;
};

struct LauncherDialogState {
  int dragAllowed = 1;
  bool ended = false;
  bool closeAfterGame = false;
  bool failed = false;
  LauncherFailure failure;  // when `failed`
};

extern LauncherDialogState LauncherDialog;

constexpr int kLauncherTickMs = 10;
constexpr const char* kLauncherTitle = "Quellmire SeTup";
// The game program's file name inside the game directory.
constexpr const char* kGameProgramName = "KVX";

// Builds the window and everything in it. False with the reason when the
// launcher cannot run.
bool OnInitDialog(LauncherFailure& failure);
void OnMouseMove(int x, int y, bool leftHeld);
void OnLButtonDown(int x, int y);
void OnLButtonUp();
// One animation tick (sparks and texts).
void OnTimer();
// Composes the frame and shows it in the window.
void OnPaint();
// Frees the window's state and writes the settings. False (after telling
// the user) when Config.ini could not be written.
bool OnDestroy();
// Saves the settings, runs the game and waits for it (the window keeps
// painting), then reads the settings again.
void StartGame();
// The path of the game program: exactly <game directory>/KVX.
std::string GameProgramPath();
