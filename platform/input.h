// Input devices the way the game reads them: a buffered keyboard that
// reports DirectInput scan codes, a mouse read as relative state, and a
// joystick with four axes and 32 buttons. Results use the DirectInput codes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

namespace input {
constexpr int32_t kOk = 0;                                     // DI_OK
constexpr int32_t kFalse = 1;                                  // S_FALSE
constexpr int32_t kBufferOverflow = 1;                         // DI_BUFFEROVERFLOW
constexpr int32_t kInputLost = static_cast<int32_t>(0x8007001Eu);    // DIERR_INPUTLOST
constexpr int32_t kNotAcquired = static_cast<int32_t>(0x8007000Cu);  // DIERR_NOTACQUIRED
constexpr int32_t kOtherAppHasPrio = static_cast<int32_t>(0x80070005u);  // DIERR_OTHERAPPHASPRIO
constexpr int32_t kGeneric = static_cast<int32_t>(0x80004005u);     // DIERR_GENERIC
}  // namespace input

enum class InputDeviceKind { Mouse = 2, Keyboard = 3, Joystick = 4 };

struct InputDeviceInfo {
  InputDeviceKind kind = InputDeviceKind::Keyboard;
  std::string instanceName;
  std::string productName;
};

// One buffered keyboard event: DirectInput key code, data 0x80 when down.
struct KeyEvent {
  uint8_t code = 0;
  uint8_t data = 0;
};

struct MouseStateRecord {
  int32_t x = 0, y = 0, z = 0;  // relative motion since the last read; z is the wheel
  uint8_t buttons[4] = {0, 0, 0, 0};
};

struct JoystickStateRecord {
  int32_t x = 0, y = 0, z = 0, rz = 0;  // in the range set with SetJoystickRange
  uint8_t buttons[32] = {};
};

class Input {
 public:
  virtual ~Input() = default;
  // The attached devices, in a stable order.
  virtual std::vector<InputDeviceInfo> Devices() = 0;

  // Keyboard: events are buffered (up to 256) from acquisition on.
  virtual int32_t AcquireKeyboard() = 0;
  virtual void UnacquireKeyboard() = 0;
  // Moves up to `max` buffered events into `out`; `count` gets how many.
  virtual int32_t ReadKeyboard(KeyEvent* out, int max, int* count) = 0;

  // Mouse: relative motion and buttons.
  virtual int32_t AcquireMouse(bool exclusive) = 0;
  virtual void UnacquireMouse() = 0;
  virtual int32_t ReadMouse(MouseStateRecord* state) = 0;

  // Joystick: the first game controller or joystick.
  virtual bool OpenJoystick() = 0;
  virtual void SetJoystickRange(int32_t minimum, int32_t maximum) = 0;
  virtual int32_t AcquireJoystick() = 0;
  virtual int32_t ReadJoystick(JoystickStateRecord* state) = 0;
  virtual void CloseJoystick() = 0;

  // The character the key with this DirectInput code types without
  // modifiers in the player's keyboard layout, as a Unicode code point;
  // 0 when the layout gives it none (or is unknown).
  virtual char32_t KeyCharacter(uint8_t code) = 0;
};

// The window message pump: handles every waiting window message.
class MessagePump {
 public:
  virtual ~MessagePump() = default;
  // True when the window was closed (the quit message arrived).
  virtual bool Pump() = 0;
};

}  // namespace platform
