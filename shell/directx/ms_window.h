// The program's one host window: created on the first Open, reused by every
// later Open (which replaces only its name and mode flags), and the window
// task that pumps its messages.
#pragma once

#include "image/pixel_format.h"
#include "platform/window.h"
#include "shell/directx/window_messages.h"
#include "shell/scheduler.h"

#include <cstdint>

namespace Zentrik {

// Mode flags of Open.
constexpr uint32_t kWindowFullScreen = 0x1;
constexpr uint32_t kWindow3D = 0x2;
constexpr uint32_t kWindowSharedMouse = 0x4;
constexpr uint32_t kWindowBlitPresent = 0x20;

class CMSWindowBase {
 public:
  CMSWindowBase() = default;
  virtual ~CMSWindowBase();
  CMSWindowBase(const CMSWindowBase&) = delete;
  CMSWindowBase& operator=(const CMSWindowBase&) = delete;

  // Creates or reuses the window. Throws CException on failure.
  void Open(int width, int height, const PixelFormat& format, uint32_t options,
            WindowProcedure procedure, void (*tick)(Task*), const char* name);
  // Destroys the window; 1 when there was one, else 0.
  int Close();
  // Hands one message to the window procedure (the event pump does this).
  intptr_t Dispatch(uint32_t message, uintptr_t first, intptr_t second);
  // Re-reads the client rectangle (screen coordinates).
  void UpdateClientRect();

  const char* name = "";
  uint8_t opened = 0;
  uint8_t minimized = 0;
  uint8_t active = 1;
  uint32_t modeFlags = 0;
  platform::Window* handle = nullptr;
  platform::WindowRect clientRect;
  // The two pointers of extra window data: the base and the DirectDraw window.
  CMSWindowBase* extraBase = nullptr;
  class CDirectDrawWindow* extraDirectDraw = nullptr;

 private:
  WindowProcedure procedure_ = nullptr;
};

// The task that pumps window messages and reads input every pass.
extern Task WindowTask;

// The window task's tick when the input layer binds none: pumps the
// messages and ends the program when the window was closed.
void PumpWindowMessages(Task* task);

}  // namespace Zentrik
