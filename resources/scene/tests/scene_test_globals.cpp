// The game's global text manager lives with the game-state tables, which
// these tests do not link; the slot texture release and restore call it.
#include "hud/text_manager.h"

TextManager TextManagerInstance;
