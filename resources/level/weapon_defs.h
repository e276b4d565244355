// The weapon definitions of WEAPONS.GEN: one row per weapon with its
// bullet, magazine, flash, sounds, reload item and model, whose muzzle,
// target and laser frames are found by name. The weapon use, inventory and
// HUD read rows by weapon index.
#pragma once

#include "math/frame.h"
#include "resources/scene/mesh_object.h"

#include <cstdint>
#include <string>

inline constexpr int kWeaponDefCount = 9;
inline constexpr size_t kWeaponNameWidth = 32;
inline constexpr size_t kWeaponModelFileWidth = 260;
inline constexpr size_t kWeaponSoundWidth = 100;
// The reload item of a weapon that names none the item table knows.
inline constexpr int kDefaultReloadItem = 40;

struct WeaponDef {
  int32_t counter = 0;   // kept by the weapon use
  int32_t loaded = 0;    // the model is loaded
  int32_t attached = 0;  // the model hangs in a character's hierarchy
  int32_t defined = 0;
  int32_t dropFlag = 0;
  std::string name;       // field of kWeaponNameWidth bytes
  std::string modelFile;  // with ".DB"; field of kWeaponModelFileWidth bytes
  int32_t bullet = -1;
  int32_t magazineSize = 0;
  int32_t bulletsLoaded = 0;
  float magic = 0.0f;
  int32_t drawLaser = 1;
  int32_t shootMode = 1;
  float flashScale = 1.0f;
  float flashTime = 0.1f;
  std::string sound;  // field of kWeaponSoundWidth bytes
  int32_t reloadItem = kDefaultReloadItem;
  int32_t modelSlot = -1;
  std::string shootSound;
  MeshObject model;
  Frame* fireFrame = nullptr;
  Frame* targetFrame = nullptr;
  Frame* secondFireFrame = nullptr;
  Frame* secondTargetFrame = nullptr;
  Frame* laserFrame = nullptr;
  Frame* laserEndFrame = nullptr;
};

extern WeaponDef WeaponDefTable[kWeaponDefCount];

void InitAllWeapons();
void ReleaseWeapons();
// Empties every weapon's loaded rounds (the level change to level 13).
void ClearLoadedBullets();
