// Character light maps and the hero's light switch; see perso_lights.h.
#include "characters/perso_lights.h"

#include "characters/perso.h"

void FreePersoLightMaps() {
  for (Perso& p : PersoTable) p.lightMap.clear();
}

// The hero's draw style and its light effects come with the character
// drawing; until then there is nothing to switch.
void SwitchHeroLight(PersoDrawStyle*, int) {}
