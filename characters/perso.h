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

constexpr int kPersoCount = 64;
constexpr int kTrajectoryPlayerCount = 100;
constexpr int kPerceptionMax = 64;

constexpr int kPersoFlagRemoved = 0x100;
constexpr int kPersoFlagInvulnerable = 0x4000;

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
