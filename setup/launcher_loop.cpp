// Event loop and tick pacing of the launcher window.
#include "setup/launcher_loop.h"

#include "platform/app_window.h"
#include "platform/platform.h"
#include "platform/process_launch.h"
#include "setup/launcher_dialog.h"
#include "setup/launcher_text_lines.h"

namespace {

// Passes window events to the dialog's handlers and paces the animation by one deadline that both
// loops share. A tick is OnTimer followed by OnPaint, so each step is shown at once. RunDialogLoop
// paints once and pumps until the dialog has ended, while WaitForGame keeps the same ticks going
// for as long as the process runs.
uint32_t g_nextTick = 0;

// Milliseconds to wait before the next tick is due (0: due now).
int MsUntilTick() {
  uint32_t now = LauncherMilliseconds();
  // The signed difference stays right when the unsigned millisecond counter wraps around.
  int32_t left = static_cast<int32_t>(g_nextTick - now);
  if (left > kLauncherTickMs || left < -100) {
    // First tick, or far behind (the machine was busy): start afresh.
    g_nextTick = now + kLauncherTickMs;
    return kLauncherTickMs;
  }
  return left > 0 ? left : 0;
}

void TickIfDue() {
  if (MsUntilTick() > 0) return;
  // The deadline moves by a fixed step instead of starting from now, so a tick that runs a little
  // late does not delay the ones after it. Delays of up to 100 ms are caught up tick by tick.
  g_nextTick += kLauncherTickMs;
  OnTimer();
  OnPaint();
}

}  // namespace

void RunDialogLoop() {
  if (!platform::Get().appWindow) return;
  OnPaint();
  while (!LauncherDialog.ended) PumpDialogOnce();
}

void PumpDialogOnce() {
  platform::AppWindow* window = platform::Get().appWindow;
  if (!window) return;
  {
    platform::AppWindowEvent e;
    if (window->WaitEvent(e, MsUntilTick())) {
      switch (e.type) {
        case platform::AppWindowEvent::Type::MouseMove: OnMouseMove(e.x, e.y, e.leftHeld); break;
        case platform::AppWindowEvent::Type::LeftDown: OnLButtonDown(e.x, e.y); break;
        case platform::AppWindowEvent::Type::LeftUp: OnLButtonUp(); break;
        case platform::AppWindowEvent::Type::Close: LauncherDialog.ended = true; break;
        case platform::AppWindowEvent::Type::Expose: OnPaint(); break;
      }
    }
    // The event just handled may have ended the dialog, and then no further tick runs.
    if (!LauncherDialog.ended) TickIfDue();
  }
}

void WaitForGame(platform::ProcessLauncher& launcher) {
  platform::AppWindow* window = platform::Get().appWindow;
  int exitCode = 0;
  while (launcher.Running(&exitCode)) {
    platform::AppWindowEvent e;
    if (window && window->WaitEvent(e, MsUntilTick())) {
      if (e.type == platform::AppWindowEvent::Type::Close) LauncherDialog.closeAfterGame = true;
      if (e.type == platform::AppWindowEvent::Type::Expose) OnPaint();
    }
    TickIfDue();
  }
}
