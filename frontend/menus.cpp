// The globals the game flow shares with the menus; see menus.h.
#include "frontend/menus.h"

ClockRecord MenuClock;
MenuContinuations GameFlowForMenus;
