// The weapons and world-object services the shell needs that have no file
// of their own yet. The doors and object animations come with the world
// objects; until then these keep the records the game flow reads and
// writes, and their per-frame steps have nothing to move.
#include "weapons/world_objects.h"

#include "characters/perso.h"
#include "characters/perso_services.h"
#include "resources/level/obj_anims.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

Vec3 DoorRayPoint{0.0f, 0.0f, 0.0f};
SniperControlSlotRecord* SniperControlSlot = nullptr;

int DisplayedPickupIndex = -1;
float HeroReactionTimer = 0.0f;
float HeroObjectUseTimer = 0.0f;
int BoxesDirty = 0;
int DeadPersoRemovalState = 0;
float DamageFactorFirst = 1.0f;
float DamageFactorSecond = 1.0f;

// The player that runs the animations comes with the weapons subsystem.
void SetObjAnimation(int row, int animation, int mode) {
  if (row < 0 || row >= kObjAnimCount) return;
  int32_t* state = ObjAnimTable[row].animationState;
  state[0] = animation;
  state[1] = state[2] = 0;
  state[3] = mode;
}

void ClearFlaggedObjectNames() {}
void InitObjActions() {}
void ResetAllObjActions() {}

void GereAllObjAction() {}
void GereAllObjAnims() {}
