// A display opened in one call for the tests of the layers below the game's
// own display set-up (which lives with the views and chooses its formats):
// select the adapter's "Direct3D HAL", open the game window with a 16-bit
// back buffer and a z-buffer, and (optionally) a task that clears and
// presents every frame.
#pragma once

#include <string>

// The game window's title (set by start-up) and whether it opens full
// screen (1).
extern std::string WindowTitle;
extern int FullScreenMode;

namespace Zentrik {

class CDirectDrawWindow;

// The program's one game window (created on first use, never destroyed
// before exit).
CDirectDrawWindow& GameWindowObject();

// Selects the adapter and its device and opens the window (options 3 for
// full screen, 2 for windowed). Returns false (nothing opened) when the
// adapter or the device is not found; throws on a display failure.
bool OpenGameDisplay(int width, int height, bool fullScreen, const std::string& adapterName = "display",
                     const char* title = "KVX");

// Starts a task (period 1/60 s) that clears the viewport to `argb` and
// flips; StopClearAndFlipTask ends it.
void StartClearAndFlipTask(unsigned argb = 0xFF000000u);
void StopClearAndFlipTask();

// Releases every display object and closes the window (game shutdown).
void CloseGameDisplay();

}  // namespace Zentrik
