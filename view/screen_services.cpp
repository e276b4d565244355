// The screen services; see screen_services.h.
#include "view/screen_services.h"

#include "image/drawing.h"
#include "image/texture/texture_formats.h"
#include "image/tga.h"
#include "platform/atomic_file.h"
#include "platform/device3d.h"
#include "resources/archive_manager.h"
#include "resources/data_file.h"
#include "shell/clock.h"
#include "shell/debug_stream.h"
#include "shell/directx/directdraw_window.h"
#include "shell/directx/directx_lists.h"
#include "shell/screen_size.h"

#include <cstdio>
#include <sstream>

// Clears, presents and captures the game's back buffer. The screenshot and the thumbnail both read
// Zentrik::BackBufferImage between Lock and Unlock, with the lock bits set first and cleared
// before unlocking, and both skip the capture when that image has no surface. ScreenshotNumber
// links two steps: FindFreeScreenshotNumber sets it, then TakeScreenshot uses and advances it.
int ScreenshotNumber = 0;
// Never destroyed: its surface must not outlive the display at exit.
Zentrik::CDirectDrawSurface& ThumbnailSurface = *new Zentrik::CDirectDrawSurface();

namespace {

constexpr uint32_t kOpaqueBlack = 0xFF000000u;
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;
constexpr const char* kScreenshotName = "F%07d.TGA";
// Seven digits: the numbers a file name can hold.
constexpr int kScreenshotNumberLimit = 10000000;
// Where the file name shows on the captured frame.
constexpr PixelPoint kNameOrigin{8, 16};

bool WindowOpen() { return Zentrik::GameWindow && Zentrik::GameWindow->opened; }

}  // namespace

std::string ScreenshotFileName(int number) {
  char name[32];
  std::snprintf(name, sizeof name, kScreenshotName, number);
  return name;
}

void ClearScreen() { Zentrik::CDirectDrawWindow::Clear(kOpaqueBlack, false); }

void FlipScreen() {
  if (WindowOpen()) Zentrik::GameWindow->Flip();
}

void ClearZBufferRect(const ScreenRect& rect) {
  if (!Zentrik::D3DViewportObject) return;
  // The device's rectangle excludes its right column and bottom row; the
  // screen rectangle includes them.
  const platform::Rect clear{rect.left, rect.top, rect.right + 1, rect.bottom + 1};
  // A rectangle from left 0 to right 639 is passed as 0 to 640, which covers 640 columns. Only the
  // depth flag is given, so the colour argument 0 has no effect.
  Zentrik::D3DViewportObject->Clear(&clear, 1, platform::D3DCLEAR_ZBUFFER, 0, 1.0f);
}

void FindFreeScreenshotNumber() {
  ScreenshotNumber = 0;
  TheArchiveManager().SelectArchive("");
  // A size of 0 counts as free, and the search stops at the first gap: with files 0, 1 and 3
  // filled, the number becomes 2.
  while (ScreenshotNumber < kScreenshotNumberLimit && GetDataFileSize(ScreenshotFileName(ScreenshotNumber)) != 0)
    ++ScreenshotNumber;
}

void TakeScreenshot() {
  // Must be read before PauseGameTime, because afterwards a clock paused here could not be told
  // from one that was paused already.
  const bool clockWasRunning = GameTime.frozen == 0.0;
  PauseGameTime();
  const std::string name = ScreenshotFileName(ScreenshotNumber);
  Zentrik::CDirectDrawSurface& screen = Zentrik::BackBufferImage;
  if (screen.surface()) {
    screen.flags |= kImageLockRead | kImageLockWrite;
    screen.Lock(0);
    std::ostringstream file;
    std::string error;
    // The picture is encoded in memory first. If that fails, the file write is not attempted and
    // the error text stays empty, so the message ends without a colon.
    if (!WriteTga(file, screen) || !platform::WriteFileAtomically(name, file.str(), &error))
      DebugStream << name << ": screenshot not written" << (error.empty() ? "" : ": ") << error << "\n";
    // Drawn after WriteTga has taken the pixels but still under the lock, which is why the lock
    // asks for writing as well as reading.
    DrawImageText(screen, kNameOrigin, name.c_str(), kOpaqueWhite);
    screen.ClearLockBits();
    screen.Unlock();
  }
  ++ScreenshotNumber;
  if (clockWasRunning) ResumeGameTime();
}

void SaveThumbnail() {
  Zentrik::CDirectDrawSurface& screen = Zentrik::BackBufferImage;
  if (!screen.surface()) return;
  ThumbnailSurface.Initialize(kThumbnailSize, kThumbnailSize, OpaqueTextureFormat, Zentrik::kSurfaceSystemMemory);
  Zentrik::CDirectDrawSurface whole;
  whole.Initialize(static_cast<uint32_t>(ScreenWidth), static_cast<uint32_t>(ScreenHeight), OpaqueTextureFormat,
                   Zentrik::kSurfaceSystemMemory);
  // The software copy converts the screen's format; the device's blit then
  // scales the whole picture down.
  screen.flags |= kImageLockRead;
  screen.Lock(0);
  whole.flags |= kImageLockWrite;
  whole.Lock(0);
  Zentrik::Blit(whole, screen, 0);
  whole.ClearLockBits();
  whole.Unlock();
  screen.ClearLockBits();
  screen.Unlock();
  // Both locks are released before this blit, which shrinks the full-size copy to the thumbnail's
  // 128 x 128.
  Zentrik::Blit(ThumbnailSurface, whole, 0);
  whole.Uninitialize();
}

void ReleaseSaveThumbnail() {
  if (ThumbnailSurface.surface()) ThumbnailSurface.Uninitialize();
}
