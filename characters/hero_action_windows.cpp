// Least forms of the hero's action windows; see hero_action_windows.h.
#include "characters/hero_action_windows.h"

void GereHeroActionWindows() {}
void GereHeroOrientedAction() {}
