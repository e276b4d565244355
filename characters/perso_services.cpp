// The character services the shell needs that have no file of their own:
// the mouse-look speeds shared by the hero's look and the play-state reset.
#include "characters/perso_services.h"

float MouseLookSpeeds[3] = {0.0f, 0.0f, 0.0f};
