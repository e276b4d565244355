// The body and foot hit tables. Each character type names a body table and
// a foot table; the managers "BulletHitBodyGenManager" and
// "FootHitWallGenManager" load every file once (from DATAS/GENs/SFX/) and
// find it again by its name. Least forms: a loaded table holds no entry and
// starts nothing. Neither keeps a "DEFAULT". (The wall table is
// fx/wall_hit_table.h.)
#pragma once

#include "fx/foot_impact_file.h"
#include "fx/fx_framework.h"

#include <cstdint>
#include <string>

// One loaded body-impact table.
struct BodyImpactFile {
  std::string name;  // as the character type gives it, compared exactly
  BodyImpactFile* next = nullptr;
};

// Least form of the hit tables' generators: no table makes one yet.
class HitTableGenManager : public FXGenManager {
 public:
  using FXGenManager::FXGenManager;

 protected:
  FXGenerator* CreateGenerator(const std::string& generatorName) override;
};

class BulletHitBodyGenManager : public HitTableGenManager {
 public:
  static constexpr const char* kName = "BulletHitBodyGenManager";
  BulletHitBodyGenManager() : HitTableGenManager(kName) {}
  ~BulletHitBodyGenManager() override;
  // 1 when the file is loaded or was loaded before, 0 when it cannot be
  // opened; a file without an IMPACTB section registers nothing.
  int LoadFile(const std::string& fileName);

  int32_t fileCount = 0;
  BodyImpactFile* files = nullptr;  // newest first
};

class FootHitWallGenManager : public HitTableGenManager {
 public:
  static constexpr const char* kName = "FootHitWallGenManager";
  FootHitWallGenManager() : HitTableGenManager(kName) {}
  ~FootHitWallGenManager() override;
  // 1 when loaded now or before, 0 when the file cannot be opened; a file
  // without a FOOTW_0 section registers nothing.
  int LoadFile(const std::string& fileName);
  // The footstep effect of the table that fits (see FootImpactFile); none
  // without the effect lists.
  static FootHitGenerator* GenerateHit(FootImpactFile* file, int action, int wall, int material,
                                       FXSpawnInfo* spawn);

  int32_t fileCount = 0;
  FootImpactFile* files = nullptr;  // newest first
};

// The loaded table of that exact name; none when not loaded.
BodyImpactFile* FindLoadedImpactFile(const BulletHitBodyGenManager* manager, const std::string& fileName);
FootImpactFile* FindLoadedImpactFile(const FootHitWallGenManager* manager, const std::string& fileName);
