/*
 * Turns a player action into a yes or no by reading the current settings and the shared key, mouse
 * and joystick state on each call. An action selects its configured control code; use, fire and
 * reload try their mouse button first, then the code. Nothing is kept between calls, so a held
 * control keeps answering 1.
 */
#include "shell/input/game_actions.h"

#include "shell/config_file.h"
#include "shell/input/input_dispatch.h"
#include "shell/input/joystick.h"
#include "shell/key_tables.h"

namespace {

bool KeyHeld(int keyNumber) {
  // Key number 0 fails here too, before it can index the table.
  if (keyNumber < 1 || keyNumber >= kKeyNumberCount) return false;  // unassigned
  return KeyStateTable[KeyCodeTable[keyNumber] & 0xFF] != 0;
}

// The mouse button assigned `use` (0 action, 1 reload, 2 fire): only the
// first button with that use is tested.
bool MouseButtonFor(int use) {
  const ConfigSettingsRecord& c = ConfigSettings;
  // If left and right both hold use 2, only left counts and right never fires.
  if (c.mouseLeft == use) return (MouseButtonState & 1) != 0;
  if (c.mouseCenter == use) return (MouseButtonState & 4) != 0;
  if (c.mouseRight == use) return (MouseButtonState & 2) != 0;
  return false;
}

}  // namespace

int IsControlPressed(int32_t k) {
  if (k == kControlKeyboard) return 0;
  // A code with the keyboard bit is settled in this block, so a joystick bit beside it is ignored.
  if (k & kControlKeyboard) {
    if (!KeyHeld(k & 0xFFFF)) return 0;
    // With several modifier bits set, only the first in the order shift, ctrl, alt is required.
    if (k & kControlShift) return KeyHeld(123) || KeyHeld(54);
    if (k & kControlCtrl) return KeyHeld(29) || KeyHeld(103);
    if (k & kControlAlt) return KeyHeld(56) || KeyHeld(107);
    return 1;
  }
  if ((k & kControlJoystick) && JoystickState.present) {
    switch (k & 0xFFFF) {
      case 0x100: return JoyLeft();
      case 0x200: return JoyRight();
      case 0x300: return JoyUp();
      case 0x400: return JoyDown();
      default: return JoyButtonDown(k & 0xFFFF);
    }
  }
  return 0;
}

int IsActionPressed(int action) {
  const ConfigSettingsRecord& c = ConfigSettings;
  int32_t code;
  int mouseUse = -1;
  switch (action) {
    case kActionForward: code = c.forwardMove; break;
    case kActionBackward: code = c.backwardMove; break;
    case kActionTurnLeft: code = c.leftTurn; break;
    case kActionTurnRight: code = c.rightTurn; break;
    case kActionStrafeLeft: code = c.leftStarfe; break;
    case kActionStrafeRight: code = c.rightStarfe; break;
    case kActionUse: code = c.action; mouseUse = 0; break;
    case kActionHeadUp: code = c.headUp; break;
    case kActionHeadDown: code = c.headDown; break;
    case kActionFire: code = c.fire; mouseUse = 2; break;
    case kActionReload: code = c.reload; mouseUse = 1; break;
    default: return 0;
  }
  if (mouseUse >= 0 && MouseButtonFor(mouseUse)) return 1;
  return IsControlPressed(code);
}
