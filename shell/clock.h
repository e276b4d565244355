// The program's one time source, ClockNow, and the pausable game clock.
#pragma once

#include <cstdint>

extern double ClockFrequency;
extern uint8_t ClockUsesTsc;

// Seconds since an arbitrary origin, from the platform's monotonic counter.
double ClockNow();
// Sets up the clock from the current platform backend. Never throws: the
// platform counter always exists and reports a non-zero frequency.
void ClockInit();

// The processor clock in whole MHz, measured against the platform counter
// with the time-stamp counter; 0 when it cannot be measured.
uint32_t MeasureCpuSpeed();

// A clock record of the game: `GameTime` is the pausable game clock.
struct GameClock {
  double base = 0.0;         // ClockNow when the clock last restarted
  double accumulated = 0.0;  // time gathered at a pause
  double offset = 0.0;       // the game time at the last restart
  double frozen = 0.0;       // the game time at the pause, 0 while running
};

extern GameClock GameTime;

// A clock record of the level, the menus or the texts: base, frozen value,
// offset.
struct ClockRecord {
  double base = 0.0;
  double frozen = 0.0;
  double offset = 0.0;
};
// The level's clock: its base is set after a movie and read by the level
// load.
extern ClockRecord LevelClock;
extern double FrameGameTime;

// The current game time: ClockNow - base + offset.
double GameTimeNow();
void PauseGameTime();
void ResumeGameTime();
