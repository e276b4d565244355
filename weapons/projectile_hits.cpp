// What a projectile's hit does: the body hit (gauges, distance fall-off,
// friendly fire, damage), the wall hit (rebound or impact and release), the
// damage to destructible scene objects, and homing.
#include "characters/perso.h"
#include "characters/perso_perception.h"
#include "characters/perso_record.h"
#include "fx/fx_managers.h"
#include "fx/pass_codes.h"
#include "fx/wall_hit_table.h"
#include "math/collision/last_hit.h"
#include "math/collision/world_segment_queries.h"
#include "resources/level/bullet_defs.h"
#include "resources/level/level_tables.h"
#include "resources/level/object_queries.h"
#include "resources/scene/compiled_mesh.h"
#include "shell/frame_state.h"
#include "weapons/attack_damage.h"
#include "weapons/def_lists.h"
#include "weapons/damage.h"
#include "weapons/object_actions.h"
#include "weapons/destructible_objects.h"
#include "weapons/projectile_steps.h"
#include "weapons/projectiles.h"
#include "weapons/shot_math.h"

#include <algorithm>

namespace {

// Bullet types that stop in a wall even when the wall lets bullets pass.
bool StopsInEveryWall(int bulletType) { return bulletType == 6 || bulletType == 10 || bulletType == 13; }

// Null for an index outside the level's list, which the functions below take as "no object".
MeshNode* HitObjectNode(int index) {
  if (index < 0 || size_t(index) >= LevelObjectList.size()) return nullptr;
  return LevelObjectList[size_t(index)].node;
}

// Applies a hit on a character in a fixed order: last attacker and hit point, morale, fall-off,
// friendly-fire scaling, damage, and then the release of this projectile and of others that lost
// their hold.
void BodyHit(int i) {
  Projectile& p = ProjectilePool[i];
  const int victimRow = p.hitIndex;
  if (!ValidPersoRow(victimRow)) {
    ReleaseProjectile(i);
    return;
  }
  Perso& victim = PersoTable[victimRow];
  const int attackerRow = p.ownerRow;
  Perso* attacker = (ValidPersoRow(attackerRow)) ? &PersoTable[attackerRow] : nullptr;
  victim.lastAttackerRow = attackerRow;
  victim.lastHitPoint = p.position;
  if (attacker) {
    // Uses the raw hit value, before fall-off: a hit of 10 passes 20 to LowerMorale. Victims with
    // noGauge set affect neither side's morale.
    if (victim.noGauge == 0 && attacker->classId == 0) LowerMorale(victim, 2 * p.hitValue);
    // Added as int and capped at 100 before it goes back to 16 bits, so 95 with a step of 10 ends
    // at 100.
    if (victim.classId == 0 && victim.noGauge == 0)
      attacker->morale = uint16_t(std::min(100, int(attacker->morale) + int(attacker->moraleStep)));
  }
  // The distance runs from startPosition, which a rebound resets, so a ricochet is measured from
  // its last bounce.
  float damage = ProjectileFalloffDamage(p.hitValue, BulletDefTable[p.bulletKind].distance,
                                         shot::Distance(p.position, p.startPosition));
  // Covers a character hit by its own projectile as well as one hit by a non-enemy. The divisor
  // depends on the victim's class, not the attacker's. Without a valid attacker the damage is not
  // scaled.
  if (attacker && (attackerRow == victimRow || !IsPersoEnemy(victimRow, attackerRow)))
    damage /= victim.classId == 0 ? ClassZeroDamageScale : OtherDamageScale;
  // The fraction is cut off, so 7.9 counts as 7. DamagePerso is given the projectile's index, so
  // the release must come after it.
  DamagePerso(victimRow, int(damage), 0, i);
  if (!PassThroughBody) ReleaseProjectile(i);
  // Projectiles stuck in a body part that is gone fall with it.
  for (int k = 0; k < kProjectileCount; ++k) {
    const Projectile& s = ProjectilePool[k];
    if (s.state != kProjectileResting || s.hitKind != kLastHitPerso || s.hitIndex != victimRow) continue;
    // A face state of 1 keeps the projectile in place; another value lets it go. The scan follows
    // DamagePerso so that it reads the states as they stand after this hit.
    if (s.hitFace >= 0 && s.hitFace < kPersoFaceStateCount && victim.faceStates[s.hitFace] != 1) ReleaseProjectile(k);
  }
}

// The wall table's effects for the face the projectile hit.
void StartWallHitEffect(const Projectile& p, const Vec3& normal, const Vec3& path, const Vec3& bounce) {
  auto* table = GenManagerList ? static_cast<BulletHitWallGenManager*>(
                                     GenManagerList->FindManager(BulletHitWallGenManager::kName))
                               : nullptr;
  if (!table) return;
  MeshNode* node = HitObjectNode(p.hitIndex);
  // Stays -1 when the object, its mesh or the face is unknown, and is passed on like that to the
  // material lookup and to GenerateHit.
  int wall = -1;
  if (node && node->mesh && p.hitFace >= 0 && size_t(p.hitFace) < node->mesh->faceWalls.size())
    wall = int(node->mesh->faceWalls[size_t(p.hitFace)]);
  FXSpawnInfo spawn;
  if (node) {
    spawn.ownerModel = node->mesh;
    spawn.frameNode = &node->frame;
    // The effects belong to the pass of the object hit (its name's two
    // letters), or to every pass for portals and doors.
    const std::string& name = node->name.empty() ? std::string(p.hitName) : node->name;
    spawn.passCode = (node->objectFlags & kObjectPortalOrDoor) ? std::string(kMainPassCode) : name.substr(0, 2);
  }
  spawn.objectNumber = p.hitIndex;
  spawn.polygonKey = p.hitFace;
  spawn.position = p.hitPoint;
  spawn.shotDirection = shot::Unit(path);
  spawn.normal = normal;
  spawn.bounceDirection = shot::Unit(bounce);
  table->GenerateHit(BulletDefTable[p.bulletKind].bulletType, wall, GetWallMaterial(WallDefList, wall), &spawn);
}

// Ends in one of three ways: a rebound while some are left and the wall is solid, a flight onward
// through a wall that lets bullets pass, or a release. The collision must be fresh, since LastHit
// is read here and in DamageSceneObject.
void WallHit(int i) {
  Projectile& p = ProjectilePool[i];
  const Vec3 n = HitObjectNormal(p.hitIndex, p.hitFace);
  bool showEffect = true;
  // Scene objects take damage from the hero's projectiles alone. The result is false when this hit
  // destroyed the object, and then no impact effect is started on it.
  if (p.ownerRow == HeroRow) showEffect = DamageSceneObject(p.hitValue);
  Vec3 v = shot::Sub(p.position, p.previousPosition);
  // A projectile that has not moved has no direction, and a zero vector could not be turned into
  // the unit directions needed below.
  if (Vec3LengthSq(v) == 0.0f) v = NegUnitY;
  // Mirrors the path at the surface, which needs n at unit length. For v (3, 4, 0) and n (0, -1,
  // 0) the dot product is -4, so r is (3, 4, 0) - (0, 8, 0) = (3, -4, 0).
  const Vec3 r = shot::Sub(v, shot::Scale(n, 2.0f * Vec3Dot(v, n)));
  // Set half a unit off the surface, so the next move does not begin on the face just hit. This
  // has to follow the computation of v, which needs the old position.
  p.position = shot::Add(p.hitPoint, shot::Scale(n, 0.5f));
  const int passes = LastHit.passesThrough;
  if (p.reboundsLeft > 0 && !passes) {
    p.ignoreRow = -1;
    --p.reboundsLeft;
    // Damage fall-off starts again from the bounce.
    p.startPosition = p.position;
    // A projectile attached to another frame returns to the world first, because its position and
    // heading are then given in world terms.
    FrameSetParent(&p.frame, WorldFrame(), true);
    p.stuckIndex = -1;
    FrameSetPosition(&p.frame, WorldFrame(), p.position);
    shot::LookAlong(&p.frame, r);
    // Keeps 40% of the speed along the mirrored path: 50 becomes 20. The length is taken from the
    // old velocity before it is overwritten.
    if (p.physics) p.motion.velocity = shot::Scale(shot::Unit(r), 0.4f * shot::Length(p.motion.velocity));
    PlayProjectileSounds(i, BulletDefTable[p.bulletKind].bounceSounds);
    p.state = kProjectileFlying;
    return;
  }
  if (showEffect) StartWallHitEffect(p, n, v, r);
  if (passes) {
    // These types end here although the wall lets bullets pass, and the flag in LastHit is cleared
    // so that later readers see a wall that stopped the shot.
    if (StopsInEveryWall(BulletDefTable[p.bulletKind].bulletType)) {
      LastHit.passesThrough = 0;
      ReleaseProjectile(i);
    } else if (p.state == kProjectileResting) {
      // A delayed hit in a thin wall flies on.
      p.state = kProjectileFlying;
    }
    return;
  }
  ReleaseProjectile(i);
}

}  // namespace

// Damage falls in a straight line with the distance. For a hit value of 11 and a fall-off distance
// of 100, a hit at 50 gives 11 - 50 * 10 / 100 + 1 = 7, and one beyond 100 gives 1.
float ProjectileFalloffDamage(int hitValue, float fallOffDistance, float travelled) {
  // A fall-off distance of 0 means full damage at whatever range, and returning here also avoids
  // dividing by it.
  if (fallOffDistance == 0.0f || hitValue <= 1) return float(hitValue);
  if (travelled > fallOffDistance) return 1.0f;
  return float(hitValue) - travelled * float(hitValue - 1) / fallOffDistance + 1.0f;
}

// An index outside the pool is ignored. A hitKind other than a character is handled as a wall.
void ResolveProjectileHit(int i) {
  if (i < 0 || i >= kProjectileCount) return;
  if (ProjectilePool[i].hitKind == kLastHitPerso)
    BodyHit(i);
  else
    WallHit(i);
}

// Works on the object in LastHit. False means that this hit destroyed it; true covers the rest,
// including objects that cannot be damaged or have no table entry, and lets the caller show its
// impact.
bool DamageSceneObject(int points) {
  MeshNode* node = HitObjectNode(LastHit.objectIndex);
  if (!node || !(node->objectFlags & kObjectDestructible)) return true;
  const int entry = FindDestructibleObject(node->name);
  if (entry < 0) return true;
  DestructibleObject& object = DestructibleObjectTable[size_t(entry)];
  // An object with 10 points hit for 4 goes to 6, then 2, and the third hit brings it to -2, which
  // is stored as 0 before the clean-up.
  object.hitPoints -= points;
  if (object.hitPoints > 0) return true;
  object.hitPoints = 0;
  ClearLevelObjectFlags(LastHit.objectIndex);
  // The effects that follow the object go with it, and the marks on it.
  if (FXListRegistryInstance) FXListRegistryInstance->ReleaseModelAll(node->mesh);
  if (GenManagerList) GenManagerList->SetModelEmittersLife(node->mesh, 0.0f);
  ReleaseStuckProjectiles(kLastHitObject, LastHit.objectIndex);
  return false;
}

// The frame belongs to the level's object node, so the caller must not free it.
Frame* HitObjectFrame(int index) {
  MeshNode* node = HitObjectNode(index);
  return node ? &node->frame : nullptr;
}

Vec3 HitObjectNormal(int objectIndex, int face) {
  MeshNode* node = HitObjectNode(objectIndex);
  if (!node || !node->mesh || face < 0 || size_t(face) >= node->mesh->facePlanes.size()) return NegUnitY;
  // The plane normal is stored in the object's own frame; it is turned to the world and brought to
  // unit length, which the mirroring in WallHit relies on.
  return shot::Unit(shot::Rotate(&node->frame, node->mesh->facePlanes[size_t(face)].normal));
}

// Homing. The target is the nearest living enemy ahead of the projectile
// that the level does not hide; it is kept while it stays visible.
namespace {

// Multiplied by the frame time to give the share of the remaining turn made in a frame: at 0.02 s
// it is a tenth.
constexpr float kHomingTurnRate = 5.0f;
constexpr float kTargetMarkerTime = 0.25f;
// The aim cone in front of the projectile (cosine of its half angle).
constexpr float kAimConeCos = 0.7f;

// Falls back to the character's own position when it has no torso node.
Vec3 TorsoPosition(int row) {
  Perso& p = PersoTable[row];
  Frame* torso = p.bodyNodes[kBodyNodeTorso];
  return torso ? shot::WorldPosition(torso) : p.position;
}

// Tests the cone before the segment query, so targets outside it cost no collision work. A target
// at the projectile's own position counts as visible, since no direction can be formed.
bool TargetVisible(Projectile& p, int row) {
  const Vec3 at = TorsoPosition(row);
  const Vec3 to = shot::Sub(at, p.position);
  if (Vec3LengthSq(to) == 0.0f) return true;
  const Vec3 ahead = shot::Rotate(&p.frame, UnitZ);
  if (Vec3Dot(shot::Unit(to), ahead) < kAimConeCos) return false;
  return !IsSegmentBlocked(&p.position, &at);
}

int FindAimTarget(Projectile& p) {
  int best = -1;
  // Lower than a cosine can be, so the first candidate that passes the tests is accepted.
  float bestCos = -2.0f;
  const Vec3 ahead = shot::Rotate(&p.frame, UnitZ);
  for (int row = 0; row < kPersoCount; ++row) {
    if (row == p.ownerRow || !IsPersoAlive(&PersoTable[row])) continue;
    // Without an owner there is no side to compare, so a living character of either side may be
    // chosen.
    if (p.ownerRow >= 0 && !IsPersoEnemy(p.ownerRow, row)) continue;
    if (!TargetVisible(p, row)) continue;
    const float c = Vec3Dot(shot::Unit(shot::Sub(TorsoPosition(row), p.position)), ahead);
    // The winner is the one closest to the line of flight, whatever its distance: a far target at
    // cosine 0.95 beats a near one at 0.8.
    if (c > bestCos) {
      bestCos = c;
      best = row;
    }
  }
  return best;
}

}  // namespace

// Steers toward the current target while it is alive and visible. Otherwise it looks for another
// in the same call, and steering toward that one starts with the next call.
void UpdateGuidedProjectile(int i) {
  Projectile& p = ProjectilePool[i];
  const int t = p.targetRow;
  if (ValidPersoRow(t) && IsPersoAlive(&PersoTable[t]) && TargetVisible(p, t)) {
    PersoTable[t].targetMarkerTime = kTargetMarkerTime;
    // The aim point is refreshed at intervals, not per frame; in between, the projectile turns
    // toward the last point stored.
    if (Interval200Ms()) p.targetPosition = TorsoPosition(t);
    const Quaternion desired = QuatFromLookAt(shot::Sub(p.targetPosition, p.position), NegUnitY);
    Quaternion q = shot::WorldOrientation(&p.frame);
    QuatSlerp(&q, q, desired, kHomingTurnRate * float(LapTime));
    FrameSetOrientation(&p.frame, WorldFrame(), q);
    // Follows the new orientation, so it must come after it is set. The speed stays at p.speed and
    // just the direction changes.
    p.motion.velocity = shot::Rotate(&p.frame, Vec3{0.0f, 0.0f, p.speed});
    return;
  }
  // With no target found the row becomes -1 and the velocity stays as it was. For a new target the
  // position is stored at once, so steering does not start toward the old one's point.
  p.targetRow = FindAimTarget(p);
  if (p.targetRow >= 0) p.targetPosition = TorsoPosition(p.targetRow);
}
