// The bullet definitions of BULLETS.GEN: one row per kind of projectile with
// its damage, range, speed, bounce and physics values, its model, effect
// sequence, type and sounds. Projectiles copy a row when they are fired;
// weapons and attacks find rows by name.
#pragma once

#include "math/vec.h"
#include "resources/scene/mesh_object.h"

#include <cstdint>
#include <string>

inline constexpr int kBulletDefCount = 30;
inline constexpr size_t kBulletSoundWidth = 100;

class SequenceAPGenerator;

struct BulletDef {
  int32_t armourPiercing = 0;
  int32_t defined = 0;
  std::string name;  // upper-case
  float lifetime = 0.0f;
  int32_t hit = 0;
  float distance = 0.0f;
  float maxDistance = 0.0f;
  float speed = 0.0f;
  float collision = 0.0f;
  int32_t bounces = 0;
  int32_t modelSlot = -1;
  MeshObject model;
  int32_t physics = 0;
  Vec3 gravity{0.0f, 0.0f, 0.0f};
  Vec3 firstVector{0.0f, 0.0f, 0.0f};
  Vec3 secondVector{0.0f, 0.0f, 0.0f};
  float mass = 0.0f;
  std::string linkedSounds[2];  // fields of kBulletSoundWidth bytes
  std::string bounceSounds[2];
  SequenceAPGenerator* effectSequence = nullptr;
  int32_t bulletType = 0;  // in the BulletDefList; -1 unknown
};

extern BulletDef BulletDefTable[kBulletDefCount];

void InitAllBullets();
// The first row whose name equals `name` exactly; -1 when none.
int FindBulletDefByName(const std::string& name);
void ReleaseBullets();
