// The screen size; 0 x 0 until the display is set up.
#include "shell/screen_size.h"

int ScreenWidth = 0;
int ScreenHeight = 0;
