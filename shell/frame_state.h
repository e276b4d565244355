// The state the game frame task works on: the task itself, the frame time,
// the time scale, the interval flags and the request flags that other parts
// of the game set for the frame task to consume. It sits in the shell's core
// because every per-frame step below the game reads it.
#pragma once

#include "shell/scheduler.h"

#include <cstdint>
#include <string>

// The game's frame task: the game flow binds the game frame into it, the
// menus, the loading screen and the closing pictures their own frames.
extern Task FrameTask;

// Seconds of the current frame; every per-frame step reads it.
extern double LapTime;
// The game time at the previous RecomputeLapTime.
extern double LapReferenceTime;
// The time scale of the game, 0..5 (see ClampLapTime).
extern int SlowMotionLevel;
// Clamps to 0..5; on a change stores it and calls SlowMotionRetune.
void SetSlowMotionLevel(int level);
// Retunes what plays at the slow-motion pitch: the game sets it to the sound
// manager's attached-sound update; unset, a change only stores the level.
extern void (*SlowMotionRetune)();
extern int GamePaused;
// 1 while every frame is written as a screenshot.
extern int FrameCaptureMode;
// Sum of LapTime over the ClampLapTime calls; 0 again on every paused call.
extern float PlayTimeAccumulator;

// The eight interval flags, in storage order 0.05 s, 0.1 s, 1/3 s, 0.25 s,
// 0.2 s, 1 s, 2 s and 3 s. Read them through the named accessors below.
constexpr int kIntervalCount = 8;
extern int IntervalFlags[kIntervalCount];
extern double IntervalTimers[kIntervalCount];
extern const double kIntervalLengths[kIntervalCount];

enum IntervalSlot : int {
  kEvery50Ms = 0,
  kEvery100Ms = 1,
  kEveryThirdSecond = 2,
  kEveryQuarterSecond = 3,
  kEvery200Ms = 4,
  kEverySecond = 5,
  kEvery2Seconds = 6,
  kEvery3Seconds = 7,
};

inline bool Interval50Ms() { return IntervalFlags[kEvery50Ms] != 0; }
inline bool Interval100Ms() { return IntervalFlags[kEvery100Ms] != 0; }
inline bool IntervalThirdSecond() { return IntervalFlags[kEveryThirdSecond] != 0; }
inline bool IntervalQuarterSecond() { return IntervalFlags[kEveryQuarterSecond] != 0; }
inline bool Interval200Ms() { return IntervalFlags[kEvery200Ms] != 0; }
inline bool IntervalSecond() { return IntervalFlags[kEverySecond] != 0; }
inline bool Interval2Seconds() { return IntervalFlags[kEvery2Seconds] != 0; }
inline bool Interval3Seconds() { return IntervalFlags[kEvery3Seconds] != 0; }

// Requests the frame task consumes (each 0 or 1).
extern int LevelStartFrame;
extern int MenuRequestA;
extern int MenuRequestB;
extern int MenuRequestEsc;
extern int SlowMotionCameraActive;
extern int HeroControlEnabled;

// Kept at a hand-over to the menus, restored by ResumeGame.
extern double SavedLapTime;
extern int SavedSlowMotionLevel;

// The one-line timed message at the bottom of the screen.
extern std::string TimedMessageText;
extern float TimedMessageTime;

// Time since the last reminder text.
extern float ReminderTimer;

// The inventory-use state.
extern int InventoryUsePending;
extern int SelectedInventoryIndex;
extern int DroppedItemDisplayFlag;
extern int DisplayedItemNumber;
extern float DroppedItemDisplayTimer;

// The level being played (a new game starts at level 25) and its difficulty.
extern uint8_t CurrentLevel;
extern int Difficulty;

// Puts every value above back to its start value (tests).
void ResetFrameStateForTests();
