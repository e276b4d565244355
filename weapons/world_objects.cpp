// The weapons and world-object services the shell needs. The projectiles,
// doors, pickups on the ground and definition files come with the weapons
// subsystem; until then these keep the records the game flow reads and
// writes, and the per-frame steps have nothing to move.
#include "weapons/world_objects.h"

#include "characters/perso.h"
#include "resources/level/obj_anims.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

PickupRecord PickupTable[kPickupCount];
Projectile ProjectilePool[kProjectileCount];
static_assert(std::size(PickupTable) == 50);
static_assert(std::size(ProjectilePool) == 100);
Vec3 DoorRayPoint{0.0f, 0.0f, 0.0f};
DefList* BulletDefList = nullptr;
DefList* MaterialDefList = nullptr;
WallDefListRecord* WallDefList = nullptr;
SniperControlSlotRecord* SniperControlSlot = nullptr;

int DisplayedPickupIndex = -1;
float HeroReactionTimer = 0.0f;
float HeroObjectUseTimer = 0.0f;
int BoxesDirty = 0;
int DeadPersoRemovalState = 0;
float DamageFactorFirst = 1.0f;
float DamageFactorSecond = 1.0f;

void DefListFreeAll(DefList* list) {
  DefListNode* n = list->head;
  while (n) {
    DefListNode* next = n->next;
    std::free(n->name);
    delete n;
    n = next;
  }
  list->head = nullptr;
  list->count = 0;
}

int FindDefNumberByName(const DefList* list, const char* name) {
  int i = 0;
  for (const DefListNode* n = list->head; n; n = n->next, ++i)
    if (n->name && std::strcmp(n->name, name) == 0) return i;
  return -1;
}

// The factors per difficulty come with the weapons subsystem; both stay 1.0.
void SetDifficultyDamageScale(int) {}

void HealCharacter(int row, int points) {
  if (row < 0 || row >= kPersoCount) return;
  Perso& p = PersoTable[row];
  p.life = std::min(100, p.life + points);
}

void DamageCharacter(int row, int points) {
  if (row < 0 || row >= kPersoCount) return;
  Perso& p = PersoTable[row];
  if (p.flags & kPersoFlagInvulnerable) return;
  p.life -= points;
  if (p.life <= 1) p.life = 1;
}

int SpawnPickup(int item, int quantity, const Vec3& position) {
  for (int i = 0; i < kPickupCount; ++i) {
    PickupRecord& r = PickupTable[i];
    if (r.state != 0) continue;
    r.state = 1;
    r.item = item;
    r.quantity = quantity;
    r.position[0] = position.x;
    r.position[1] = position.y;
    r.position[2] = position.z;
    return i;
  }
  return -1;
}

void ResetProjectilePool() {
  for (Projectile& p : ProjectilePool) p = Projectile();
}

void ResetPickups() {
  for (PickupRecord& r : PickupTable) r = PickupRecord();
}

// The player that runs the animations comes with the weapons subsystem.
void SetObjAnimation(int row, int animation, int mode) {
  if (row < 0 || row >= kObjAnimCount) return;
  int32_t* state = ObjAnimTable[row].animationState;
  state[0] = animation;
  state[1] = state[2] = 0;
  state[3] = mode;
}

void LoadMaterialDefs() {}
void LoadBulletDefs() {}
void LoadWallDefs() {}
void ClearFlaggedObjectNames() {}
void InitObjActions() {}

void UpdateDeadPersos() {}
void SelectGroundAttackTargets() {}
void ComputeAllViewPoints() {}
void GereAllItems() {}
void GereAllObjAction() {}
void GereAllObjAnims() {}
void GereMoveBullet() {}
