// The resets of a character row, the free-row search and the presence and
// position tests; see perso_record.h.
#include "characters/perso_record.h"

#include "characters/perso.h"
#include "characters/perso_types.h"
#include "platform/random.h"
#include "weapons/world_objects.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <new>

namespace {

constexpr uint32_t kHeadingKeptBits = 0xFF000000;
constexpr int kLethalDamage = 10000;

// A whole number drawn from 0..n: r x n truncated, r = rand / 32767.
int DrawWhole(int n) { return static_cast<int>(static_cast<float>(platform::Rand()) / 32767.0f * float(n)); }

// The words the collision and the hero controls keep in the record go back
// to their built values with it. The footsteps word stays: it goes with the
// foot state, which the type binding creates and releases.
void ResetOtherWords(Perso& p) {
  p.sizeFactor = 1.0f;
  p.collisionState = 0;
  p.avoidanceTimer = 0.0f;
  p.preferredTurnSide = 0;
  p.attackTimer = 0.0f;
  p.shotWord = p.reactionWord = p.weaponFlags = 0;
  p.viewOffset = Vec3{0.0f, -400.0f, 0.0f};
  p.cameraModeValue = 0.0f;
}

}  // namespace

void ResetPersoAiValues(int row) {
  if (!ValidPersoRow(row)) return;
  Perso& p = PersoTable[row];
  p.canAttack = p.canWalk = p.mayFlee = p.pathAllowed = p.fleeEnabled = 1;
  p.pathDirection = p.surroundNotice = p.modeAfterMove = p.mayDodge = p.aiAllowed = 1;
  p.gaGetDown = p.gaGetUp = p.pathTraject = p.zoneAttachment = -1;
  p.mode12FirstRow = p.mode12SecondRow = p.surroundKey = p.surroundSlot = p.opponentRow = -1;
  p.replanPeriod = p.replanTimer = 2.5f;
  p.layTime = 5.0f;
  p.morale = 75;
  p.maxMorale = std::max<uint16_t>(p.morale, 10);
  p.moraleStep = std::max<uint16_t>(uint16_t(p.morale / 10), 1);
  p.hideWeight = 70;
  p.aiPoint = nullptr;
  p.lyingTime = p.hideTime = 0.0f;
  p.forcedCover = p.hidesUsed = p.alreadyCounted = p.noGauge = 0;
  p.finalDestination = Vec3{0.0f, 0.0f, 0.0f};
  p.viaPath = p.pathBound = p.pathActive = p.mode12Moving = p.mode8Option = 0;
  p.mode8Radius = 0.0f;
  p.hideDuration = 5.0f + float(DrawWhole(35));
  p.maxHides = uint16_t(3 + DrawWhole(8));
  p.floorRandomBit = DrawWhole(1);
}

// What the model load and the type binding gave the row (its nodes, its
// animations, its draw style and the other owned objects) is not dropped
// here: the load clears and replaces them itself, the removal gives them
// back, and the hero keeps them across the reset of every new game.
void ResetPersoRecord(int row) {
  if (!ValidPersoRow(row)) return;
  ResetPersoAiValues(row);
  Perso& p = PersoTable[row];
  p.row = row;
  std::copy_n("XX", 3, p.zoneCode);
  p.flags2 = 0;
  p.actionStartFrame = p.actionTime = 0.0f;
  p.posture = p.stateCode = 0;
  // A row that held a character frozen in death must not refuse its next
  // occupant's first action.
  p.actionPriority = 0;
  p.actionAnimSerial = -1;
  p.upperAction = -1;
  p.upperTime = p.upperStartFrame = p.prevActionTime = 0.0f;
  p.prevPosture = p.prevAction = 0;
  p.modelScaleOn = 0;
  p.modelScale = 1.0f;
  p.headPitch = p.headYaw = 0.0f;
  p.currentAttack = -1;
  p.shadow = 1;
  p.speedRot = 0.5f;
  p.heading = 0.0f;
  p.headingWord &= kHeadingKeptBits;
  p.currentWeapon = -1;
  p.defaultWeapon = 0;
  p.aiKind = 1;
  p.patrolTraject = -1;
  p.patrolPoint = p.patrolPointCount = 0;
  p.turnHold = 0.0f;
  p.pushedBy = -1;
  p.colRadius = 30.0f;
  p.inputMoveScale = 1.0f;
  p.flags = kPersoFlagsDefault;
  p.aiMode = 1;
  p.notHeroClass = -1;
  p.item = -1;
  p.scriptMarkWord = 1;
  p.targetMarkerTime = 0.0f;
  p.aiTimer = 5.0f;
  p.timeMemory = 8.0f;
  p.perceptionCount = 0;
  p.life = 0;
  p.deadBodyTime = 6.0f;
  p.doorBits = 0;
  p.finishingTarget = -1;
  // No target and no attacker: the row's next occupant (a character of a new
  // game, or the hero of the next one) does not take over the last one's.
  p.targetRow = -1;
  p.lastAttackerRow = -1;
  p.viewDistance = 800.0f;
  p.fieldOfView = 2000;
  p.modelAlpha = 0.0f;
  std::fill(std::begin(p.faceStates), std::end(p.faceStates), uint8_t(1));
  std::fill(std::begin(p.bodyPartLife), std::end(p.bodyPartLife), 0);
  p.speechActive = 0;
  p.speechTime = 0.0f;
  p.invisibleMark = 0;
  p.lightMap.Clear();
  // Identity in the world: three turns of angle 0 about its own axes.
  FrameSetOrientation(&p.placement, WorldFrame(), Quaternion{0.0f, 0.0f, 0.0f, 1.0f});
  for (auto& node : p.model.nodes) node->frame.userWord = 0;
  p.laserFx = nullptr;
  ResetOtherWords(p);
}

// At start-up every row is as built, then reset: whatever a row held of a
// type binding is given back first.
void ResetPersoRow(int row) {
  if (!ValidPersoRow(row)) return;
  Perso& p = PersoTable[row];
  ReleasePersoType(&p);
  p.~Perso();
  new (&p) Perso();
  ResetPersoRecord(row);
}

void ResetAllPersoRows() {
  for (int row = 0; row < kPersoCount; ++row) ResetPersoRow(row);
}

void ClearHeroNodePointers() {
  HeroState.eyebrowNode = HeroState.leftArmNode = nullptr;
  std::fill(std::begin(HeroState.legNodes), std::end(HeroState.legNodes), nullptr);
}

// Row 0 is the hero's even before the new game's set-up gives it the
// player bit. The node pointers stay: they belong to the loaded model, and
// a new game keeps the hero loaded at start-up (a reload clears them).
void ClearHeroState(int row) {
  if (!ValidPersoRow(row) || (row != 0 && !(PersoTable[row].flags & kPersoFlagPlayer))) return;
  HeroState.zoneCount = HeroState.zoneEntryCount = 0;
  HeroState.heroAim.torsoPitch = HeroState.heroAim.torsoYaw = 0.0f;
  HeroState.heroName.clear();
}

int FindFreePersoRow() {
  for (int row = 0; row < kPersoCount; ++row)
    if (PersoTable[row].life == 0) return row;
  return -1;
}

CompiledMesh* PersoSkinMesh(const Perso& p) {
  return p.secondModel.nodes.size() >= 2 && p.secondModel.nodes[1] ? p.secondModel.nodes[1]->mesh : nullptr;
}

int IsPersoPresent(const Perso* perso) {
  return perso->life != 0 && (perso->flags & kPersoFlagRemoved) == 0 ? 1 : 0;
}

int IsPersoAlive(const Perso* perso) {
  return perso->life != 0 && perso->life != 1 && (perso->flags & kPersoFlagRemoved) == 0 ? 1 : 0;
}

// Only X is looked at: a character thrown into infinity is lost on every
// axis at once.
int CheckPersoPosValid(Perso* perso) {
  if (std::isfinite(perso->position.x)) return 1;
  if (perso->row != -1) DamageCharacter(perso->row, kLethalDamage);
  return 0;
}
