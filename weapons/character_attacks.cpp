// Least forms of the characters' attacks; see character_attacks.h.
#include "weapons/character_attacks.h"

void FirePersoAttack(int, int) {}
int ApplyCloseCombatHit(int) { return 0; }
void DamagePersosInRadius(int, const Vec3&, float, int, int) {}
