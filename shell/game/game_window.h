// The game window as the frame loops present to it.
#pragma once

#include <cstdint>

constexpr uint32_t OpaqueBlack = 0xFF000000u;

// Presents the back buffer.
void FlipGameWindow();
// The frames presented since start-up (shutdown reports it).
extern uint32_t PresentedFrameCount;
// Clears the window to a colour (0xAARRGGBB).
void ClearGameWindow(uint32_t argb);
// True while the open game window is minimised.
bool GameWindowMinimised();
