// The ways other than the hero's weapons of hurting a character: the shot
// of a computer-controlled character's ranged attack, the close-combat
// blow, the area hit of an explosion-like attack and the hit of an action
// ray; and the choice of lying enemies to finish off.
#pragma once

struct Vec3;

// The character's attack `attack` fires its bullet from the attack node at
// its target, and counts down its magazine and its AI events.
void FirePersoAttack(int row, int attack);
// The blow of the current attack against the target; 1 when it landed.
int ApplyCloseCombatHit(int row);
// Every 1/3 s: each close-combat character standing over a lying enemy in
// reach of a finishing attack gets it as finishing target.
void SelectGroundAttackTargets();
// Every other character whose torso is within 5 x radius takes an area hit.
void DamagePersosInRadius(int row, const Vec3& centre, float radius, int damage, int altReaction);
// One character's share of an area hit: a random body part within radius
// of the centre.
void AreaHitPerso(int row, const Vec3& centre, float radius, int damage, int altReaction);
// An action ray's hit: the character turns to the point, reacts and loses
// the damage. False for a character that ignores hits.
bool ApplyRayHitToPerso(int row, const Vec3& point, float damage, const Vec3& direction, int bulletType,
                        int reaction);
