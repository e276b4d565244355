// The character records: the 64-row PersoTable (row 0 is the hero), the
// hero's extra record and the trajectory players. The tables themselves are
// built with the other game-state tables (shell/game/state); this header
// gives their records and names.
#pragma once

#include "math/frame.h"
#include "math/vec.h"

#include <cstdint>
#include <string>
#include <vector>

class MeshObject;
struct FootEffectState;

constexpr int kPersoCount = 64;
constexpr int kTrajectoryPlayerCount = 100;
constexpr int kPerceptionMax = 64;

constexpr int kPersoFlagRemoved = 0x100;
constexpr int kPersoFlagInvulnerable = 0x4000;
// Flag bits the collision passes branch on.
constexpr int kPersoFlagLanded = 0x8;
constexpr int kPersoFlagFreeSweep = 0x10;
constexpr int kPersoFlagFalling = 0x20;
constexpr int kPersoFlagZoneOnly = 0x40;
constexpr int kPersoFlagNoSweep = 0x80;
constexpr int kPersoFlagFrozenInAir = 0x100000;

// Actions of a fall and its two landings.
constexpr int kActionFalling = 37;
constexpr int kActionLandLow = 38;
constexpr int kActionLandHigh = 39;

struct PerceptionEntry {
  float distance = 0.0f;
  int row = -1;
  int kind = 0;  // 2 = seen
};

struct Perso {
  Perso() = default;
  std::string instanceName;
  std::string definitionName;
  char zoneCode[3] = {0, 0, 0};
  int32_t flags = 0;
  int32_t currentAction = 0;
  float actionSpeed = 0.0f;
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
  // One byte per skin triangle: 1 when shots can strike it.
  std::vector<uint8_t> hittableTriangles;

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
  int32_t aiMode = 0;
  int32_t footstepsEnabled = 0;
  FootEffectState* footEffects = nullptr;  // not owned
  Frame* leftFoot = nullptr;
  Frame* rightFoot = nullptr;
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
    for (auto& w : slotWords) w = -1;
  }
  float quaternionsStat[30][4];
  float quaternionsShoot[30][4];
  float value = 0.0f;  // 100.0 after HeroSetup
  int32_t inZone = 0;
  int32_t zoneCount = 0;
  std::string zoneNames[9];
  int32_t slotWords[4] = {-1, -1, -1, -1};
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
