// The life model of the characters: every way of hurting a character ends
// here (through its hit flags, its reaction and its life), and so do
// healing, death, the removal of dead bodies and the hero's game over.
#pragma once

#include <cstdint>

struct Perso;
struct Vec3;

// The hero's shots and blows are ignored with this flag; a character with it
// never loses life.
constexpr uint32_t kPersoFlagIgnoreHits = 0x4000;

// A hit on the face of LastHit: reaction, impact, hit flag and life.
// `projectile` is the pool index of the shot, -1 for none. False only when
// the hit is ignored (the hero with flag 0x4000).
bool DamagePerso(int row, int damage, int altReaction, int projectile);
// The same, under the name the close-combat blow uses.
bool HitPerso(int row, int damage, int altReaction, int projectile);
// Lowers the life: 1 when the character was killed by it or was dead
// already.
int DamageCharacter(int row, int points);
// Only a living character; life capped at 100.
void HealCharacter(int row, int points);
void KillCharacter(int row);
// Stops its trajectories, starts the fall of a character in the air, then
// kills it.
void FinishCharacter(int row);
// Per frame after the flip: removes invalid, removed and expired bodies and
// runs the hero's game over.
void UpdateDeadPersos();
// The 24 body-part lives from the character's life points.
void InitBodyPartLife(int row, int lifePoints);
// The faces of that hit-flag type leave the body (not drawn, not hit).
void RemoveBodyPartFaces(int row, int flagType);
// With the types that hang on it (a leg takes its foot).
void RemoveBodyPart(int row, int flagType);
// Kind 50 a blow, 51 a stake; any other kind plays nothing.
void PlayBodyImpactSound(int kind, const Vec3& position);
// The direction the next impact effect faces (an explosion's); read once.
void SetExplosionDirection(const Vec3& from, const Vec3& to);
// The close-combat gauge: loses 2 x damage / (maxMorale / 10), not below 0.
void LowerMorale(Perso& victim, int doubledDamage);
// The hero's shot on the object of LastHit: false when it destroyed it (no
// impact effect then).
bool DamageSceneObject(int points);
// 1 once the hero's game-over sound has played in this program run.
extern int GameOverSoundPlayed;
// Set by the hero's death.
extern int HeroDeadFlag;
