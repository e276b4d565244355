// The attacks of computer-controlled characters that hurt others: the shot
// of a ranged attack, the close-combat blow and the area hit. Projectiles
// and the damage model are not built yet; these are their least forms.
#pragma once

struct Vec3;

// The character's attack `attack` fires a projectile; no projectile flies
// yet, so nothing happens.
void FirePersoAttack(int row, int attack);
// The blow of the current attack against the target; 1 when it landed. No
// blow lands yet: 0.
int ApplyCloseCombatHit(int row);
// Every other character near the centre takes an area hit; nothing is hit
// yet.
void DamagePersosInRadius(int row, const Vec3& centre, float radius, int damage, int altReaction);
