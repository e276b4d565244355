// Small screen services of the game: clearing and presenting the screen,
// clearing the depth of one rectangle, numbered screenshots ("F%07d.TGA" in
// the game directory) and the 128 x 128 picture of the screen taken when
// the game leaves for the menus.
#pragma once

#include "shell/directx/directdraw_surface.h"
#include "shell/screen_rect.h"

#include <string>

// The number of the next screenshot file.
extern int ScreenshotNumber;
// The picture of the screen the game showed when it left for the menus.
extern Zentrik::CDirectDrawSurface& ThumbnailSurface;
// The side of ThumbnailSurface.
constexpr uint32_t kThumbnailSize = 128;

// Clears the game window's colour and depth to opaque black.
void ClearScreen();
// Presents the back buffer.
void FlipScreen();
// Clears only the depth (to 1.0) inside the rectangle, its right column and
// bottom row included.
void ClearZBufferRect(const ScreenRect& rect);

// The name of screenshot file `number` ("F%07d.TGA").
std::string ScreenshotFileName(int number);
// The first number whose screenshot file is missing or empty (start-up).
void FindFreeScreenshotNumber();
// Writes the back buffer to the next screenshot file, then shows the file
// name on this frame's screen (not in the file). The game clock stands
// still meanwhile; a clock already paused stays paused. A file that cannot
// be written is skipped (the number still advances).
void TakeScreenshot();
// Makes ThumbnailSurface from the back buffer, scaled down.
void SaveThumbnail();
// Releases ThumbnailSurface (exit); nothing when none was made.
void ReleaseSaveThumbnail();
