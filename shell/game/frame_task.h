// The game frame task: the tick of FrameTask while a level is played. It
// takes the frame time, raises the interval flags, renders, hands over to
// the menus or the level change on request, and runs the simulation steps.
#pragma once

#include "shell/frame_state.h"

class Task;

void GameFrameTask(Task* task);

// Clamps LapTime to 1/12 s, scales it by the slow-motion level, and applies
// frame capture and pause.
void ClampLapTime();
// LapTime = game time - *reference, *reference = game time, then ClampLapTime.
void RecomputeLapTime(double* reference);
// Adds LapTime to the interval timers and raises the flags of those elapsed.
void UpdateIntervalFlags();

// Menu arguments of the hand-over.
constexpr int kMenuEscape = 0;
constexpr int kMenuRequestA = 2;
constexpr int kMenuRequestB = 3;
// Stops the frame task and enters the in-game menus.
void HandOverToMenus(int menuArgument);

// Receives the name of every frame step just before it runs (tests).
extern void (*FrameStepObserver)(const char* step);
