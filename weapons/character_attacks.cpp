// The characters' shots, blows, area and ray hits; see character_attacks.h.
#include "weapons/character_attacks.h"

#include "characters/action_table.h"
#include "characters/ai_modes.h"
#include "characters/perso.h"
#include "characters/perso_actions.h"
#include "characters/perso_ai_events.h"
#include "characters/perso_moves.h"
#include "characters/perso_perception.h"
#include "characters/perso_record.h"
#include "characters/perso_states.h"
#include "characters/perso_types.h"
#include "fx/hit_tables.h"
#include "math/collision/last_hit.h"
#include "math/collision/perso_segment_queries.h"
#include "platform/random.h"
#include "resources/level/object_queries.h"
#include "resources/scene/compiled_mesh.h"
#include "resources/scene/mesh_object.h"
#include "weapons/damage.h"
#include "weapons/projectiles.h"
#include "weapons/shot_math.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kAimWobble = 0.032724924f;  // pi / 96
// The widest horizontal miss, measured at the target's distance, that FirePersoAttack still pulls
// onto the target's torso.
constexpr float kAimCorrection = 150.0f;
// These flags only keep the reaction action from starting in ApplyRayHitToPerso; the turn, the
// effect and the damage still follow.
constexpr uint32_t kNoRayReaction = kPersoFlagDead | 0x20 | 0x40 | kPersoFlagMarkedForRemoval;
constexpr int kBlowSound = 50;
constexpr int kFinishingBlowSound = 51;
constexpr int kFinishingAttack = 2;
constexpr int kLyingPosture = 1;

float Draw() { return float(platform::Rand()) / float(platform::kRandMax); }
// Maps a draw of 0 to 1 onto -kAimWobble to +kAimWobble, so a draw of 0.5 gives no deviation.
float Wobble() { return Draw() * 2.0f * kAimWobble - kAimWobble; }

Frame* TorsoNode(Perso& p) { return p.bodyNodes[kBodyNodeTorso]; }
Vec3 TorsoPosition(Perso& p) { return TorsoNode(p) ? shot::WorldPosition(TorsoNode(p)) : p.position; }

const PersoAttack* CurrentAttack(const Perso& p) {
  if (p.currentAttack < 0 || p.currentAttack >= kMaxPersoAttacks) return nullptr;
  return &p.attacks[p.currentAttack];
}

// Runs two countdowns per shot. The shot that empties the magazine refills it at once, raises
// event 3 and leaves eventCount alone; the others count eventCount down and raise an event when it
// runs out.
void RaiseMagazineEvents(Perso& p) {
  PersoAmmo* ammo = p.ammo;
  if (!ammo) return;
  if (--ammo->bulletsLeft <= 0) {
    ammo->bulletsLeft = ammo->bulletsPerReload;
    PersoEvent(&p, 3);
    return;
  }
  if (--ammo->eventCount > 0) return;
  // Draws the next gap between events from eventMin to eventMax. With 2 and 5, a draw of 0.5 gives
  // 1.5, rounded to 2, so the next event comes after 4 counted shots.
  ammo->eventCount = ammo->eventMin + int(std::lround(Draw() * float(ammo->eventMax - ammo->eventMin)));
  static constexpr int kAnyEvent[] = {0, 1, 2, 5, 4};
  const PersoAttack* current = CurrentAttack(p);
  int kind;
  if (!current)
    kind = kAnyEvent[platform::Rand() % 5];
  else if (current->type != 0)
    kind = 0;
  else
    kind = platform::Rand() % 3 == 2 ? 4 : 3;
  PersoEvent(&p, kind);
}

// The skeleton node that carries the face (the bone of its first corner).
MeshNode* FaceNode(Perso& p, const CompiledMesh& mesh, size_t face, int* part) {
  // Each face owns three consecutive indices. Both the corner and the vertex it names are checked
  // before vertexBones is read.
  const size_t corner = face * 3;
  if (corner >= mesh.indices.size() || mesh.indices[corner] >= mesh.vertexBones.size()) return nullptr;
  *part = mesh.vertexBones[mesh.indices[corner]];
  // part is already written here, so it means something only when a node comes back; a null node
  // in the list also gives null.
  if (size_t(*part) >= p.model.nodes.size()) return nullptr;
  return p.model.nodes[size_t(*part)].get();
}

}  // namespace

// Builds a free frame at the attack node, aims it, pulls the aim onto the target's torso if it is
// nearly there, and fires along it. An attack that is not selected or has no node fires nothing
// and uses no bullet.
void FirePersoAttack(int row, int attackIndex) {
  if (!ValidPersoRow(row) || attackIndex < 0 || attackIndex >= kMaxPersoAttacks) return;
  Perso& p = PersoTable[row];
  const PersoAttack& attack = p.attacks[attackIndex];
  if (!attack.selected || !attack.frame) return;
  const Vec3 from = shot::WorldPosition(attack.frame);
  Frame f;
  FrameSetScale(&f, WorldFrame(), 1.0f);
  FrameSetPosition(&f, WorldFrame(), from);
  if (MeshNode* target = FindNodeFrameByName(p.model, "TARGET")) {
    shot::LookAlong(&f, shot::Sub(shot::WorldPosition(&target->frame), from));
  } else {
    // Without a TARGET node the shot takes the model's heading turned by half a circle about Y,
    // since shots run along the frame's +Z.
    FrameSetOrientation(&f, WorldFrame(), shot::WorldOrientation(&p.model.frame));
    FrameRotate(&f, &f, QuatFromAxisAngle(UnitY, kPi));
  }
  if (ValidPersoRow(p.targetRow)) {
    const Vec3 t = TorsoPosition(PersoTable[p.targetRow]);
    const float d = shot::Distance(t, from);
    // The point the shot would reach at the target's distance. Only its x and z are compared, so a
    // miss in height does not prevent the correction. At 1000 units a heading 0.1 radians off
    // misses by about 100 and is corrected; at 2000 it misses by about 200 and is not.
    const Vec3 ahead = shot::Add(from, shot::Rotate(&f, Vec3{0.0f, 0.0f, d}));
    const float dx = ahead.x - t.x, dz = ahead.z - t.z;
    if (std::sqrt(dx * dx + dz * dz) <= kAimCorrection) {
      shot::LookAlong(&f, shot::Sub(t, from));
      // Only a corrected shot gets the wobble; one that points too far off keeps its direction
      // exactly.
      shot::TurnEuler(&f, Wobble(), Wobble(), Wobble());
    }
  }
  FireProjectile(row, attack.bullet, &f, attack.damage);
  RaiseMagazineEvents(p);
}

int ApplyCloseCombatHit(int row) {
  if (!ValidPersoRow(row)) return 0;
  Perso& p = PersoTable[row];
  const PersoAttack* attack = CurrentAttack(p);
  if (!ValidPersoRow(p.targetRow) || !attack || !attack->frame || !TorsoNode(p)) return 0;
  Perso& target = PersoTable[p.targetRow];
  if (!TorsoNode(target)) return 0;
  const Vec3 a = shot::WorldPosition(attack->frame);
  const Vec3 b = shot::WorldPosition(TorsoNode(p));
  // The segment runs from the attack node back to the striker's own torso, so a target standing
  // between the two is found even when the node has already passed through it.
  if (!CollideSegmentPerso(p.targetRow, &a, &b)) return 0;
  // Must be set before HitPerso: DamagePerso looks up this row to recognise the blow and heal the
  // striker.
  target.lastAttackerRow = row;
  target.lastHitPoint = LastHit.worldPoint;
  // Copied so that the sound plays at the point of contact whatever the calls below do to LastHit.
  const Vec3 at = LastHit.worldPoint;
  AlertOnShot(row, p.targetRow);
  if (HitPerso(p.targetRow, attack->damage, 0, -1))
    PlayBodyImpactSound(attack->type == kFinishingAttack ? kFinishingBlowSound : kBlowSound, at);
  // A target outside class 0, or one with noGauge set, loses one point of its own morale, stopping
  // at 0. Otherwise the striker gains moraleStep, up to 100: 95 plus 10 gives 100.
  if (target.classId != 0 || target.noGauge) {
    if (target.morale > 0) --target.morale;
  } else {
    p.morale = uint16_t(std::min(100, int(p.morale) + int(p.moraleStep)));
  }
  // Tells that the segment met the target, even if HitPerso refused the damage.
  return 1;
}

void SelectGroundAttackTargets() {
  // All choices are dropped first, so a character that finds no lying enemy this time does not
  // keep an old target.
  for (Perso& p : PersoTable) p.finishingTarget = -1;
  for (int row = 0; row < kPersoCount; ++row) {
    Perso& p = PersoTable[row];
    if (!IsPersoPresent(&p) || p.classId != 0 || !CheckPersoPosValid(&p)) continue;
    if (!(p.flags & kPersoFlagHasStickAttack) || (p.flags & kPersoFlagStickHold) || p.perceptionCount == 0) continue;
    // The first entry that passes every test wins, in perception order and not by distance. The
    // second bound keeps the index inside the perception array.
    for (uint32_t e = 0; e < p.perceptionCount && e < uint32_t(kPerceptionMax); ++e) {
      const PerceptionEntry& seen = p.perception[e];
      if (seen.kind != 2 || !ValidPersoRow(seen.row)) continue;
      Perso& other = PersoTable[seen.row];
      if (!IsPersoPresent(&other) || !CheckPersoPosValid(&other) || !IsPersoEnemy(row, seen.row)) continue;
      if (other.posture != kLyingPosture || !TestPersoStateSet2(&other)) continue;
      Frame* heart = other.bodyNodes[kBodyNodeHeart] ? other.bodyNodes[kBodyNodeHeart] : TorsoNode(other);
      const Vec3 at = heart ? shot::WorldPosition(heart) : other.position;
      if (FindPersoAttack(row, kFinishingAttack, shot::Distance(at, p.position)) < 0) continue;
      p.finishingTarget = seen.row;
      break;
    }
  }
}

// A coarse test on the torso alone; AreaHitPerso then measures the bones against the plain radius.
// With a radius of 100, a torso at 450 passes here, but the character is hurt only if a bone
// carrying a face lies within 100.
void DamagePersosInRadius(int row, const Vec3& centre, float radius, int damage, int altReaction) {
  for (int other = 0; other < kPersoCount; ++other) {
    if (other == row || !IsPersoPresent(&PersoTable[other])) continue;
    if (shot::Distance(TorsoPosition(PersoTable[other]), centre) < 5.0f * radius)
      AreaHitPerso(other, centre, radius, damage, altReaction);
  }
}

// Picks one face and deals the full damage there, without reducing it by distance. The draw is
// among faces, so a bone that carries many of them is picked more often.
void AreaHitPerso(int row, const Vec3& centre, float radius, int damage, int altReaction) {
  if (!ValidPersoRow(row)) return;
  Perso& p = PersoTable[row];
  const CompiledMesh* mesh = PersoSkinMesh(p);
  if (!mesh || mesh->faceCount == 0) return;
  struct Candidate {
    size_t face;
    int part;
    MeshNode* node;
    Vec3 at;
  };
  std::vector<Candidate> candidates;
  const size_t faces = std::min(size_t(mesh->faceCount), size_t(kPersoFaceStateCount));
  for (size_t f = 0; f < faces; ++f) {
    // 1 marks a face still on the body; RemoveBodyPartFaces sets it to 0.
    if (p.faceStates[f] != 1) continue;
    int part = 0;
    MeshNode* node = FaceNode(p, *mesh, f, &part);
    if (!node) continue;
    // The bone's position stands for the position of all its faces.
    const Vec3 at = shot::WorldPosition(&node->frame);
    if (shot::Distance(at, centre) <= radius) candidates.push_back({f, part, node, at});
  }
  if (candidates.empty()) return;
  // A draw of exactly 1.0 would index one past the end, hence the clamp. With 3 candidates, 0.5
  // picks index 1.
  const size_t pick = std::min(candidates.size() - 1, size_t(Draw() * float(candidates.size())));
  const Candidate& c = candidates[pick];
  // No segment test ran, so LastHit is filled by hand: DamagePerso takes the struck face, the bone
  // and the effect's position from it.
  LastHit.kind = kLastHitPerso;
  LastHit.objectIndex = row;
  LastHit.faceIndex = int(c.face);
  LastHit.partFrame = &c.node->frame;
  LastHit.partIndex = c.part;
  LastHit.partName = c.node->name;
  LastHit.worldPoint = c.at;
  SetExplosionDirection(centre, c.at);
  if (DamagePerso(row, damage, altReaction, -1)) PlayBodyImpactSound(kBlowSound, c.at);
  // This is the attacker already recorded in the victim; nothing here sets it.
  const int attacker = p.lastAttackerRow;
  if (p.noGauge == 0 && ValidPersoRow(attacker) && PersoTable[attacker].classId == 0) LowerMorale(p, 2 * damage);
}

bool ApplyRayHitToPerso(int row, const Vec3& point, float damage, const Vec3& direction, int bulletType,
                        int reaction) {
  if (!ValidPersoRow(row)) return false;
  Perso& p = PersoTable[row];
  if (p.flags & kPersoFlagIgnoreHits) return false;
  const bool allowed = !(p.flags & kNoRayReaction);
  if (!p.model.nodes.empty() && p.model.nodes[0]) {
    Frame* first = &p.model.nodes[0]->frame;
    // The point is brought to the character's own height, so the side test depends on the
    // horizontal position only.
    const Vec3 level{point.x, p.position.y, point.z};
    const float side = ComputeSideOfPoint(first, level);
    if (side > 0.0f)
      TurnPersoRight(row, 0);
    else if (side < 0.0f)
      TurnPersoLeft(row, 0);
    // If the point has changed sides, the turn went past it, and TurnPerso gets the value left
    // over.
    const float after = ComputeSideOfPoint(first, level);
    if ((side > 0.0f) != (after > 0.0f) && side != 0.0f) TurnPerso(row, after);
  }
  // -1 asks for no reaction and stays so; an action the character's group lacks becomes A_IMPACT.
  if (reaction != -1 && !PersoGroupHasAction(row, reaction)) reaction = A_IMPACT;
  if (allowed && reaction != -1) SetPersoAction(row, reaction, 1.0f);
  FXSpawnInfo spawn;
  spawn.name = p.instanceName;
  spawn.ownerModel = PersoSkinMesh(p);
  spawn.passCode = p.zoneCode;
  spawn.position = point;
  // No struck face is known here, so the ray's direction serves as normal and bounce too.
  spawn.shotDirection = spawn.normal = spawn.bounceDirection = direction;
  BulletHitBodyGenManager::GenerateHit(p.impactBody, bulletType, -1, -1, &spawn);
  // The fraction is dropped, so 7.9 costs 7. Going straight to DamageCharacter leaves the hit
  // flags and body parts untouched, unlike DamagePerso.
  DamageCharacter(row, int(damage));
  return true;
}
