// The option handlers of the options menu, also applied at start-up from
// the settings. Each takes a menu item (none at start-up) and a value.
#pragma once

struct MenuItem;

void SetLightingOption(MenuItem* item, int value);
void SetSlowMotionOption(MenuItem* item, int value);
void SetMouseInvert(MenuItem* item, int value);
void SetParentalLevel(MenuItem* item, int value);
void SetLaserDrawing(MenuItem* item, int value);
void SetPointerDrawing(MenuItem* item, int value);
