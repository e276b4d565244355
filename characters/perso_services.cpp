// The character services the shell needs. The weapon and voices come
// with later parts of the characters subsystem; until then these keep only
// the record fields the game flow reads and writes.
#include "characters/perso_services.h"

#include "characters/action_table.h"
#include "characters/perso_moves.h"

#include <algorithm>

float MouseLookSpeeds[3] = {0.0f, 0.0f, 0.0f};

// No weapon model is attached to a skeleton yet.
void AttachWeaponToNode(int, const char*) {}

void HolsterWeapon() {
  if (HeroPerso) HeroPerso->currentWeapon = -1;
}

// No voices are loaded yet.
void SayRandomHeroLine(int, int) {}
