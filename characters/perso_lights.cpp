// Character light memories and the hero's light switch; see perso_lights.h.
#include "characters/perso_lights.h"

#include "characters/perso.h"

void FreePersoLightMaps() {
  for (Perso& p : PersoTable) p.lightMap.Clear();
}

// The hero's light effects (the projector, the light and the light cone on
// the "Light" node) come with the effect generators; until then there is
// nothing to switch.
void SwitchHeroLight(RazoveDraw*, int) {}
