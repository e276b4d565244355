// The screen shake: hits, shots, explosions and scripts jolt the main view
// for a while. The frame render asks for this frame's random displacement
// while a shake runs and applies it to the camera only while the view is
// drawn; a strong shake can knock the hero down.
#pragma once

#include "math/vec.h"

#include <cstdint>

class Frame;

struct ScreenShakeRecord {
  int32_t phase = 0;  // kShakeOff .. kShakeDecay
  float attackTime = 0.0f;
  float holdTime = 0.0f;
  float decayTime = 0.0f;
  float amplitude = 0.0f;  // world units of the largest displacement
  float phaseTime = 0.0f;  // seconds spent in the current phase
};

constexpr int32_t kShakeOff = 0;
constexpr int32_t kShakeAttack = 1;
constexpr int32_t kShakeHold = 2;
constexpr int32_t kShakeDecay = 3;

extern ScreenShakeRecord ScreenShake;
// This frame's displacement of the view, in world units and in the world
// frame.
extern Vec3 ShakeOffset;
extern Quaternion ShakeRotation;

// Starts (or replaces) a shake: rising over `attack` seconds to `amplitude`,
// held for `hold`, falling to nothing over `decay`. A phase of time 0 is
// left after one frame.
void StartScreenShake(float attack, float hold, float decay, float amplitude);
// This frame's ShakeOffset and ShakeRotation, and the envelope advanced by
// the frame time. Called once a frame while a shake runs.
void UpdateScreenShake();

// Around the drawing of a monitor: saves the camera frame's world placement
// and, while a shake runs, moves it by ShakeOffset and turns it by
// ShakeRotation in the world frame; RemoveScreenShake puts the saved
// placement back, so the displacement never reaches the camera logic.
void ApplyScreenShake(Frame* cameraFrame);
void RemoveScreenShake(Frame* cameraFrame);
