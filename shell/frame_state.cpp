// Storage of the frame task's state.
#include "shell/frame_state.h"

// Defines the plain globals through which the frame task and the rest of the game share time,
// requests and display state. Writers assign them directly; only the time scale has a setter,
// because a change of it must also reach the retune hook.
Task FrameTask;

double LapTime = 0.0;
double LapReferenceTime = 0.0;
int SlowMotionLevel = 0;
void (*SlowMotionRetune)() = nullptr;
int GamePaused = 0;
int FrameCaptureMode = 0;
float PlayTimeAccumulator = 0.0f;

int IntervalFlags[kIntervalCount] = {};
double IntervalTimers[kIntervalCount] = {};
// Slots follow IntervalSlot, not ascending length: 1/3 s stands before 0.25 s.
const double kIntervalLengths[kIntervalCount] = {0.05, 0.1, 1.0 / 3.0, 0.25, 0.2, 1.0, 2.0, 3.0};

int LevelStartFrame = 0;
int MenuRequestA = 0;
int MenuRequestB = 0;
int MenuRequestEsc = 0;
int SlowMotionCameraActive = 0;
int HeroControlEnabled = 0;

double SavedLapTime = 0.0;
int SavedSlowMotionLevel = 0;

std::string TimedMessageText;
float TimedMessageTime = 0.0f;
float ReminderTimer = 0.0f;

int InventoryUsePending = 0;
int SelectedInventoryIndex = 0;
int DroppedItemDisplayFlag = 0;
int DisplayedItemNumber = -1;
float DroppedItemDisplayTimer = 0.0f;

uint8_t CurrentLevel = 0;
int Difficulty = 0;

// Assigns SlowMotionLevel directly, so no retune is triggered.
void ResetFrameStateForTests() {
  LapTime = LapReferenceTime = 0.0;
  SlowMotionLevel = GamePaused = FrameCaptureMode = 0;
  PlayTimeAccumulator = 0.0f;
  for (int i = 0; i < kIntervalCount; ++i) {
    IntervalFlags[i] = 0;
    IntervalTimers[i] = 0.0;
  }
  LevelStartFrame = MenuRequestA = MenuRequestB = MenuRequestEsc = 0;
  SlowMotionCameraActive = HeroControlEnabled = 0;
  SavedLapTime = 0.0;
  SavedSlowMotionLevel = 0;
  TimedMessageText.clear();
  TimedMessageTime = 0.0f;
  ReminderTimer = 0.0f;
  InventoryUsePending = SelectedInventoryIndex = DroppedItemDisplayFlag = 0;
  DisplayedItemNumber = -1;
  DroppedItemDisplayTimer = 0.0f;
  CurrentLevel = 0;
  Difficulty = 0;
}

void SetSlowMotionLevel(int level) {
  if (level < 0) level = 0;
  if (level > 5) level = 5;
  // Compared after clamping: a request for 7 while at level 5 changes nothing.
  if (level == SlowMotionLevel) return;
  SlowMotionLevel = level;
  // The level is stored first, so the hook already reads the new one.
  if (SlowMotionRetune) SlowMotionRetune();
}
