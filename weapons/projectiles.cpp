// The projectile pool: spawning, the per-frame flight and the releases.
// What a hit does is in projectile_hits.cpp.
#include "weapons/projectiles.h"

#include "characters/ai_modes.h"
#include "characters/perso.h"
#include "characters/perso_record.h"
#include "fx/effect_sequences.h"
#include "fx/fx_managers.h"
#include "math/collision/last_hit.h"
#include "math/collision/perso_segment_queries.h"
#include "math/collision/world_segment_queries.h"
#include "media/game/sound_manager.h"
#include "platform/random.h"
#include "resources/level/bullet_defs.h"
#include "shell/frame_state.h"
#include "weapons/attack_damage.h"
#include "weapons/projectile_steps.h"
#include "weapons/shot_math.h"

#include <cstring>
#include <iterator>

// Runs shots out of a fixed array of records in which state 0 marks a free one. SpawnProjectile
// fills the first free record from a bullet definition, and GereMoveBullet then ages and moves the
// used records once per call. Its segment tests leave their collision in the global LastHit, which
// ProjectileCollide copies into the record before it resolves the hit or lets the projectile rest.
// LastHit and PassThroughBody are shared by all projectiles, so a second segment test must not run
// before the first result is used or saved.
Projectile ProjectilePool[kProjectileCount];
static_assert(std::size(ProjectilePool) == 100);
int PassThroughBody = 0;

namespace {

// Projectiles are sound sources of this kind, numbered by pool index.
constexpr int kProjectileSoundKind = 6;
constexpr float kSoundCone = 360.0f;
constexpr float kReleasedEffectFade = 0.1f;  // seconds
constexpr float kRandMaxF = float(platform::kRandMax);

bool ValidIndex(int i) { return i >= 0 && i < kProjectileCount; }

}  // namespace

// The index must already be valid, as it is not checked here. It picks the position and also keys
// the sound source, and empty names are skipped.
void PlayProjectileSounds(int index, const std::string (&names)[2]) {
  const platform::DistanceMapping mapping{2.0f, 2000.0f, 1.0f};
  for (const std::string& name : names)
    if (!name.empty())
      GameSoundManager.PlaySound3DKeyed(name.c_str(), 100, ProjectilePool[index].position, 1, kProjectileSoundKind,
                                        index, kSoundCone, kSoundCone, mapping);
}

// Frees the records without fading the effects tied to their frames, which is ReleaseProjectile's
// work. Other fields keep old values until SpawnProjectile overwrites them.
void ResetProjectilePool() {
  for (Projectile& p : ProjectilePool) {
    FrameSetParent(&p.frame, WorldFrame(), true);
    p.state = 0;
    p.guided = 0;
    p.stuckIndex = -1;
  }
}

int FireProjectile(int row, int bulletIndex, Frame* origin, int hitValue) {
  if (bulletIndex < 0 || bulletIndex >= kBulletDefCount || !origin) return -1;
  // For a valid row of class 0 the hitValue passed in is replaced, so such callers can pass 0.
  // Other rows keep theirs, and a 0 becomes the bullet's own hit in SpawnProjectile.
  if (ValidPersoRow(row) && PersoTable[row].classId == 0)
    hitValue = ScaleAttackDamage(row, BulletDefTable[bulletIndex].hit);
  // The last two arguments are in the opposite order here: hit value first, then the origin frame.
  return SpawnProjectile(row, bulletIndex, hitValue, origin);
}

namespace {

// The bullet's effect sequence at the fired projectile: its model's points,
// placed where the projectile starts, carry the effects.
void PlayBulletSequence(int row, int bulletIndex, Frame* frame) {
  BulletDef& def = BulletDefTable[bulletIndex];
  if (!def.effectSequence) return;
  // The model belongs to the bullet definition, not to the shot, so it has to be moved again for
  // each projectile before its points are used.
  FrameSetPosition(&def.model.frame, WorldFrame(), shot::WorldPosition(frame));
  FrameSetOrientation(&def.model.frame, WorldFrame(), shot::WorldOrientation(frame));
  FXSpawnInfo spawn;
  if (ValidPersoRow(row)) {
    spawn.name = PersoTable[row].instanceName;
    spawn.passCode = PersoTable[row].zoneCode;
  }
  for (const auto& node : def.model.nodes)
    if (node && node->mesh) {
      spawn.ownerModel = node->mesh;
      break;
    }
  // The effects get the projectile's own frame, the same one ReleaseProjectile later passes to the
  // effect managers to fade them.
  spawn.frameNode = frame;
  spawn.power = 1.0f;
  def.effectSequence->Play(spawn, &def.model);
}

}  // namespace

// Takes the lowest free index and sets up the whole flight, so nothing of the record's last use
// may leak into it.
int SpawnProjectile(int row, int bulletIndex, int hitValue, Frame* origin) {
  if (bulletIndex < 0 || bulletIndex >= kBulletDefCount || !origin) return -1;
  int index = -1;
  for (int i = 0; i < kProjectileCount && index < 0; ++i)
    if (ProjectilePool[i].state == 0) index = i;
  // A full pool drops the shot; -1 tells the caller nothing flies (record 0
  // may be a projectile in flight).
  if (index < 0) return -1;
  const BulletDef& def = BulletDefTable[bulletIndex];
  Projectile& p = ProjectilePool[index];
  // The two rows start equal but part later: ignoreRow keeps the shot from hitting its shooter and
  // changes when it goes through a body, while ownerRow stays the shooter for AlertOnShot.
  p.ownerRow = p.ignoreRow = row;
  p.state = kProjectileFlying;
  p.guided = 0;
  p.targetRow = -1;
  p.hitNodeName[0] = 0;
  p.hitValue = hitValue != 0 ? hitValue : def.hit;
  p.bulletKind = bulletIndex;
  p.armourPiercing = def.armourPiercing;
  p.speed = def.speed;
  p.maxDistance = def.maxDistance;
  p.physics = def.physics;
  p.motion = MotionRecord();
  p.motion.gravity = def.gravity;
  p.motion.mass = def.mass;
  p.lifeTimer = kProjectileLifeTime;
  p.lifetime = def.lifetime;
  // Adds up to a second at random, so 2.0 becomes 2.0 to 3.0. A lifetime of 0 must stay exactly 0,
  // because ProjectileCollide takes that as "resolve at once".
  if (p.lifetime > 0.0f) p.lifetime += float(platform::Rand()) / kRandMaxF;
  p.stuckKind = 0;
  p.stuckIndex = -1;
  p.hitKind = 0;

  const Vec3 at = shot::WorldPosition(origin);
  p.previousPosition = p.position = p.startPosition = at;
  FrameSetParent(&p.frame, WorldFrame(), true);
  FrameSetScale(&p.frame, WorldFrame(), 1.0f);
  FrameSetPosition(&p.frame, WorldFrame(), at);
  FrameSetOrientation(&p.frame, WorldFrame(), shot::WorldOrientation(origin));

  p.motion.position = at;
  p.motion.velocity = shot::Rotate(origin, Vec3{0.0f, 0.0f, def.speed});

  if (def.physics) {
    p.reboundsLeft = def.bounces;
  } else {
    // Without physics about nine shots in ten get no rebound. The others draw a count from bounces
    // + 1: with 3 bounces and a second draw of 0.6, int(0.6 * 4) gives 2.
    const float roll = float(platform::Rand()) / kRandMaxF * 100.0f;
    p.reboundsLeft = roll > 10.0f ? 0 : int(float(platform::Rand()) / kRandMaxF * float(def.bounces + 1));
  }
  // Must come after the frame is placed, since the sequence reads its start position and
  // orientation from it.
  PlayBulletSequence(row, bulletIndex, &p.frame);
  // The flight sounds follow the projectile by its pool index.
  PlayProjectileSounds(index, def.linkedSounds);
  return index;
}

// The guided branch is tested before the ballistic one in GereMoveBullet, so a ballistic
// projectile stops using its motion record once this is set.
void SetProjectileGuided(int index) {
  if (!ValidIndex(index)) return;
  ProjectilePool[index].guided = 1;
  ProjectilePool[index].targetRow = -1;
}

void ReleaseProjectile(int index) {
  if (!ValidIndex(index)) return;
  Projectile& p = ProjectilePool[index];
  // The effects that follow the projectile fade out.
  if (FXListRegistryInstance) FXListRegistryInstance->DetachNodeAll(&p.frame, kReleasedEffectFade);
  if (GenManagerList) GenManagerList->SetNodeEmittersLife(&p.frame, kReleasedEffectFade);
  // A stuck projectile's frame may hang under a body part or an object. It goes back under the
  // world here, so a free record does not stay tied to something that can be unloaded.
  if (p.stuckIndex != -1 && (p.stuckKind == kStuckInPerso || p.stuckKind == kStuckInObject))
    FrameSetParent(&p.frame, WorldFrame(), true);
  p.stuckIndex = -1;
  p.state = 0;
}

void ReleaseStuckProjectiles(int kind, int index) {
  for (int i = 0; i < kProjectileCount; ++i) {
    const Projectile& p = ProjectilePool[i];
    // Both kind and index must match, because object 4 and character 4 share a number. The kind is
    // compared with hitKind (1 or 2), not with stuckKind (2 or 3).
    if (p.state == kProjectileResting && p.hitKind == kind && p.hitIndex == index) ReleaseProjectile(i);
  }
}

void ReleaseRestingProjectiles() {
  for (int i = 0; i < kProjectileCount; ++i)
    if (ProjectilePool[i].state == kProjectileResting && ProjectilePool[i].hitKind == kLastHitObject)
      ReleaseProjectile(i);
}

void ReleaseAllProjectiles() {
  for (int i = 0; i < kProjectileCount; ++i)
    if (ProjectilePool[i].state != 0) ReleaseProjectile(i);
}

namespace {

// Puts the stored collision of a resting projectile back into LastHit, at
// the point where the projectile now is (it follows what it is stuck in).
void RestoreStoredHit(Projectile& p) {
  LastHit.kind = p.hitKind;
  LastHit.objectIndex = p.hitIndex;
  LastHit.faceIndex = p.hitFace;
  LastHit.distance = p.hitDistance;
  SetLastHitName(p.hitName);
  LastHit.partIndex = p.hitNode;
  // The record keeps only the node index, so the frame is looked up again. It stays null for a
  // scene object, or when the model has no such node now.
  LastHit.partFrame = nullptr;
  LastHit.partName = p.hitNodeName;
  if (p.hitKind == kLastHitPerso && ValidPersoRow(p.hitIndex)) {
    MeshObject& model = PersoTable[p.hitIndex].model;
    if (p.hitNode >= 0 && size_t(p.hitNode) < model.nodes.size() && model.nodes[p.hitNode])
      LastHit.partFrame = &model.nodes[p.hitNode]->frame;
  }
  LastHit.worldPoint = shot::WorldPosition(&p.frame);
}

// The character test of one flight segment; N becomes the body hit point
// when the body is hit in the open.
void TestCharacters(int i, Vec3& next) {
  Projectile& p = ProjectilePool[i];
  if (!CollideSegmentPersos(p.ignoreRow, &p.position, &next, 0)) return;
  // The wall test below writes its own result to LastHit, so the body hit is saved first and put
  // back before ProjectileCollide reads it.
  const LastHitRecord bodyHit = LastHit;
  const int savedPass = PassThroughBody;
  const Vec3 bodyPoint = LastHit.worldPoint;
  const int wallBetween = CollideSegmentBullet(&p.position, &bodyPoint);
  LastHit = bodyHit;
  PassThroughBody = savedPass;
  // Leaves the segment's end as it was, so TestWalls finds the wall on the same path.
  if (wallBetween) return;
  const Perso& victim = PersoTable[bodyHit.objectIndex];
  // A hit on a face whose state is not 1 does not count and the shot flies on. A face index
  // outside the table counts as a hit.
  if (bodyHit.faceIndex >= 0 && bodyHit.faceIndex < kPersoFaceStateCount && victim.faceStates[bodyHit.faceIndex] != 1)
    return;
  // Shortens the segment, so a projectile that is still flying is tested against walls only as far
  // as the body.
  next = bodyPoint;
  ProjectileCollide(i);
  if (PassThroughBody) {
    // The flag is used up here, and the victim becomes the ignored row. Otherwise the next
    // segment, which starts at the body, could hit the same character again.
    PassThroughBody = 0;
    p.ignoreRow = bodyHit.objectIndex;
  }
  if (p.ownerRow != -1) AlertOnShot(p.ownerRow, bodyHit.objectIndex);
}

void TestWalls(int i, Vec3& next) {
  Projectile& p = ProjectilePool[i];
  if (p.state == 0) return;
  LastHit.passesThrough = 0;
  if (!CollideSegmentBullet(&p.position, &next)) return;
  const Vec3 hit = LastHit.worldPoint;
  // For a wall that lets the shot through, the old end is kept because the direction is still
  // needed below.
  if (!LastHit.passesThrough) next = hit;
  ProjectileCollide(i);
  if (LastHit.passesThrough) {
    // With the start at z 0, the hit at z 20 and the old end at z 50, the new end is z 23. The
    // next segment then starts behind the wall and does not hit it again.
    LastHit.passesThrough = 0;
    // Bullets pass walls that do not stop them, 3 units behind the surface.
    next = shot::Add(hit, shot::Scale(shot::Unit(shot::Sub(next, p.position)), 3.0f));
  }
}

}  // namespace

void GereMoveBullet() {
  const float dt = float(LapTime);
  for (int i = 0; i < kProjectileCount; ++i) {
    Projectile& p = ProjectilePool[i];
    if (p.state == 0) continue;
    // Runs down while resting too, so a stuck projectile is also released when it ends.
    p.lifeTimer -= dt;
    if (p.lifeTimer <= 0.0f) {
      ReleaseProjectile(i);
      continue;
    }
    if (p.state == kProjectileResting) {
      if (p.lifetime > 0.0f) {
        p.lifetime -= dt;
        // Happens once only: after this the lifetime is no longer above zero and the outer test
        // skips the block.
        if (p.lifetime <= 0.0f) {
          // Other projectiles have overwritten LastHit since this one stuck, so its own collision
          // must be put back before it is resolved.
          RestoreStoredHit(p);
          p.position = LastHit.worldPoint;
          ResolveProjectileHit(i);
        }
      }
      continue;
    }
    p.position = shot::WorldPosition(&p.frame);
    Vec3 next;
    if (p.guided) {
      // Called before the step is computed, so a turn it gives the frame already counts in this
      // step.
      UpdateGuidedProjectile(i);
      next = shot::Add(p.position, shot::Rotate(&p.frame, Vec3{0.0f, 0.0f, dt * p.speed}));
    } else if (p.physics == 1) {
      p.motion.position = p.position;
      IntegratePersoMotion(&p.motion);
      next = p.motion.position;
    } else {
      // The step runs along the frame's own z axis: a speed of 5000 and a dt of 0.02 move it 100
      // units.
      next = shot::Add(p.position, shot::Rotate(&p.frame, Vec3{0.0f, 0.0f, dt * p.speed}));
    }
    p.previousPosition = p.position;
    TestCharacters(i, next);
    // A body hit that stuck or freed the projectile ends its step. Only one that still flies goes
    // on to the walls.
    if (p.state == kProjectileFlying) TestWalls(i, next);
    if (p.state == 0) continue;
    if (p.state != kProjectileFlying) continue;  // stuck where it hit
    p.position = next;
    // Measures the straight line from the start, not the path flown, so a curved flight can cover
    // more than maxDistance.
    if (shot::Distance(p.position, p.startPosition) > p.maxDistance)
      ReleaseProjectile(i);
    else
      FrameSetPosition(&p.frame, WorldFrame(), p.position);
  }
}

// Expects LastHit to hold this projectile's collision, and copies it whole because a resting
// projectile needs it again much later.
void ProjectileCollide(int i) {
  Projectile& p = ProjectilePool[i];
  const Vec3 oldPosition = p.position;
  const Vec3 oldHitPoint = LastHit.worldPoint;
  FrameSetPosition(&p.frame, WorldFrame(), LastHit.worldPoint);
  p.position = LastHit.worldPoint;
  p.hitKind = LastHit.kind;
  p.hitIndex = LastHit.objectIndex;
  p.hitPoint = LastHit.worldPoint;
  p.hitNode = LastHit.partIndex;
  p.hitDistance = LastHit.distance;
  p.hitFace = LastHit.faceIndex;
  std::memcpy(p.hitName, LastHit.name, sizeof(p.hitName));
  // Only an exact 0 resolves now; any other lifetime makes the projectile rest first.
  if (p.lifetime == 0.0f) {
    ResolveProjectileHit(i);
  } else {
    p.state = kProjectileResting;
    if (p.hitKind == kLastHitPerso) {
      p.stuckKind = kStuckInPerso;
      p.stuckIndex = p.hitIndex;
      // strncpy writes no end mark when the name fills the space, so the next line sets it. At
      // most 63 characters are kept.
      std::strncpy(p.hitNodeName, LastHit.partName.c_str(), sizeof(p.hitNodeName) - 1);
      p.hitNodeName[sizeof(p.hitNodeName) - 1] = 0;
      // Hanging under the part's frame makes the projectile follow the body. Without a frame it
      // stays in the world at the hit point.
      if (LastHit.partFrame) FrameSetParent(&p.frame, LastHit.partFrame, true);
    } else {
      p.stuckKind = kStuckInObject;
      p.stuckIndex = p.hitIndex;
      p.hitNodeName[0] = 0;
      if (Frame* object = HitObjectFrame(p.hitIndex)) FrameSetParent(&p.frame, object, true);
    }
  }
  if (PassThroughBody || LastHit.passesThrough) {
    // TestWalls takes the flight direction from the position before the hit, so a shot that goes
    // through gets it back. The frame is not moved back here; GereMoveBullet places it at the end
    // of the step.
    p.position = oldPosition;
    LastHit.worldPoint = oldHitPoint;
  }
}
