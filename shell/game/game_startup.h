// The game's start-up and shutdown: the framework's main and exit callbacks.
#pragma once

class Framework;

void GameStartup(Framework* framework);
void GameShutdown(Framework* framework);

// Takes the named single-instance lock. 1 when another running game holds
// it, else 0 (also when the lock cannot be made at all).
int CheckSingleInstance(const char* name);
// Reads the settings and opens the display.
void LoadConfigAndOpenDisplay();

// The name of the single-instance lock.
constexpr const char* kSingleInstanceName = "KVXSemaphore";

// What start-up has built so far; shutdown gives back only that.
struct StartupProgress {
  bool lockHeld = false;
  bool managersBuilt = false;
  bool configLoaded = false;
  bool displayAttempted = false;
  bool displayOpened = false;
  bool textsStarted = false;
  bool cursorHidden = false;
  bool joystickStarted = false;
  bool gammaSet = false;
  bool definitionsLoaded = false;
  bool soundStarted = false;
};
extern StartupProgress GameStartupProgress;
