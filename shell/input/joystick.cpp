/*
 * Keeps one shared JoystickState, filled from the platform by ReadJoystickState and queried by the
 * Joy functions without touching the device. Their answers are therefore as fresh as the last
 * poll. Opening sets the present flag, which guards acquiring, polling, closing and the queries,
 * so callers need no check of their own.
 */
#include "shell/input/joystick.h"

#include "platform/input.h"
#include "platform/platform.h"

JoystickStateData JoystickState;

namespace {
// Re-acquisitions of a lost joystick tried within one read.
constexpr int kMaxReacquire = 8;
}

void InitJoystick() {
  CreateJoystick();
  // Cleared whether or not a device opened, so no old deflection or button survives.
  JoystickState.x = 0.0f;
  JoystickState.y = 0.0f;
  for (auto& b : JoystickState.buttons) b = 0;
}

bool CreateJoystick() {
  if (!OpenJoystickDevice()) return false;
  SetJoystickAcquired();
  return true;
}

bool OpenJoystickDevice() {
  platform::Input* input = platform::Get().input;
  if (!input->OpenJoystick()) {
    JoystickState.present = false;
    return false;
  }
  input->SetJoystickRange(-kJoystickRange, kJoystickRange);
  JoystickState.present = true;
  return true;
}

void SetJoystickAcquired() {
  if (JoystickState.present) platform::Get().input->AcquireJoystick();
}

void ReacquireJoystick() {
  if (JoystickState.present) SetJoystickAcquired();
}

void ReadJoystickState() {
  platform::Input* input = platform::Get().input;
  platform::JoystickStateRecord state;
  int32_t r = input->ReadJoystick(&state);
  // Bounded so that a joystick that stays lost cannot stall the caller.
  for (int tries = 0; r == platform::input::kInputLost && tries < kMaxReacquire; ++tries) {
    if (input->AcquireJoystick() == platform::input::kInputLost) r = input->ReadJoystick(&state);
    else r = input->ReadJoystick(&state);
  }
  if (r < 0) return;  // keep the last state until the device answers again
  JoystickState.x = static_cast<float>(state.x);
  JoystickState.y = static_cast<float>(state.y);
  // Stores 0x80 or 0, not 1, so test for non-zero.
  for (int i = 0; i < 32; ++i) JoystickState.buttons[i] = state.buttons[i] & 0x80;
}

void PollJoystickIfPresent() {
  if (JoystickState.present) ReadJoystickState();
}

void ReleaseJoystick() {
  if (JoystickState.present) platform::Get().input->CloseJoystick();
  JoystickState = JoystickStateData{};
}

// The comparison is strict: at -32 the stick still counts as centred, at -33 it is left. The
// thresholds assume the -72..72 range set on opening.
int JoyLeft() { return JoystickState.present && JoystickState.x < -32.0f; }
int JoyRight() { return JoystickState.present && JoystickState.x > 32.0f; }
int JoyUp() { return JoystickState.present && JoystickState.y < -32.0f; }
int JoyDown() { return JoystickState.present && JoystickState.y > 32.0f; }

int JoyButtonDown(int n) {
  if (!JoystickState.present || n < 0 || n >= 32) return 0;
  return JoystickState.buttons[n] != 0;
}
