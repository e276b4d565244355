// The game frame task.
#include "shell/game/frame_task.h"

#include "characters/perso.h"
#include "characters/perso_frame_steps.h"
#include "fx/fx_managers.h"
#include "hud/text_manager.h"
#include "media/game/sound_manager.h"
#include "resources/level/level_data.h"
#include "script/level_script_data.h"
#include "script/level_scripts.h"
#include "shell/clock.h"
#include "shell/debug_stream.h"
#include "math/collision/character_collision.h"
#include "shell/game/game_flow.h"
#include "shell/game/game_keys.h"
#include "shell/input/input_dispatch.h"
#include "shell/game/game_window.h"
#include "shell/game/hero_input.h"
#include "shell/game/main_camera_notes.h"
#include "shell/game/minimised_standstill.h"
#include "shell/game/play_steps.h"
#include "shell/frame_state.h"
#include "shell/scheduler.h"
#include "frontend/menus.h"
#include "view/slow_motion_camera.h"
#include "view/view_services.h"
#include "view/debug_overlays.h"
#include "view/screen_services.h"
#include "weapons/world_objects.h"

// Drives one tick of play: it measures the frame time, shapes it, presents the picture, and then
// either serves a request or runs the simulation. LapTime is the shared thread through all of it,
// so the order of the steps decides which of them see raw and which see scaled time. A level's
// first tick only restarts the clock and simulates; presenting begins with the next one. Level
// changes and menu hand-overs wait until the frame has been presented.
void (*FrameStepObserver)(const char*) = nullptr;

namespace {

void Note(const char* step) {
  if (FrameStepObserver) FrameStepObserver(step);
}

// The first frame a newly started level presents is noted on the debug
// output (the end-to-end runs wait for it).
bool g_levelFrameToNote = false;

// The single-precision value of 1/12.
constexpr double kMaxLapTime = static_cast<double>(1.0f / 12.0f);
// Indexed by SlowMotionLevel; the last entry speeds the game up threefold instead of slowing it.
constexpr double kSlowMotionFactors[6] = {1.0, 0.5, 0.2, 0.1, 0.02, 3.0};

// Moves both time references to now, so time spent before this call never enters the next LapTime.
void SetGameTimeAsFrameReference() {
  FrameGameTime = GameTimeNow();
  LapReferenceTime = FrameGameTime;
}

// Restarts the game clock at a level's first frame.
void RestartGameClock() {
  // Must precede the clearing of `frozen` below, or the offset would always become 0.
  GameTime.offset = GameTime.frozen;
  GameTime.base = 0.0;
  GameTime.accumulated = 0.0;
  GameTime.frozen = 0.0;
  GameTime.base = ClockNow();
  SetGameTimeAsFrameReference();
}

}  // namespace

void ClampLapTime() {
  // The cap comes before the scale: a 0.2 s frame becomes 1/12 s, then about 0.0167 s at level 2
  // but 0.25 s at level 5.
  if (LapTime > kMaxLapTime) LapTime = kMaxLapTime;
  if (SlowMotionLevel >= 1 && SlowMotionLevel <= 5) LapTime *= kSlowMotionFactors[SlowMotionLevel];
  // Replaces the measured time altogether, so captured frames advance evenly however long each
  // takes to write.
  if (FrameCaptureMode) LapTime = 1.0 / 24.0;
  // Tested last, so a pause also overrides frame capture.
  if (GamePaused == 1) {
    LapTime = 0.0;
    PlayTimeAccumulator = 0.0f;
  } else {
    PlayTimeAccumulator = static_cast<float>(PlayTimeAccumulator + LapTime);
  }
}

void RecomputeLapTime(double* reference) {
  double now = GameTimeNow();
  LapTime = now - *reference;
  *reference = now;
  ClampLapTime();
}

void UpdateIntervalFlags() {
  for (int i = 0; i < kIntervalCount; ++i) IntervalTimers[i] += LapTime;
  for (int i = 0; i < kIntervalCount; ++i) {
    if (IntervalTimers[i] > kIntervalLengths[i]) {
      // The excess is dropped, not carried over. With 0.02 s frames the 0.05 s flag rises at 0.06
      // s, every third frame. While LapTime is 0 all flags stay down.
      IntervalTimers[i] = 0.0;
      IntervalFlags[i] = 1;
    } else {
      IntervalFlags[i] = 0;
    }
  }
}

void HandOverToMenus(int menuArgument) {
  GameSoundManager.PauseAll();
  SavedLapTime = LapTime;
  // Saved before the level is set to 0 below; ResumeGame puts it back.
  SavedSlowMotionLevel = SlowMotionLevel;
  if (menuArgument == kMenuRequestA) {
    MenuRequestA = 0;
  } else if (menuArgument == kMenuRequestB) {
    MenuRequestB = 0;
  }
  SetSlowMotionLevel(0);
  DisplayedPickupIndex = -1;
  StopGameFrameTask();
  BuildMenuTree(menuArgument);
  if (menuArgument == kMenuEscape) LastKeyCode = 0;
  EnterMenus();
  if (menuArgument == kMenuEscape) MenuRequestEsc = 0;
  SaveThumbnail();
}

void GameFrameTask(Task*) {
  if (GameStandsStillWhileMinimised()) return;
  if (LevelStartFrame) RestartGameClock();
  // Plays that ended since the last frame free their channels.
  GameSoundManager.ApplyEndEvents();
  double now = GameTimeNow();
  LapTime = now - FrameGameTime;
  FrameGameTime = now;

  Note("UpdateHeroMouseLook");
  UpdateHeroMouseLook();
  if (SlowMotionCameraActive) {
    Note("StepTrajectoryCamera");
    StepTrajectoryCamera();
  }
  // Up to here LapTime is the unscaled frame time; from here on it is capped, scaled and zero in a
  // pause.
  ClampLapTime();
  UpdateIntervalFlags();

  if (!LevelStartFrame) {
    Note("RenderFrame");
    RenderFrame();
    if (TimedMessageTime > 0.0f) {
      Note("DrawTimedMessage");
      DrawTimedMessage();
    }
    if (FrameCaptureMode) {
      Note("TakeScreenshot");
      TakeScreenshot();
    }
    Note("Flip");
    FlipGameWindow();
    if (g_levelFrameToNote) {
      DebugStream << "Level " << int(CurrentLevel) << ": first frame presented\n";
      NoteMainCameraAtLevelStart();
      g_levelFrameToNote = false;
    }
  } else {
    g_levelFrameToNote = true;
  }
  ++FrameNumber;

  // Game time is paused around the change and the references are reset, so loading does not count
  // as a long frame. LevelStartFrame is not cleared on this path, so a start frame requested by
  // the load survives until the next tick.
  if (LevelChangeRequested) {
    Note("ChangeLevel");
    PauseGameTime();
    ChangeLevel();
    ResumeGameTime();
    SetGameTimeAsFrameReference();
  } else {
    LevelStartFrame = 0;
  }

  if (MenuRequestA || MenuRequestB) {
    // With both requests set, A is served and B stays raised.
    HandOverToMenus(MenuRequestA ? kMenuRequestA : kMenuRequestB);
    return;
  }

  Note("UpdateDeadPersos");
  UpdateDeadPersos();
  // A pause stops only these steps; rendering and the dead characters' update go on.
  if (!GamePaused) RunPlaySteps();
}
