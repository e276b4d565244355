// Character light memories and the hero's light switch; see perso_lights.h.
#include "characters/perso_lights.h"

#include "characters/perso.h"

void FreePersoLightMaps() {
  for (Perso& p : PersoTable) p.lightMap.Clear();
}

// The hero's draw style and its light effects come with the character
// drawing; until then there is nothing to switch.
void SwitchHeroLight(RazoveDraw*, int) {}
