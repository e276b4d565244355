/*
 * Fills the table of hooks in Zentrik::WindowInput, through which the window reaches the input
 * layer. Six of the hooks lead to the small adapters here, and frameEnded points straight at
 * EndInputFrame. The clamp rectangle and the ready flag are plain shared globals that their hooks
 * overwrite.
 */
#include "shell/input/window_input.h"

#include "platform/input.h"
#include "platform/platform.h"
#include "shell/directx/directdraw_window.h"
#include "shell/input/input_devices.h"
#include "shell/input/input_dispatch.h"

namespace {

void Tick(Task* task) { DXDispatch(task); }

void CreateDevices(uint32_t options) {
  CreateKeyboardDevice(options);
  CreateMouseDevice(options);
}

void Acquire() {
  platform::Input* input = platform::Get().input;
  // A device that does not exist is skipped, so the keyboard can be acquired without the mouse and
  // the other way round.
  if (Zentrik::KeyboardDevice.exists()) input->AcquireKeyboard();
  if (Zentrik::MouseDevice.exists()) input->AcquireMouse(true);
}

void Unacquire() {
  platform::Input* input = platform::Get().input;
  if (Zentrik::KeyboardDevice.exists()) input->UnacquireKeyboard();
  if (Zentrik::MouseDevice.exists()) input->UnacquireMouse();
}

void SetMouseClamp(const ScreenRect& rect) { MouseClamp = rect; }
void SetInputReady(bool ready) { InputWindowReady = ready; }

}  // namespace

void BindWindowInput() {
  Zentrik::WindowInput.tick = &Tick;
  Zentrik::WindowInput.createDevices = &CreateDevices;
  Zentrik::WindowInput.acquire = &Acquire;
  Zentrik::WindowInput.unacquire = &Unacquire;
  Zentrik::WindowInput.setMouseClamp = &SetMouseClamp;
  Zentrik::WindowInput.setInputReady = &SetInputReady;
  Zentrik::WindowInput.frameEnded = &EndInputFrame;
}
