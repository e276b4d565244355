// The body and foot hit tables. Each character type names a body table and
// a foot table; the managers "BulletHitBodyGenManager" and
// "FootHitWallGenManager" load every file once (from DATAS/GENs/SFX/) and
// find it again by its name. Their own generator chains stay empty: the
// entries belong to their files. (The wall table is fx/wall_hit_table.h.)
#pragma once

#include "fx/foot_impact_file.h"
#include "fx/fx_framework.h"
#include "fx/hit_references.h"

#include <cstdint>
#include <string>
#include <vector>

// BulletHitBodyGenerator::kind.
enum BodyKind : int { kBodyFlag = 0, kBodyMaterial = 1 };

// One body-hit entry "<bullet>_<type>" (the kind is not in the name).
class BulletHitBodyGenerator : public FXGenerator {
 public:
  BulletHitBodyGenerator(std::string entryName, int bullet, int type, int entryKind)
      : FXGenerator(std::move(entryName)), bulletType(bullet), bodyType(type), kind(entryKind) {}
  FXGenerator* GetObject() override { return this; }
  const char* GetClassName() const override { return "BulletHitBodyGenerator"; }
  void Generate(FXSpawnInfo* info) override { references.Start(info); }

  int bulletType;  // -1: any bullet
  int bodyType;    // a hit-flag or material number; -1: any
  int kind;
  HitReferences references;
};

// One loaded body-impact table.
struct BodyImpactFile {
  // A file starts with its "Default" generator (any bullet, any flag).
  explicit BodyImpactFile(std::string fileName);
  BodyImpactFile(const BodyImpactFile&) = delete;
  BodyImpactFile& operator=(const BodyImpactFile&) = delete;
  // Deletes the generators.
  ~BodyImpactFile();

  // Takes the generator, in front; the key (-1, -1, flag) makes it the
  // default generator.
  void AddGenerator(BulletHitBodyGenerator* generator);
  // The entry of exactly that key; null when none.
  BulletHitBodyGenerator* Find(int bullet, int type, int kind) const;
  // The entry a hit plays: this bullet on the flag, this bullet on any
  // material, any bullet on the flag, this bullet on the material, any
  // bullet on the material, else the default generator.
  BulletHitBodyGenerator* Choose(int bullet, int flag, int material) const;

  std::string name;  // as the character type gives it, compared exactly
  std::vector<BulletHitBodyGenerator*> generators;  // newest first
  BulletHitBodyGenerator* defaultGenerator = nullptr;
  BodyImpactFile* next = nullptr;
};

class BulletHitBodyGenManager : public FXGenManager {
 public:
  static constexpr const char* kName = "BulletHitBodyGenManager";
  BulletHitBodyGenManager() : FXGenManager(kName) {}
  ~BulletHitBodyGenManager() override;
  // 1 when the file is loaded or was loaded before, 0 when it cannot be
  // opened; a file without an IMPACTB section registers nothing.
  int LoadFile(const std::string& fileName);
  // The entry of that key in the named file, made (with the file) when
  // absent.
  BulletHitBodyGenerator* GetOrCreateInFile(const std::string& fileName, int bullet, int type, int kind);
  // Plays the file's entry for the hit (BodyImpactFile::Choose); nothing
  // without a file or without the effect lists.
  static void GenerateHit(BodyImpactFile* file, int bullet, int flag, int material, FXSpawnInfo* spawn);

  int32_t fileCount = 0;
  BodyImpactFile* files = nullptr;  // newest first

 protected:
  FXGenerator* CreateGenerator(const std::string&) override { return nullptr; }
};

class FootHitWallGenManager : public FXGenManager {
 public:
  static constexpr const char* kName = "FootHitWallGenManager";
  FootHitWallGenManager() : FXGenManager(kName) {}
  ~FootHitWallGenManager() override;
  // 1 when loaded now or before, 0 when the file cannot be opened; a file
  // without a FOOTW_0 section registers nothing.
  int LoadFile(const std::string& fileName);
  // The entry of that key in the named file, made (with the file) when
  // absent.
  FootHitWallGenerator* GetOrCreateInFile(const std::string& fileName, int action, int surface, int kind);
  // The footstep effect of the table that fits (see FootImpactFile); none
  // without the effect lists.
  static FootHitWallGenerator* GenerateHit(FootImpactFile* file, int action, int wall, int material,
                                           FXSpawnInfo* spawn);

  int32_t fileCount = 0;
  FootImpactFile* files = nullptr;  // newest first

 protected:
  FXGenerator* CreateGenerator(const std::string&) override { return nullptr; }
};

// The loaded table of that exact name; none when not loaded.
BodyImpactFile* FindLoadedImpactFile(const BulletHitBodyGenManager* manager, const std::string& fileName);
FootImpactFile* FindLoadedImpactFile(const FootHitWallGenManager* manager, const std::string& fileName);
