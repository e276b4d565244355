// The character services the shell needs. The voices, AI and hero aim come
// with later parts of the characters subsystem; until then these keep only
// the record fields the game flow reads and writes.
#include "characters/perso_services.h"

#include "characters/action_table.h"
#include "characters/perso_moves.h"

#include <algorithm>

int HeroArmAimWords[2] = {0, 0};
float MouseLookSpeeds[3] = {0.0f, 0.0f, 0.0f};

// The feet are not placed apart yet: the floor point itself.
Vec3* PlaceCollisionProbes(Vec3* out, const Vec3& floorPoint, const Quaternion&) {
  *out = floorPoint;
  return out;
}

// The hero's aim chains are not bound to a skeleton yet.
void UpdateHeroAimChains() {}
void ApplyHeroArmAim() {}
void ApplyHeroAimRotations() {}
