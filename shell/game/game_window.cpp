// Presenting frames to the game window, once it is open.
#include "shell/game/game_window.h"

#include "shell/directx/directdraw_window.h"

void FlipGameWindow() {
  if (Zentrik::GameWindow && Zentrik::GameWindow->opened) Zentrik::GameWindow->Flip();
}

void ClearGameWindow(uint32_t argb) {
  if (Zentrik::GameWindow && Zentrik::GameWindow->opened) Zentrik::GameWindow->Clear(argb, false);
}
