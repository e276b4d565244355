// Opening the game's display in one call, and the clear-and-flip task.
#include "shell/directx/display_startup.h"

#include "shell/directx/directdraw_window.h"
#include "shell/directx/directx_lists.h"
#include "shell/scheduler.h"

std::string WindowTitle;
int FullScreenMode = 0;

namespace Zentrik {
namespace {

Task g_clearFlipTask;
// Read afresh at each tick, so a new colour applies from the next frame.
uint32_t g_clearColour = 0xFF000000u;

void ClearAndFlip(Task*) {
  CDirectDrawWindow& w = GameWindowObject();
  if (!w.opened) return;
  w.Clear(g_clearColour, false);
  w.Flip();
}

}  // namespace

CDirectDrawWindow& GameWindowObject() {
  static CDirectDrawWindow* window = new CDirectDrawWindow();
  return *window;
}

bool OpenGameDisplay(int width, int height, bool fullScreen, const std::string& adapterName, const char* title) {
  CDirectDrawWindow& window = GameWindowObject();
  if (!SelectD3DDevice(adapterName, "Direct3D HAL")) return false;
  PixelFormat zFormat = PixelFormatFromId(kFormatZ16);
  // Valid only after SelectD3DDevice, which refills this list for the chosen device. The first
  // format offered wins, and Z16 serves when none is listed.
  if (!ZBufferFormatList->empty()) zFormat = ZBufferFormatList->front();
  // 3 is kWindowFullScreen | kWindow3D, and 2 is kWindow3D alone.
  window.Open(width, height, PixelFormatFromId(kFormatR5G6B5), fullScreen ? 3u : 2u, zFormat, title);
  return true;
}

void StartClearAndFlipTask(unsigned argb) {
  g_clearColour = argb;
  g_clearFlipTask.period = 1.0 / 60.0;
  g_clearFlipTask.tickCallback.Bind(&ClearAndFlip);
  g_clearFlipTask.Start();
}

void StopClearAndFlipTask() { g_clearFlipTask.Stop(); }

// The task stops first so that no later tick clears or flips released surfaces. The display
// objects go next, while the host window still exists.
void CloseGameDisplay() {
  StopClearAndFlipTask();
  ReleaseDirectXObjects();
  GameWindowObject().Close();
}

}  // namespace Zentrik
