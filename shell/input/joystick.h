// The joystick: four axes in -72..72 and 32 buttons, polled by the hero
// input and the menus.
#pragma once

#include <cstdint>

struct JoystickStateData {
  bool present = false;  // a device was opened
  float x = 0.0f;
  float y = 0.0f;
  uint8_t buttons[32] = {};
};

extern JoystickStateData JoystickState;

constexpr int32_t kJoystickRange = 72;

void InitJoystick();
bool CreateJoystick();
bool OpenJoystickDevice();
void SetJoystickAcquired();
void ReacquireJoystick();
void ReadJoystickState();
void PollJoystickIfPresent();
void ReleaseJoystick();

int JoyLeft();
int JoyRight();
int JoyUp();
int JoyDown();
// 0 for a button number outside 0..31.
int JoyButtonDown(int n);
