// Presenting frames to the game window, once it is open.
#include "shell/game/game_window.h"

#include "shell/directx/directdraw_window.h"

// Wraps the game window so that each call does nothing, or answers false, until the window exists
// and is opened; the counter rises only with a real flip.
uint32_t PresentedFrameCount = 0;

void FlipGameWindow() {
  if (Zentrik::GameWindow && Zentrik::GameWindow->opened) {
    Zentrik::GameWindow->Flip();
    ++PresentedFrameCount;
  }
}

void ClearGameWindow(uint32_t argb) {
  if (Zentrik::GameWindow && Zentrik::GameWindow->opened) Zentrik::GameWindow->Clear(argb, false);
}

bool GameWindowMinimised() {
  return Zentrik::GameWindow && Zentrik::GameWindow->opened && Zentrik::GameWindow->minimized;
}
