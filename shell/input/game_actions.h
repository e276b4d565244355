// Game actions: whether a control the player configured is held, combining
// the keyboard key (with its modifier), the mouse buttons and the joystick.
#pragma once

#include <cstdint>

enum GameAction : int {
  kActionForward = 0,
  kActionBackward = 1,
  kActionTurnLeft = 2,
  kActionTurnRight = 3,
  kActionStrafeLeft = 5,
  kActionStrafeRight = 6,
  kActionUse = 8,
  kActionHeadUp = 18,
  kActionHeadDown = 19,
  kActionFire = 21,
  kActionReload = 22,
};

// Control-code bits.
constexpr int32_t kControlKeyboard = 0x1000000;
constexpr int32_t kControlJoystick = 0x2000000;
constexpr int32_t kControlShift = 0x10000;
constexpr int32_t kControlCtrl = 0x20000;
constexpr int32_t kControlAlt = 0x40000;

// 1 while the action is held, else 0.
int IsActionPressed(int action);
// Whether one control code is held (a key, or a joystick control).
int IsControlPressed(int32_t code);
