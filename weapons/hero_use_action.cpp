// The hero's use request: raised for half a second, during which the doors
// and action objects in front of the hero may take it. The search for those
// objects comes with the object actions.
#include "weapons/hero_use_action.h"

#include "characters/action_table.h"
#include "characters/perso.h"
#include "weapons/world_objects.h"

int HeroUseFlag = 0;

void HeroUseObjAction() {
  if (!HeroPerso) return;
  if (HeroPerso->stateCode == A_DEGAINE || HeroPerso->stateCode == A_RENGAINE) return;
  HeroUseFlag = 1;
  HeroObjectUseTimer = 0.5f;
}
