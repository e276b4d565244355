// The fake backend's input: devices fed by tests or by a script of timed
// events, and switches that make the next reads fail (lost devices).
//
// The script of platform/input_script.h plays on the fake clock ("t=") and
// the frames the fake display presented ("frame=").
#pragma once

#include "platform/input.h"

#include <cstdint>
#include <map>
#include <string>

namespace platform::fake {

void PushKey(uint8_t code, bool down);
void PushMouseMotion(int32_t dx, int32_t dy, int32_t wheel = 0);
// A button pressed and let go of between two mouse reads reads as pressed
// in the next one.
void SetMouseButton(int button, bool down);
void SetKeyboardPresent(bool present);
void SetMousePresent(bool present);
void SetJoystickPresent(bool present);
// Joystick axes and buttons in the range the game sets.
void SetJoystickAxes(int32_t x, int32_t y);
void SetJoystickButton(int button, bool down);
// The next `times` reads of a device answer `code` (e.g. input::kInputLost).
void FailKeyboardReads(int32_t code, int times);
void FailMouseReads(int32_t code, int times);
void FailJoystickReads(int32_t code, int times);
// Acquiring answers `code` the next `times` calls.
void FailKeyboardAcquires(int32_t code, int times);
// The window is closed by the user: the next pump reports quit.
void RequestClose();

// The keyboard layout KeyCharacter answers from: DirectInput code to code
// point. Empty (no layout known) by default and after ResetInput.
void SetKeyboardLayout(std::map<uint8_t, char32_t> layout);

// Frames presented so far (the fake display counts them); script entries
// "frame=N" fire once N frames were presented.
void NotifyFramePresented();
int PresentedFrames();

// Loads a script (tests); the environment's is loaded on first use.
// Returns false with a reason in `error` on a malformed script.
bool LoadScript(const std::string& text, std::string* error);

// Resets all input state (called by platform::fake::Reset).
void ResetInput();

}  // namespace platform::fake
