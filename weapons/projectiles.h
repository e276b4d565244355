// Every shot of the game is a projectile from one fixed pool: the hero's
// weapons, the sniper scope and the other characters' attacks all spawn
// one from a bullet definition row, and the frame step moves each one
// (straight, ballistic or homing), tests it against the characters and the
// level and resolves what it hits.
#pragma once

#include "math/frame.h"
#include "weapons/motion_record.h"

#include <cstdint>

constexpr int kProjectileCount = 100;

// Projectile states (state 0: free).
constexpr int32_t kProjectileResting = 1;
constexpr int32_t kProjectileFlying = 2;
// What a projectile is stuck in (stuckKind).
constexpr int32_t kStuckInPerso = 2;
constexpr int32_t kStuckInObject = 3;
// The bullet row that is never drawn.
constexpr int32_t kUndrawnBulletKind = 13;
// Seconds a projectile lives whatever happens to it.
constexpr float kProjectileLifeTime = 10.0f;

struct Projectile {
  int32_t armourPiercing = 0;
  int32_t ignoreRow = -1;  // the character the segment test skips
  int32_t ownerRow = -1;
  int32_t state = 0;  // 0 free, 1 resting (stuck), 2 flying
  int32_t stuckKind = 0;
  int32_t stuckIndex = -1;
  Vec3 previousPosition{0.0f, 0.0f, 0.0f};
  Vec3 position{0.0f, 0.0f, 0.0f};
  Vec3 startPosition{0.0f, 0.0f, 0.0f};  // fired or last rebounded there
  int32_t hitValue = 0;
  int32_t bulletKind = 0;  // row of BulletDefTable
  float speed = 0.0f;
  float maxDistance = 0.0f;
  int32_t reboundsLeft = 0;
  float lifetime = 0.0f;  // delay between sticking and the hit taking effect
  int32_t guided = 0;
  int32_t targetRow = -1;
  Vec3 targetPosition{0.0f, 0.0f, 0.0f};
  int32_t physics = 0;  // 1 ballistic
  MotionRecord motion;
  // The collision the hit is resolved from (kept while it rests).
  int32_t hitKind = 0;  // 1 scene object, 2 character
  Vec3 hitPoint{0.0f, 0.0f, 0.0f};
  int32_t hitIndex = 0;
  int32_t hitFace = 0;
  float hitDistance = 0.0f;
  char hitName[32] = {};
  int32_t hitNode = 0;
  char hitNodeName[64] = {};
  float lifeTimer = 0.0f;
  // Its orientation is the direction of flight; the scene drawing draws the
  // bullet's model here.
  Frame frame;
};

extern Projectile ProjectilePool[kProjectileCount];
// Set by the damage when a projectile goes through the body part it hit.
extern int PassThroughBody;

// Every record free, not guided (the game start).
void ResetProjectilePool();
// The entry of every shooter: the hero side's hit value comes from the
// bullet scaled by the difficulty. The pool index, -1 when the pool is full
// (the shot is dropped).
int FireProjectile(int row, int bulletIndex, Frame* origin, int hitValue);
int SpawnProjectile(int row, int bulletIndex, int hitValue, Frame* origin);
// Homing from the next frame on.
void SetProjectileGuided(int index);
void ReleaseProjectile(int index);
// Releases the resting projectiles stuck in a scene object (kind 1) or a
// character (kind 2) of that index.
void ReleaseStuckProjectiles(int kind, int index);
// Releases every projectile stuck in a scene object (the level unload).
void ReleaseRestingProjectiles();
void ReleaseAllProjectiles();
// The per-frame step of every projectile in use.
void GereMoveBullet();

// The steps of a hit, for the frame step and the tests: the projectile
// takes the collision of LastHit and sticks or resolves it; resolving hurts
// the character or hits the wall.
void ProjectileCollide(int index);
void ResolveProjectileHit(int index);
// The damage a body hit deals after the bullet's distance fall-off.
float ProjectileFalloffDamage(int hitValue, float fallOffDistance, float travelled);
