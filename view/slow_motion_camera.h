// The slow-motion camera: when the hero dies, or with the slow-motion
// option on, a copy of the main camera (camera 10) flies a trajectory
// around a character while the game runs slowly; at the trajectory's end
// the remembered camera comes back and the hero is the player's again.
#pragma once

// Its active flag is the frame task's SlowMotionCameraActive.
struct SlowMotionCameraState {
  int playerSlot = -1;        // the TrajectoryPlayers slot, -1 none
  int row = -1;               // the character it watches
  int rememberedCamera = -1;  // monitor 0's camera before it, -1 none
};
extern SlowMotionCameraState SlowMotionCamera;

// The death camera's path, counted from the level's first trajectory (the
// level's eighth): a character's death and the hero's fly it.
constexpr int kDeathCameraTrajectory = 7;

// Nothing unless the hero is dead (life 1) or GameOptionFlags has 0x40. A
// running slow-motion camera ends first. The trajectory is counted from the
// level's first trajectory (LevelTrajectOffset) and flown relative to the
// character's root frame at `speed`. When no player can start (no such
// trajectory, or every player busy) the camera ends at once, so the game
// never stays in slow motion without one.
void StartSlowMotionCamera(int row, int trajectory, float speed);
// The remembered camera back on monitor 0, the timed message, slow motion
// and the pause off, the hero the player's again.
void EndSlowMotionCamera();
// Steps the slow-motion camera's player; ends the camera when it finishes.
// The frame task calls it every frame while the camera is active, and the
// camera's own mode does once more, so the player steps twice per frame.
void StepTrajectoryCamera();
