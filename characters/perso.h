// The character records: the 64-row PersoTable (row 0 is the hero), the
// hero's extra record and the trajectory players.
#pragma once

#include "math/frame.h"
#include "math/vec.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class MeshObject;
struct FootEffectState;
struct Material;

constexpr int kPersoCount = 64;
constexpr int kTrajectoryPlayerCount = 100;
constexpr int kPerceptionMax = 64;
constexpr int kPostureGroupCount = 30;
constexpr int kPersoActionCount = 138;  // the ActionTable's length
constexpr int kMaxPersoAttacks = 45;

constexpr int kPersoFlagRemoved = 0x100;
constexpr int kPersoFlagInvulnerable = 0x4000;
// Flag bits the collision passes branch on.
constexpr int kPersoFlagLanded = 0x8;
constexpr int kPersoFlagFreeSweep = 0x10;
constexpr int kPersoFlagFalling = 0x20;
constexpr int kPersoFlagZoneOnly = 0x40;
constexpr int kPersoFlagNoSweep = 0x80;
constexpr int kPersoFlagFrozenInAir = 0x100000;
constexpr int kPersoFlagDead = 0x4;
constexpr int kPersoFlagHasStickAttack = 0x200000;
constexpr int kPersoFlagStickHold = 0x400000;
// Not a valid enemy for the perception (0x40000 also walks with A_WALK_1).
constexpr int kPersoFlagNotEnemy = 0x20000;
constexpr int kPersoFlagNotEnemyWalk1 = 0x40000;
// Bits 0x10 to 0x40 of the collision passes, cleared when a character lies.
constexpr int kPersoFlagsMoving = kPersoFlagFreeSweep | kPersoFlagFalling | kPersoFlagZoneOnly;
// The heading words: bits 0-11 pitch, bits 12-23 yaw, 4096 units a turn.
constexpr int32_t kHeadingYawMask = 0xFFF000;

// Actions of a fall and its two landings.
constexpr int kActionFalling = 37;
constexpr int kActionLandLow = 38;
constexpr int kActionLandHigh = 39;

struct PerceptionEntry {
  float distance = 0.0f;
  int row = -1;
  int kind = 0;  // 2 = seen
};

// One attack of a character, from an ATTACK_<i> section of its definition.
struct PersoAttack {
  int32_t selected = 0;  // 1 once read
  int32_t group = 0;
  int32_t animation = -1;  // action id
  int32_t type = -1;       // index of AttackTypeNames
  int32_t fireFrame = 0;
  int32_t bullet = 0;  // row of the bullet definitions
  int32_t damage = 0;
  float perfectDistance = 0.0f;
  float minDistance = 0.0f;
  float maxDistance = 0.0f;
  float reach = 0.0f;  // STICK attacks only
  int32_t endAnimation = -1;
  int32_t fireFrequency = 0;
  int32_t moveFrequency = 0;
  Frame* frame = nullptr;  // skeleton node of the attack, none when unnamed
};

struct Perso {
  Perso() {
    for (auto& group : animHandles)
      for (int32_t& h : group) h = -1;
  }
  std::string instanceName;
  std::string definitionName;
  char zoneCode[3] = {0, 0, 0};
  int32_t flags = 0;
  // Primary action (ActionTable id), its blend-in and priority; the
  // upper-body action, -1 when none; the posture group in use.
  int32_t stateCode = 0;
  float actionBlend = 0.0f;
  int32_t actionPriority = 0;
  int32_t upperAction = -1;
  int32_t posture = 0;
  int32_t currentWeapon = -1;
  int32_t rememberedWeapon = -1;
  int32_t aiKind = 0;
  int32_t life = 0;  // 0 empty row, 1 dead, 100 full
  float viewDistance = 0.0f;
  Vec3 position{0.0f, 0.0f, 0.0f};
  // The character's placement in the world.
  Frame frame;
  float drawStyleTiming = 0.0f;
  int32_t weaponFlags = 0;
  int32_t perceptionCount = 0;
  PerceptionEntry perception[kPerceptionMax];
  // The skeleton (its nodes by number) and the skin (the compiled mesh of
  // its second node is the skin mesh); none until a model is bound.
  MeshObject* skeleton = nullptr;
  MeshObject* skin = nullptr;

  // Collision with the level. Lengths of the collision scale with
  // sizeFactor; the first node of the skeleton is its root node.
  float sizeFactor = 1.0f;
  float collisionRadius = 0.0f;
  Vec3 rootPosition{0.0f, 0.0f, 0.0f};
  Vec3 previousRootPosition{0.0f, 0.0f, 0.0f};
  int32_t collisionState = 0;
  int32_t headingWords[2] = {0, 0};
  Frame axesFrame;  // the character's orientation for the probe offsets
  Frame* torsoFrame = nullptr;
  int32_t floorObjectIndex = -1;
  std::string floorName;
  Vec3 fallStart{0.0f, 0.0f, 0.0f};
  Vec3 aiTarget{0.0f, 0.0f, 0.0f};
  Vec3 aiGoal{0.0f, 0.0f, 0.0f};
  int32_t followsPath = 0;
  // Wall avoidance: seconds left of the current avoidance, and the side to
  // turn to when the target is dead ahead (non-zero: left).
  float avoidanceTimer = 0.0f;
  int32_t preferredTurnSide = 0;
  int32_t aiMode = 0;
  int32_t footstepsEnabled = 0;
  FootEffectState* footEffects = nullptr;  // not owned
  Frame* leftFoot = nullptr;
  Frame* rightFoot = nullptr;

  // Animations: the slot of each (posture group, action id), -1 for none,
  // and per group 1 when the AI may move in it (it has a walk, run or
  // escape animation).
  int32_t animHandles[kPostureGroupCount][kPersoActionCount];
  int32_t postureAiFlags[kPostureGroupCount] = {};
  // Attacks read from the definition file.
  int32_t attackCount = 0;
  int32_t currentAttack = -1;
  PersoAttack attacks[kMaxPersoAttacks];
  float attackTimer = 0.0f;
  // Model: its slot, the per-face state of the skin mesh (1 present: drawn
  // and hittable; 0 removed; one byte per face) and the environment-mapped
  // material.
  int32_t modelSlot = -1;
  uint8_t meshStateFlags = 0;
  int32_t faceCount = 0;
  std::vector<uint8_t> faceStates;
  Material* envMaterial = nullptr;
  // Lights that light the character, kept by the light picking.
  std::map<int32_t, float> lightMap;

  // Hero controls: the lying enemy a close blow may finish (-1 none), the
  // AI's target row, the turning time (s), the facing yaw (radians), the
  // shot and reaction words.
  int32_t finishingTarget = -1;
  int32_t targetRow = -1;
  float speedRot = 0.5f;
  float heading = 0.0f;
  int32_t shotWord = 0;
  int32_t reactionWord = 0;
  // The camera's offset from the hero (neutral (0, -400, 0)) and the value
  // the camera modes read.
  Vec3 viewOffset{0.0f, -400.0f, 0.0f};
  float cameraModeValue = 0.0f;
};

struct HeroStateRecord {
  HeroStateRecord() { Init(); }
  // Identity rotations in both pose tables, counters 0, slot words -1.
  void Init() {
    for (int i = 0; i < 30; ++i) {
      for (int k = 0; k < 3; ++k) quaternionsStat[i][k] = quaternionsShoot[i][k] = 0.0f;
      quaternionsStat[i][3] = quaternionsShoot[i][3] = 1.0f;
    }
    value = 0.0f;
    inZone = zoneCount = 0;
    for (auto& n : zoneNames) n.clear();
    for (auto& w : quaternionSlotWords) w = -1;
  }
  float quaternionsStat[30][4];
  float quaternionsShoot[30][4];
  float value = 0.0f;  // 100.0 after HeroSetup
  int32_t inZone = 0;
  int32_t zoneCount = 0;
  std::string zoneNames[9];
  // Which of the further quaternion slots are taken, four words of -1 while
  // none is.
  int32_t quaternionSlotWords[4] = {-1, -1, -1, -1};
};

struct TrajectoryPlayer {
  int32_t active = 0;
  int32_t index = -1;
};

extern Perso PersoTable[kPersoCount];
extern HeroStateRecord HeroState;
extern TrajectoryPlayer TrajectoryPlayers[kTrajectoryPlayerCount];

extern Perso* HeroPerso;
extern Perso* ControlledPerso;
extern int HeroRow;
// The two hero-state pointers.
extern HeroStateRecord* HeroStatePointer;
extern HeroStateRecord* ControlledHeroStatePointer;
