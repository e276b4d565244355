// The slow-motion camera; see slow_motion_camera.h.
#include "view/slow_motion_camera.h"

#include "characters/hero_control.h"
#include "characters/perso.h"
#include "characters/traject_players.h"
#include "resources/level/trajectories.h"
#include "shell/config_file.h"
#include "shell/debug_stream.h"
#include "shell/frame_state.h"
#include "view/camera_characters.h"
#include "view/camera_setup.h"
#include "view/camera_tables.h"
#include "view/monitors.h"

// Flies one camera along a trajectory relative to a character while the game runs slowly, then
// gives monitor 0 its former camera back. StartSlowMotionCamera fills the shared state,
// StepTrajectoryCamera advances the player in the stored slot, and EndSlowMotionCamera resets the
// slot and remembered camera once that player goes inactive, fails to start or is replaced.
SlowMotionCameraState SlowMotionCamera;

namespace {
constexpr uint32_t kOptionSlowMotionCamera = 0x40;
constexpr int kSlowMotionCameraLevel = 3;
}  // namespace

void StartSlowMotionCamera(int row, int trajectory, float speed) {
  const bool heroDead = HeroPerso && HeroPerso->life == 1;
  if (!heroDead && !(GameOptionFlags & kOptionSlowMotionCamera)) return;
  if (!ValidPersoRow(row)) {
    DebugStream << "StartSlowMotionCamera: no character row " << row << '\n';
    return;
  }
  // Must come before monitor 0's camera is read below, or the slow-motion camera itself would be
  // remembered and returned to.
  if (SlowMotionCameraActive) EndSlowMotionCamera();
  SlowMotionCamera.row = row;
  SlowMotionCamera.rememberedCamera = MonitorTable[0].camera;
  SlowMotionCameraActive = 1;
  ShowCameraCopy(kSlowMotionCameraIndex);
  CameraTable[kSlowMotionCameraIndex].mode = kCameraTrajectory;
  SetSlowMotionLevel(kSlowMotionCameraLevel);
  SlowMotionCamera.playerSlot = StartCameraOnTraject(trajectory + LevelTrajectOffset, 1, kTrajectKindCamera,
                                                     kSlowMotionCameraIndex, CharacterRootFrame(PersoTable[row]), speed);
  if (SlowMotionCamera.playerSlot == -1) EndSlowMotionCamera();
}

void EndSlowMotionCamera() {
  SlowMotionCameraActive = 0;
  // With -1 there is nothing to restore, so a repeated call leaves monitor 0's camera alone.
  if (SlowMotionCamera.rememberedCamera != -1) SetMonitorCamera(0, SlowMotionCamera.rememberedCamera);
  TimedMessageTime = 0.0f;
  SetSlowMotionLevel(0);
  GamePaused = 0;
  SlowMotionCamera.playerSlot = -1;
  SlowMotionCamera.rememberedCamera = -1;
  EnableHeroControl(1);
}

void StepTrajectoryCamera() {
  const int slot = SlowMotionCamera.playerSlot;
  if (slot < 0 || slot >= kTrajectoryPlayerCount || !TrajectoryPlayers[slot].active) return;
  GereTraject(slot);
  // GereTraject can finish the path within this step, so the flag is read again.
  if (!TrajectoryPlayers[slot].active) EndSlowMotionCamera();
}
