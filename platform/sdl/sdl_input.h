// Input on SDL2: keyboard events as DirectInput scan codes, relative mouse
// state, the first joystick; and the message pump of the SDL event queue.
#pragma once

#include "platform/input.h"

#include <SDL.h>

#include <deque>
#include <functional>

namespace platform::sdl {

// The DirectInput key code of an SDL scancode, 0 when it has none.
uint8_t DirectInputCodeOf(SDL_Scancode scancode);
// Queues an SDL key event for the key with this DirectInput code; false
// when no scancode has it or the queue refuses it.
bool PushDirectInputKey(uint8_t code, bool down);

class SdlInput final : public Input {
 public:
  std::vector<InputDeviceInfo> Devices() override;
  int32_t AcquireKeyboard() override;
  void UnacquireKeyboard() override;
  int32_t ReadKeyboard(KeyEvent* out, int max, int* count) override;
  int32_t AcquireMouse(bool exclusive) override;
  void UnacquireMouse() override;
  int32_t ReadMouse(MouseStateRecord* state) override;
  bool OpenJoystick() override;
  void SetJoystickRange(int32_t minimum, int32_t maximum) override;
  int32_t AcquireJoystick() override;
  int32_t ReadJoystick(JoystickStateRecord* state) override;
  void CloseJoystick() override;
  char32_t KeyCharacter(uint8_t code) override;
  // Keeps a key, wheel or mouse-button press event the message pump took
  // from the queue, so that an event arriving between a read and a pump is
  // not lost (a button pressed and let go of between two mouse reads still
  // reads as pressed).
  void Keep(const SDL_Event& e);

 private:
  void TakeKeyboardEvents();
  bool keyboardAcquired_ = false;
  bool mouseAcquired_ = false;
  bool overflow_ = false;
  std::deque<KeyEvent> keys_;
  int32_t wheel_ = 0;  // notches the pump kept, times 120
  bool pressed_[4] = {};  // buttons pressed since the last mouse read
  SDL_Joystick* joystick_ = nullptr;
  int32_t rangeMin_ = -32768, rangeMax_ = 32767;
};

class SdlMessagePump final : public MessagePump {
 public:
  explicit SdlMessagePump(SdlInput* input = nullptr) : input_(input) {}
  bool Pump() override;

 private:
  SdlInput* input_;  // given the key, wheel and button events the pump takes
};

// Window events other than close go here (set by the game window).
void SetWindowEventHandler(std::function<void(const SDL_Event&)> handler);

}  // namespace platform::sdl
