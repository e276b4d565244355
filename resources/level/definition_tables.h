// The fixed definition and slot tables of the resources: bullets, items,
// weapons, object animations, trajectories, animation slots and model
// slots. The tables are built with the other game-state tables
// (shell/game/state); the loaders that fill them are declared here.
#pragma once

#include "math/frame.h"
#include "resources/scene/model_slots.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr int kBulletDefCount = 30;
constexpr int kItemDefCount = 130;
constexpr int kWeaponDefCount = 9;
constexpr int kObjAnimCount = 100;
constexpr int kTrajectRowCount = 250;

struct BulletDef {
  std::string name;
  int32_t counters[4] = {};
  float parameters[16] = {};
  Frame frame;
  std::vector<void*> nodes;
};

struct ItemDef {
  std::string name;
  int32_t kind = 0;
  int32_t inventoryText = -1;
  Frame frames[2];
};

struct WeaponDef {
  std::string name;
  int32_t bulletsLoaded = 0;
  Frame frame;
};

struct ObjAnim {
  Frame frames[2];
  std::vector<void*> nodes;
  int32_t counters[2] = {};
};

struct TrajectRow {
  int32_t words[8] = {};
};

extern BulletDef BulletDefTable[kBulletDefCount];
extern ItemDef ItemDefTable[kItemDefCount];
extern WeaponDef WeaponDefTable[kWeaponDefCount];
extern ObjAnim ObjAnimTable[kObjAnimCount];
extern TrajectRow TrajectTable[kTrajectRowCount];

void InitAllBullets();
void ReleaseBullets();
void InitAllItems();
void ReleaseItems();
void InitAllWeapons();
void ReleaseWeapons();
// Empties every weapon's loaded rounds (the level change to level 13).
void ClearLoadedBullets();
void InitAllObjAnims(int level);
void ReleaseObjAnims();
void InitAllTraject();
void InitLevelTrajects(int level);
void ReleaseAllTrajects();
// The level's hideouts and trajectories (before a level is loaded again).
void ReleaseLevelTrajects();
