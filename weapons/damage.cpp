// Hits on characters: the reaction, the hit flag and its group, the
// removal of body parts and the life lost. See damage.h.
#include "weapons/damage.h"

#include "characters/action_table.h"
#include "characters/perso.h"
#include "characters/perso_actions.h"
#include "characters/perso_burn_state.h"
#include "characters/perso_flag_state.h"
#include "characters/perso_flags.h"
#include "characters/perso_moves.h"
#include "characters/perso_record.h"
#include "characters/hero_control.h"
#include "fx/hit_tables.h"
#include "characters/perso_services.h"
#include "fx/explode_mesh_effects.h"
#include "fx/fx_generator.h"
#include "fx/gen_manager_list.h"
#include "math/collision/last_hit.h"
#include "media/game/sound_manager.h"
#include "platform/random.h"
#include "render/render_services.h"
#include "resources/level/bullet_defs.h"
#include "resources/scene/compiled_mesh.h"
#include "resources/scene/mesh_object.h"
#include "view/screen_shake.h"
#include "weapons/attack_damage.h"
#include "weapons/projectiles.h"
#include "weapons/shot_math.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Wider than kNoImpactFlags: a character that ignores hits plays no reaction, yet can still show
// the impact effect.
constexpr uint32_t kNoReactionFlags = kPersoFlagDead | 0x20 | 0x40 | kPersoFlagMarkedForRemoval | kPersoFlagIgnoreHits;
constexpr uint32_t kNoImpactFlags = kPersoFlagDead | kPersoFlagMarkedForRemoval;
constexpr int kFireBulletType = 9;
// The body-table keys of a close-combat blow.
constexpr int kBlowFlag = 2;
constexpr int kBlowMaterial = 8;
// A shield above this stops an armour-piercing bullet.
constexpr float kPiercedShield = 0.5f;
// A destroyed regenerable group is whole again after this long.
constexpr float kRegrowSeconds = 1.0f;
constexpr int kMaxLife = 100;
constexpr int kHeroLineHurt = 3;
constexpr int kHeroLineHitEnemy = 0;

bool pendingExplosion = false;

bool RunningState(int state) { return state == A_RUN || state == A_STRAFE_LEFT || state == A_STRAFE_RIGHT || state == A_BACKRUN; }

int Roll(int n) { return platform::Rand() % n; }

// The first of a group of three reactions the character can play.
int PickReaction(int row, const int (&choices)[3]) {
  // One of the three is drawn at random; if the character lacks it, the first is tried, then
  // A_IMPACT. The third candidate is not tried.
  const int pick = choices[Roll(3)];
  if (PersoGroupHasAction(row, pick)) return pick;
  if (PersoGroupHasAction(row, choices[0])) return choices[0];
  return A_IMPACT;
}

// Sorts the shot by the cosine between its direction and the character's heading; dir must have
// unit length. The limits of 0.5 and -0.5 lie 60 degrees from straight along and straight against
// the heading.
int ChooseHitReaction(int row, const Vec3& dir) {
  Perso& p = PersoTable[row];
  Vec3 facing = UnitZ;
  // The heading is taken from the character's position to its eye node. Its height is then removed
  // and the length restored, as a shortened vector would shrink the cosine and send hits to the
  // side groups. Without the node the heading is +Z.
  if (Frame* eye = p.bodyNodes[kBodyNodeEye]) facing = shot::Unit(shot::Sub(shot::WorldPosition(eye), p.position));
  facing.y = 0.0f;
  facing = shot::Unit(facing);
  const float f = Vec3Dot(dir, facing);
  // A shot flying the way the character faces came from behind: with both along +Z, f is 1. One
  // flying against the heading came from the front.
  if (f > 0.5f) return PickReaction(row, {127, 128, 129});
  if (f < -0.5f) return PickReaction(row, {A_IMPACT, 119, 120});
  // Between the limits, the sign along the placement's X axis decides which side was struck.
  const Vec3 side = shot::Rotate(&p.placement, UnitX);
  return Vec3Dot(dir, side) > 0.0f ? PickReaction(row, {121, 122, 123}) : PickReaction(row, {124, 125, 126});
}

// The hit flag of the face LastHit names in the character's skin.
int HitFlagNumber(const Perso& p) {
  // faceWalls holds one flag number per face. The result is -1 without a skin or with a face index
  // outside it, and FindFlag turns that into null.
  const CompiledMesh* mesh = PersoSkinMesh(p);
  if (!mesh || LastHit.faceIndex < 0 || size_t(LastHit.faceIndex) >= mesh->faceWalls.size()) return -1;
  return int(mesh->faceWalls[size_t(LastHit.faceIndex)]);
}

// Null stands for no known flag: DamagePerso then counts the spot as unshielded and passes -1 as
// its material.
const FlagDef* FindFlag(const Perso& p, int flag) {
  if (!p.flagState || !p.flagState->flagHierarchy || flag < 0) return nullptr;
  const FlagHierarchy& h = *p.flagState->flagHierarchy;
  return size_t(flag) < h.flags.size() ? &h.flags[size_t(flag)] : nullptr;
}

// The body table's effect of the hit LastHit names: placed half a unit off
// the struck face, along the shot (or the face's normal without one).
void StartBodyImpactEffect(int row, BodyImpactFile* table, int bulletType, int flag, int material,
                           const Vec3* shotDirection) {
  const Perso& p = PersoTable[row];
  CompiledMesh* mesh = PersoSkinMesh(p);
  FXSpawnInfo spawn;
  spawn.name = p.instanceName;
  spawn.ownerModel = mesh;
  spawn.polygonKey = LastHit.faceIndex;
  if (LastHit.partFrame) spawn.frameNode = LastHit.partFrame;
  spawn.passCode = p.zoneCode;
  Vec3 normal = NegUnitY;
  // The face planes are stored relative to the bone, so the normal is rotated by the struck bone's
  // frame when there is one. NegUnitY serves when no face is known.
  if (mesh && LastHit.faceIndex >= 0 && size_t(LastHit.faceIndex) < mesh->facePlanes.size())
    normal = LastHit.partFrame ? shot::Rotate(LastHit.partFrame, mesh->facePlanes[size_t(LastHit.faceIndex)].normal)
                               : mesh->facePlanes[size_t(LastHit.faceIndex)].normal;
  const Vec3 dir = shotDirection ? *shotDirection : shot::Scale(normal, -1.0f);
  spawn.position = shot::Add(LastHit.worldPoint, shot::Scale(normal, 0.5f));
  spawn.normal = normal;
  spawn.shotDirection = dir;
  // Mirrors the direction at the face. With normal (0, -1, 0) and dir (0.6, 0.8, 0) the dot
  // product is -0.8, and the result is (0.6, -0.8, 0).
  spawn.bounceDirection = shot::Sub(dir, shot::Scale(normal, 2.0f * Vec3Dot(dir, normal)));
  BulletHitBodyGenManager::GenerateHit(table, bulletType, flag, material, &spawn);
}


// The shot-off parts fly as one piece of the "DEFAULTMEMBER" burst from
// the hit point along the shot.
void ThrowBodyParts(Perso& p, const std::vector<int32_t>& flags, const Vec3& direction) {
  if (flags.empty() || !IndexArrayPool || !GenManagerList) return;
  auto* bursts = dynamic_cast<ExplodeMeshGenManager*>(GenManagerList->FindManager(ExplodeMeshGenerator::kManagerName));
  auto* member = bursts ? static_cast<ExplodeMeshGenerator*>(bursts->FindGenerator("DEFAULTMEMBER")) : nullptr;
  if (!member) return;
  // The array is borrowed from the pool and must go back after the burst, so no return may come
  // between Get and GiveBack.
  uint16_t* parts = IndexArrayPool->Get(uint32_t(flags.size()));
  for (size_t i = 0; i < flags.size(); ++i) parts[i] = uint16_t(flags[i]);
  FXSpawnInfo spawn;
  spawn.ownerModel = PersoSkinMesh(p);
  spawn.auxPointer = &p.model;
  spawn.position = LastHit.worldPoint;
  spawn.shotDirection = direction;
  member->ExplodeMesh(&spawn, parts, int(flags.size()));
  IndexArrayPool->GiveBack(parts);
}

// The caller must have checked p.flagState, which is used here without a test. reaction is both
// input and result: a known group replaces it with its own action, or with A_IMPACT if the
// character lacks that.
void ProcessDestroyedGroups(int row, int& reaction, const Vec3& direction) {
  Perso& p = PersoTable[row];
  PersoFlagState* state = p.flagState;
  const int group = state->lastDestroyedGroup;
  // A group number out of range leaves def null; the parts are still collected and removed, but
  // the reaction stays and nothing regrows.
  const GroupDef* def = group >= 0 && state->groupHierarchy && size_t(group) < state->groupHierarchy->groups.size()
                            ? &state->groupHierarchy->groups[size_t(group)]
                            : nullptr;
  if (def) reaction = (def->anim >= 0 && PersoGroupHasAction(row, def->anim)) ? def->anim : A_IMPACT;
  std::vector<int32_t> flags;
  CollectFlagsNotRegenerable(state, flags);
  // Thrown before the removal, while the faces are still marked as present and LastHit has not yet
  // climbed to another bone.
  ThrowBodyParts(p, flags, direction);
  for (int32_t f : flags) RemoveBodyPart(row, f);
  // The regenerable parts stay on the body (their node shrinks and grows
  // back).
  if (def && def->percentagePerso) StartGroupRegrowth(p.burnState, &p, group, kRegrowSeconds);
  // Clears the pending mark on all groups, so that the next hit does not handle them again.
  for (size_t g = 0; g < state->groups.size(); ++g)
    if (state->groups[g].bits & kGroupDestroyedPending) ClearGroupFlagRecursive(state, int32_t(g), kGroupDestroyedPending);
}

}  // namespace

void SetExplosionDirection(const Vec3&, const Vec3&) {
  // Only the impact effect reads the direction; it is pending until the
  // next hit.
  pendingExplosion = true;
}

// Takes one point for each full tenth of maxMorale in the doubled damage. With maxMorale 50 and 40
// passed in, the tenth is 5 and 8 points go; passing 4 takes none. The tenth is at least 1, which
// avoids a division by zero.
void LowerMorale(Perso& victim, int doubledDamage) {
  const int tenth = std::max(1, int(victim.maxMorale) / 10);
  victim.morale = uint16_t(std::max(0, int(victim.morale) - doubledDamage / tenth));
}

// Chooses a reaction, shows the impact, wears down the struck flag, then plays the reaction and
// takes the life. LastHit and the victim's lastAttackerRow must be set beforehand. A projectile of
// -1 means the hit has no shot record. True means the hit was processed, not that life was lost.
bool DamagePerso(int row, int damage, int altReaction, int projectile) {
  if (!ValidPersoRow(row)) return false;
  Perso& p = PersoTable[row];
  // Only the hero is turned away here. Another character that ignores hits goes on to the effect
  // and returns true, but loses no life.
  if (row == HeroRow && (p.flags & kPersoFlagIgnoreHits)) return false;
  // A running character is not interrupted by a reaction, though it still takes the damage.
  const bool reactionAllowed = !(p.flags & kNoReactionFlags) && !RunningState(p.stateCode);
  const bool impactAllowed = !(p.flags & kNoImpactFlags);
  const int flag = HitFlagNumber(p);
  int reaction = reactionAllowed ? A_IMPACT : -1;
  int bulletType = -1;
  Vec3 shotDirection{0.0f, 0.0f, 0.0f};
  bool withDirection = false;
  if (projectile >= 0 && projectile < kProjectileCount) {
    const Projectile& shotRecord = ProjectilePool[projectile];
    bulletType = BulletDefTable[shotRecord.bulletKind].bulletType;
    // The last step of the shot gives its direction. If it has not moved there is none, and the
    // reaction stays A_IMPACT.
    const Vec3 d = shot::Sub(shotRecord.position, shotRecord.previousPosition);
    withDirection = Vec3LengthSq(d) > 0.0f;
    if (withDirection) shotDirection = shot::Unit(d);
    if (reactionAllowed && Vec3LengthSq(d) > 0.0f) reaction = ChooseHitReaction(row, shot::Unit(d));
    const FlagDef* def = FindFlag(p, flag);
    // Requests the pass through the body when the struck flag is unknown or its shield is at most
    // 0.5; a shield of 0.6 stops the bullet. Nothing here resets the request.
    if (shotRecord.armourPiercing != 0 && (!def || def->shield <= kPiercedShield)) PassThroughBody = 1;
    if (bulletType == kFireBulletType) reaction = -1;
  }
  float lost = float(damage);
  if (impactAllowed) {
    // A close-combat blow heals its striker and its effect runs through the
    // hero's table.
    const int attacker = p.lastAttackerRow;
    bool blow = false;
    if (ValidPersoRow(attacker) && IsPersoPresent(&PersoTable[attacker])) {
      const Perso& a = PersoTable[attacker];
      // A blow is recognised by the type of the attacker's current attack, 1 or 2, not by the
      // projectile argument.
      blow = a.currentAttack >= 0 && a.currentAttack < kMaxPersoAttacks &&
             (a.attacks[a.currentAttack].type == 1 || a.attacks[a.currentAttack].type == 2);
      // The striker gains 5 points times the whole part of the factor: 20 at a factor of 4, 5 at a
      // factor of 1.
      if (blow) HealCharacter(attacker, 5 * int(ClassZeroDamageScale));
    }
    const FlagDef* flagDef = FindFlag(p, flag);
    if (!blow)
      StartBodyImpactEffect(row, p.impactBody, bulletType, flag, flagDef ? flagDef->material : -1,
                            withDirection ? &shotDirection : nullptr);
    else if (ValidPersoRow(HeroRow))
      StartBodyImpactEffect(row, PersoTable[HeroRow].impactBody, bulletType, kBlowFlag, kBlowMaterial,
                            withDirection ? &shotDirection : nullptr);
    // False for a blow on anyone but the hero: such a blow wears the flag down but takes no body
    // parts off.
    const bool ownTable = !blow || row == HeroRow;
    if (bulletType == kFireBulletType) ApplyBurnDamage(p.burnState, &p, row, float(damage));
    // The order of the tests matters: DamageFlag has to run before ownTable and the bullet type
    // are looked at, so that blows and fire bullets damage the flag too, even though neither of
    // those cases leads to ProcessDestroyedGroups.
    if (!(p.flags & kPersoFlagIgnoreHits) && p.flagState && DamageFlag(p.flagState, flag, lost) && ownTable &&
        bulletType != kFireBulletType)
      ProcessDestroyedGroups(row, reaction, withDirection ? shotDirection : Vec3{0.0f, 0.0f, 1.0f});
  }
  // Both tests are needed: ProcessDestroyedGroups may have put an action in place of -1 for a
  // character that must not react.
  if (reaction != -1 && reactionAllowed) {
    if (reaction == A_IMPACT && altReaction && PersoGroupHasAction(row, A_IMPACT_MEU)) reaction = A_IMPACT_MEU;
    SetPersoAction(row, reaction, 1.0f);
  }
  // A loss below one whole point is dropped, so 0.9 costs nothing.
  if (!(p.flags & kPersoFlagIgnoreHits) && int(lost) != 0) DamageCharacter(row, int(lost));
  pendingExplosion = false;
  return true;
}

bool HitPerso(int row, int damage, int altReaction, int projectile) {
  return DamagePerso(row, damage, altReaction, projectile);
}

// Returns 1 when the character is dead or finished by this loss, and 0 when it lives on or ignores
// hits.
int DamageCharacter(int row, int points) {
  if (!ValidPersoRow(row)) return 0;
  Perso& p = PersoTable[row];
  if (p.flags & kPersoFlagIgnoreHits) return 0;
  // Leaves before the subtraction, so FinishCharacter does not run again for a dead character.
  if (p.flags & kPersoFlagDead) return 1;
  p.life -= points;
  if (row == HeroRow) StartScreenShake(0.0f, 0.0f, 0.15f, 2.0f);
  // About one hit in twenty brings a line from the hero, either hurt by someone else or having hit
  // another character. Hurting himself stays silent.
  if (Roll(100) < 5) {
    if (row == HeroRow && p.lastAttackerRow != HeroRow)
      SayRandomHeroLine(kHeroLineHurt, 0);
    else if (row != HeroRow && p.lastAttackerRow == HeroRow)
      SayRandomHeroLine(kHeroLineHitEnemy, row);
  }
  // The end comes at 1, not at 0: from 30 points, a loss of 28 leaves 2 and life goes on, while a
  // loss of 29 finishes the character.
  if (p.life > 1) return 0;
  if (row == HeroRow) EnableHeroControl(0);
  // However large the loss, life is put back to 1, the floor that HealCharacter also tests for.
  p.life = 1;
  FinishCharacter(row);
  return 1;
}

void HealCharacter(int row, int points) {
  if (!ValidPersoRow(row)) return;
  Perso& p = PersoTable[row];
  // A character at the floor of 1 or marked dead cannot be healed back. For the others the sum
  // stops at kMaxLife, so 95 plus 20 gives 100.
  if (p.life <= 1 || (p.flags & kPersoFlagDead)) return;
  p.life = std::min(kMaxLife, p.life + points);
}

void InitBodyPartLife(int row, int lifePoints) {
  if (!ValidPersoRow(row)) return;
  int32_t* part = PersoTable[row].bodyPartLife;
  // Entries that none of the lines below name keep 0.
  std::fill(part, part + kBodyPartLifeCount, 0);
  const int32_t l = lifePoints;
  // The divisions drop the remainder, and the added 1 keeps a small total from giving a part 0. A
  // total of 100 gives 21 here, then 3, 5, 11 and 15 for the groups below.
  part[0] = l / 5 + 1;
  for (int i : {1, 4}) part[i] = l / 50 + 1;
  for (int i : {2, 5, 9, 10, 11, 18}) part[i] = l / 25 + 1;
  for (int i : {3, 6, 19}) part[i] = l / 10 + 1;
  for (int i : {7, 8}) part[i] = l / 7 + 1;
}

// Takes off the faces that carry this flag number by clearing their state; the mesh itself is not
// changed. If none was left to clear, the function ends without touching LastHit or the mesh
// flags.
void RemoveBodyPartFaces(int row, int flagType) {
  if (!ValidPersoRow(row)) return;
  Perso& p = PersoTable[row];
  const CompiledMesh* mesh = PersoSkinMesh(p);
  if (!mesh) return;
  bool removed = false;
  std::vector<Frame*> nodes;  // the bones of the removed faces
  const size_t count = std::min(mesh->faceWalls.size(), size_t(kPersoFaceStateCount));
  for (size_t f = 0; f < count; ++f) {
    if (int(mesh->faceWalls[f]) != flagType || p.faceStates[f] != 1) continue;
    p.faceStates[f] = 0;
    removed = true;
    const size_t corner = f * 3;
    if (corner >= mesh->indices.size() || mesh->indices[corner] >= mesh->vertexBones.size()) continue;
    const size_t bone = mesh->vertexBones[mesh->indices[corner]];
    if (bone >= p.model.nodes.size() || !p.model.nodes[bone]) continue;
    Frame* node = &p.model.nodes[bone]->frame;
    // The torso is left out, so the climb below cannot move the hit onto it.
    if (node != p.bodyNodes[kBodyNodeTorso]) nodes.push_back(node);
  }
  if (!removed) return;
  p.meshStateFlags |= 0x1;
  // The hit climbs to the removed part's root: the effects of the hit
  // follow the piece that came off, not a bone inside it.
  for (bool climbed = true; climbed && LastHit.partFrame;) {
    climbed = false;
    // Moves the hit up one bone whenever its parent lost faces in this call, then starts again
    // from there. With a hit on a bone whose parent and grandparent both lost faces, it ends at
    // the grandparent.
    for (Frame* node : nodes)
      if (LastHit.partFrame->parent == node) {
        LastHit.partFrame = node;
        climbed = true;
        break;
      }
  }
}

// Some parts take others with them: 3 also removes 2 and 1, while 2 removes only 1. The cases call
// RemoveBodyPartFaces, which does not cascade, so each must list its whole chain. Parts that are
// already gone do no harm.
void RemoveBodyPart(int row, int flagType) {
  RemoveBodyPartFaces(row, flagType);
  switch (flagType) {
    case 0: RemoveBodyPartFaces(row, 18); break;
    case 3: RemoveBodyPartFaces(row, 2); RemoveBodyPartFaces(row, 1); break;
    case 2: RemoveBodyPartFaces(row, 1); break;
    case 6: RemoveBodyPartFaces(row, 5); RemoveBodyPartFaces(row, 4); break;
    case 5: RemoveBodyPartFaces(row, 4); break;
    default: break;
  }
}

// Takes the same 50 and 51 that character_attacks.cpp passes as kBlowSound and
// kFinishingBlowSound; other values play nothing. Roll starts at 0, so the added 1 gives variants
// 1 to 8 and 1 to 4.
void PlayBodyImpactSound(int kind, const Vec3& position) {
  char name[64];
  if (kind == 50)
    std::snprintf(name, sizeof name, "ImpactsBody/IMP_COUP_%d_BODIE", 1 + Roll(8));
  else if (kind == 51)
    std::snprintf(name, sizeof name, "ImpactsBody/IMP_PIEU_%d_BODIE", 1 + Roll(4));
  else
    return;
  GameSoundManager.PlaySound3D(name, 100, position, 1);
}
