// The input script (platform/input_script.h) on the sdl backend, so that the
// real game runs headless under a script. "t=" counts from the first pump,
// "frame=" the pictures put on the window. Keys and the close become events
// in SDL's queue. Mouse entries are kept here and added to the next mouse
// read (SDL keeps the pointer's state apart from its queue, so pushed motion
// events would not reach the relative state the game reads). Joystick
// entries drive a virtual controller, attached when the script is loaded
// if it has any, so that the game finds it when it opens its joystick.
#pragma once

#include <cstdint>
#include <string>

namespace platform::sdl {

// Loads the environment's script on the first call, then plays every
// entry whose time or frame has come.
void PlayDueScriptEvents();
// Loads the environment's script if not done yet, so that the virtual
// controller is there before the game looks for a joystick.
void PrepareScriptDevices();

// Scripted mouse motion, wheel and buttons not yet read.
struct ScriptedMouse {
  int32_t dx = 0, dy = 0, wheel = 0;
  bool buttons[4] = {false, false, false, false};
};
// The motion since the last call (then cleared) and the buttons held or
// pressed since the last call (a press and release between two calls
// still reads as a press).
ScriptedMouse TakeScriptedMouse();
// The range the game reads joystick axes in; "joyaxis" values are in it.
void SetScriptJoystickRange(int32_t minimum, int32_t maximum);

// Tests: replaces the script with `text` (clock restarted at the next pump)
// and returns false with a reason on a malformed script. ResetInputScript
// forgets every entry, the scripted mouse and the virtual controller.
bool LoadInputScript(const std::string& text, std::string* error);
void ResetInputScript();

}  // namespace platform::sdl
