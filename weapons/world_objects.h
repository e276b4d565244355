// What the shell asks of weapons, projectiles and world objects: damage and
// healing, pickups, projectiles and the per-frame steps.
#pragma once

#include "math/frame.h"
#include "math/vec.h"

#include <cstdint>

class MeshObject;
struct ViewProjection;

constexpr int kPickupCount = 50;
constexpr int kProjectileCount = 100;

// A pickup record of 14 words (56 bytes); state word 0 is free, 3 taken.
// The scene drawing draws the pickups of the zones it walks, turned about
// the vertical by their spin angle.
struct PickupRecord {
  int32_t state = 0;
  int32_t item = 0;
  int32_t quantity = 0;
  float position[3] = {0.0f, 0.0f, 0.0f};
  int32_t words6to8[3] = {0, 0, 0};
  char zoneCode[4] = {'X', 'X', 0, 0};  // the zone it lies in
  float spinAngle = 0.0f;               // radians
  int32_t reserved[3] = {0, 0, 0};
};
static_assert(sizeof(PickupRecord) == 56);

// Projectile states (state 0: free).
constexpr int32_t kProjectileResting = 1;
constexpr int32_t kProjectileFlying = 2;
// The bullet kind that is never drawn.
constexpr int32_t kUndrawnBulletKind = 13;

// A shot in flight or resting where it hit; the scene drawing draws the
// first mesh of its bullet's model at its frame. The flight and the hits
// come with the weapons subsystem.
struct Projectile {
  int32_t state = 0;
  int32_t hitKind = 0;     // 1 stuck in a scene object, 2 in a character
  int32_t bulletKind = 0;  // row of the bullet definitions
  Frame frame;             // placement; its orientation is the flight direction
};

extern PickupRecord PickupTable[kPickupCount];
extern Projectile ProjectilePool[kProjectileCount];
// Where the last door-finding ray ended.
extern Vec3 DoorRayPoint;

// The displayed pickup (-1 none), the hero's reaction timer (s) and the
// moved-objects flag.
extern int DisplayedPickupIndex;
extern float HeroReactionTimer;
extern int BoxesDirty;
// The state of the removal of dead characters.
extern int DeadPersoRemovalState;

void SetDifficultyDamageScale(int difficulty);
// The first damage factor (1.0 at the easiest difficulty).
extern float DamageFactorFirst;
extern float DamageFactorSecond;

void HealCharacter(int row, int points);
void DamageCharacter(int row, int points);
// Life 1 and the dead flag; the dying action unless the character is in an
// impact, dying or falling action. Its effects and the hero's death come
// with the damage code.
void KillCharacter(int row);
// The 24 body-part lives from the character's life points.
void InitBodyPartLife(int row, int lifePoints);
// Releases the projectiles resting in an object (kind 1) or a character
// (kind 2); no projectile rests anywhere until the projectiles are built.
void ReleaseStuckProjectiles(int kind, int index);

// Places an item in a free pickup slot; the slot, -1 when none is free.
int SpawnPickup(int item, int quantity, const Vec3& position);
void ResetProjectilePool();
void ResetPickups();

// Per-frame steps.
void UpdateDeadPersos();
void SelectGroundAttackTargets();
void ComputeAllViewPoints();
void GereAllItems();
void GereMoveBullet();

// What the scene drawing asks of the weapons and world objects.
// Creates and aims the hero's laser sight while a laser weapon is held; no
// weapon has a laser sight yet.
void UpdateLaserSight();
// Draws the effects of one pass: the effect lists' draw for that pass code
// ("XX": the effects of no zone).
void DrawAllFXForPass(const char* passCode);
// The first node of the model that has a mesh, drawn at `frame` (flags
// 0x6700000); nothing for a model without a mesh.
void DrawObjectFirstMesh(ViewProjection& view, Frame* frame, MeshObject& model);
// Clears the colour and depth of the current viewport of the game window
// with that ARGB colour.
void ClearWindow(uint32_t argb);
