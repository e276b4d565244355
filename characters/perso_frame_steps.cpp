// The characters' per-frame steps that are not built yet: no character
// perceives, follows AI modes, aims, turns its head or follows a trajectory,
// so each has nothing to do. The action and animation steps are in
// perso_anim_steps.cpp and anim_events.cpp.
#include "characters/perso_frame_steps.h"

void UpdateHeroMouseLook() {}
void UpdateAllPerception() {}
void ManageMode() {}
void UpdateHeroAim() {}
void GereHeadPerso() {}
void GereAllTraject() {}
