// The bullet-hits-wall table ("DATAS/GENs/SFX/ImpactWall.GEN"): which
// effects answer a projectile that hits a level surface, by bullet type,
// wall number and material. Each entry names definitions of other kinds
// (sparks, impacts, flashes, meshes, sprays, lights, lightning, sounds,
// lasers, action-point effects), each with its play probability, and a list
// of sounds of which exactly one plays, by weight.
#pragma once

#include "fx/effect_definition_file.h"
#include "fx/fx_framework.h"

#include <memory>
#include <string>
#include <vector>

// BulletHitWallGenerator::surfaceKind.
enum SurfaceKind : int { kSurfaceWall = 0, kSurfaceMaterial = 1 };
// Any bullet, any surface of a kind.
inline constexpr int kAnyBulletOrSurface = -1;

class BulletHitWallGenerator : public FXGenerator {
 public:
  BulletHitWallGenerator(std::string generatorName, int bullet, int surface, int kind)
      : FXGenerator(std::move(generatorName)), bulletType(bullet), surfaceNumber(surface), surfaceKind(kind) {}
  FXGenerator* GetObject() override { return this; }
  const char* GetClassName() const override { return "BulletHitWallGenerator"; }
  // Every independent reference whose draw passes its probability, front
  // to back, then one exclusive reference chosen by weight; each is handed
  // the same spawn info.
  void Generate(FXSpawnInfo* info) override;

  int bulletType;     // -1: any bullet
  int surfaceNumber;  // a wall or material number; -1: any of the kind
  int surfaceKind;
  // Newest pair first (pairs are put in front as they are read).
  std::vector<EffectReference> independent;
  std::vector<EffectReference> exclusive;  // probability: the weight
  float totalWeight = 0.0f;
};

class BulletHitWallGenManager : public FXGenManager {
 public:
  static constexpr const char* kName = "BulletHitWallGenManager";
  // Reads the table; an absent file leaves it empty. No "DEFAULT".
  BulletHitWallGenManager();
  ~BulletHitWallGenManager() override;

  // Pushes the generator (base) and files it in the surface index.
  FXGenerator* AddItem(FXGenerator* generator) override;
  // The entry "<bullet>_<surface>_<kind>", made when absent.
  BulletHitWallGenerator* GetOrCreate(int bulletType, int surfaceNumber, int surfaceKind);
  // The entries of one (surface, kind), in the order they were added.
  using SurfaceGroup = std::vector<BulletHitWallGenerator*>;
  const SurfaceGroup* FindGroup(int surfaceNumber, int surfaceKind) const;
  static BulletHitWallGenerator* FindInGroup(const SurfaceGroup* group, int bulletType);
  // The entry that fits the bullet on the wall of that material; null when
  // none does.
  BulletHitWallGenerator* ChooseEntry(int bulletType, int wall, int material) const;
  // ChooseEntry's Generate with the spawn info; nothing without the effect
  // lists (noted on the debug stream) or without an entry.
  void GenerateHit(int bulletType, int wall, int material, FXSpawnInfo* spawn);

  // Newest group first.
  // Owned here (a manager whose reading stops half way still frees them).
  std::vector<std::unique_ptr<SurfaceGroup>> surfaceIndex;

 protected:
  FXGenerator* CreateGenerator(const std::string&) override { return nullptr; }
};
