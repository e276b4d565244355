// The weapons and world-object services the shell needs. The projectiles,
// pickups on the ground and definition files come with the weapons
// subsystem; until then these keep the records the game flow reads and
// writes, and their per-frame steps have nothing to move.
#include "weapons/world_objects.h"

#include "characters/perso.h"
#include "characters/perso_services.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

PickupRecord PickupTable[kPickupCount];
Projectile ProjectilePool[kProjectileCount];
static_assert(std::size(PickupTable) == 50);
static_assert(std::size(ProjectilePool) == 100);
Vec3 DoorRayPoint{0.0f, 0.0f, 0.0f};

int DisplayedPickupIndex = -1;
float HeroReactionTimer = 0.0f;
int BoxesDirty = 0;
int DeadPersoRemovalState = 0;
float DamageFactorFirst = 1.0f;
float DamageFactorSecond = 1.0f;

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

namespace {
// Actions in which a killed character is already falling or reeling.
bool InImpactOrDeath(int action) {
  return (action >= 7 && action <= 9) || (action >= 21 && action <= 31) || action == 37;
}
constexpr int kActionDeading = 8;
}  // namespace

void KillCharacter(int row) {
  if (row < 0 || row >= kPersoCount) return;
  Perso& p = PersoTable[row];
  p.life = 1;
  if (!InImpactOrDeath(p.stateCode)) StartPersoAction(row, kActionDeading, 1.0f);
  p.flags |= kPersoFlagDead;
}

void InitBodyPartLife(int row, int lifePoints) {
  if (row < 0 || row >= kPersoCount) return;
  int32_t* part = PersoTable[row].bodyPartLife;
  std::fill(part, part + kBodyPartLifeCount, 0);
  const int32_t l = lifePoints;
  part[0] = l / 5 + 1;
  for (int i : {1, 4}) part[i] = l / 50 + 1;
  for (int i : {2, 5, 9, 10, 11, 18}) part[i] = l / 25 + 1;
  for (int i : {3, 6, 19}) part[i] = l / 10 + 1;
  for (int i : {7, 8}) part[i] = l / 7 + 1;
}

void ReleaseStuckProjectiles(int, int) {}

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


void UpdateDeadPersos() {}
void SelectGroundAttackTargets() {}
void ComputeAllViewPoints() {}
void GereAllItems() {}
void GereMoveBullet() {}
