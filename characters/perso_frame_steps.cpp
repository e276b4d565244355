// The characters' per-frame steps. No character animates, perceives or
// follows a trajectory until the characters subsystem is built, so each
// step has nothing to do yet.
#include "characters/perso_frame_steps.h"

void UpdateHeroMouseLook() {}
void UpdateAllPerception() {}
void ManageMode() {}
void GereAnimActionAllPersos() {}
void GereANimPerso() {}
void UpdateHeroAim() {}
void GereHeadPerso() {}
void GereOrientedAnimActionAllPersos() {}
void GereAnimInfo() {}
void IncAnimPerso() {}
void GereAllTraject() {}
