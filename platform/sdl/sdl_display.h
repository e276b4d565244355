// The display service of the sdl backend: drivers over SDL displays that
// draw with OpenGL into the one game window.
#pragma once

#include "platform/display_driver.h"

namespace platform::sdl {

DisplaySystem& TheDisplaySystem();

// The GUID of the backend's one device ("Direct3D HAL").
extern const uint8_t kHalDeviceGuid[16];

// Pictures put on the game window so far.
int PresentedFrames();

}  // namespace platform::sdl
