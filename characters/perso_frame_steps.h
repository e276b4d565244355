// The characters' per-frame steps, called by the game frame task in its
// fixed order. Each reads LapTime and takes no argument.
#pragma once

void UpdateHeroMouseLook();
void UpdateAllPerception();
void ManageMode();
void GereAnimActionAllPersos();
void GereANimPerso();
void UpdateHeroAim();
void GereHeadPerso();
void GereOrientedAnimActionAllPersos();
void CheckSpeakingPerso();
void GereAnimInfo();
void IncAnimPerso();
void GereAllTraject();
