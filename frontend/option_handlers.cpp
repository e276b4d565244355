// The option handlers: the lighting, slow-motion and mouse-invert options
// set their bits of GameOptionFlags and store 1 or 0 back into the setting;
// the parental-lock level is applied from the stored setting.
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

// Index 0 and 1 lower the parental-lock level to 1 and 2; any other is 3.
void SetParentalLevel(MenuItem*, int value) { ParentalLevel = value == 0 ? 1 : value == 1 ? 2 : 3; }

// The menu items these show come with the front end; the settings already
// hold the values.
void SetLaserDrawing(MenuItem*, int) {}
void SetPointerDrawing(MenuItem*, int) {}
