// The characters' per-frame steps that are not built yet: no character
// aims or turns its head, so each has nothing to do. The action and
// animation steps are in perso_anim_steps.cpp and anim_events.cpp, the
// perception in perso_perception.cpp, the AI modes in ai_modes.cpp and the
// trajectory players in traject_players.cpp.
#include "characters/perso_frame_steps.h"

void UpdateHeroMouseLook() {}
void UpdateHeroAim() {}
void GereHeadPerso() {}
