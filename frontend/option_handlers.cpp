// The option handlers: the lighting, slow-motion and mouse-invert options
// set their bits of GameOptionFlags and store 1 or 0 back into the setting.
#include "frontend/option_handlers.h"

#include "shell/config_file.h"

void SetLightingOption(MenuItem*, int value) {
  if (value != 0) {
    GameOptionFlags = (GameOptionFlags | kOptionLightingHigh) & ~kOptionLightingLow;
  } else {
    GameOptionFlags = (GameOptionFlags | kOptionLightingLow) & ~kOptionLightingHigh;
  }
  ConfigSettings.lighting = value != 0 ? 1 : 0;
}

void SetSlowMotionOption(MenuItem*, int value) {
  if (value != 0) {
    GameOptionFlags |= kOptionSlowMotion;
  } else {
    GameOptionFlags &= ~kOptionSlowMotion;
  }
  ConfigSettings.slowMotion = value != 0 ? 1 : 0;
}

void SetMouseInvert(MenuItem*, int value) {
  if (value != 0) {
    GameOptionFlags |= kOptionMouseInvert;
  } else {
    GameOptionFlags &= ~kOptionMouseInvert;
  }
  ConfigSettings.mouseInv = value != 0 ? 1 : 0;
}

// The menu items these show come with the front end; the settings already
// hold the values.
void SetParentalLevel(MenuItem*, int) {}
void SetLaserDrawing(MenuItem*, int) {}
void SetPointerDrawing(MenuItem*, int) {}
