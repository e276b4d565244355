// The characters' per-frame steps that are not built yet: no character
// perceives, follows AI modes, aims or turns its head, so each has nothing
// to do. The action and animation steps are in perso_anim_steps.cpp and
// anim_events.cpp; the trajectory players are stepped here.
#include "characters/perso_frame_steps.h"

#include "characters/perso.h"
#include "characters/traject_players.h"
#include "view/slow_motion_camera.h"

void UpdateHeroMouseLook() {}
void UpdateAllPerception() {}
void ManageMode() {}
void UpdateHeroAim() {}
void GereHeadPerso() {}
// The slow-motion camera steps its own player.
void GereAllTraject() {
  for (int slot = 0; slot < kTrajectoryPlayerCount; ++slot)
    if (TrajectoryPlayers[slot].active && slot != SlowMotionCamera.playerSlot) GereTraject(slot);
}
