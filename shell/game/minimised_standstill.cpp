// The game's stand-still while its window is minimised; see
// minimised_standstill.h.
#include "shell/game/minimised_standstill.h"

#include "media/game/sound_manager.h"
#include "shell/clock.h"
#include "shell/debug_stream.h"
#include "shell/frame_state.h"
#include "shell/game/game_window.h"

namespace {

bool g_standingStill = false;
// The stand-still froze the clock (it may have been frozen already, by a
// level start that the first frame then restarts).
bool g_clockFrozenHere = false;

void StandStill() {
  g_standingStill = true;
  g_clockFrozenHere = GameTime.frozen == 0.0;
  PauseGameTime();
  // The pause key has paused them already, and keeps them paused.
  if (!GamePaused) GameSoundManager.PauseAll();
  DebugStream << "Game window minimised: the game stands still\n";
}

void GoOn() {
  g_standingStill = false;
  if (g_clockFrozenHere) {
    ResumeGameTime();
    FrameGameTime = GameTimeNow();
    LapReferenceTime = FrameGameTime;
  }
  g_clockFrozenHere = false;
  if (!GamePaused) GameSoundManager.ResumeAll();
  DebugStream << "Game window restored: the game goes on\n";
}

}  // namespace

bool GameStandsStillWhileMinimised() {
  const bool minimised = GameWindowMinimised();
  if (minimised && !g_standingStill) StandStill();
  if (!minimised && g_standingStill) GoOn();
  return minimised;
}

void ResetMinimisedStandStill() {
  g_standingStill = false;
  g_clockFrozenHere = false;
}
