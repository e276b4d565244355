// The body and foot hit tables: each character type names one of each, the
// managers "BulletHitBodyGenManager" and "FootHitWallGenManager" load every
// file once (from DATAS/GENs/SFX/) and find it again by its name. The
// effects a table starts come with the effects subsystem; until then a
// loaded table holds no entry and starts nothing.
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

class BulletHitBodyGenManager : public FXGenManager {
 public:
  static constexpr const char* kName = "BulletHitBodyGenManager";
  BulletHitBodyGenManager() : FXGenManager(kName) {}
  ~BulletHitBodyGenManager() override;
  // 1 when the file is loaded or was loaded before, 0 when it cannot be
  // opened; a file without an IMPACTB section registers nothing.
  int LoadFile(const std::string& fileName);

  int32_t fileCount = 0;
  BodyImpactFile* files = nullptr;  // newest first
};

class FootHitWallGenManager : public FXGenManager {
 public:
  static constexpr const char* kName = "FootHitWallGenManager";
  FootHitWallGenManager() : FXGenManager(kName) {}
  ~FootHitWallGenManager() override;
  // 1 when loaded now or before, 0 when the file cannot be opened; a file
  // without a FOOTW_0 section registers nothing.
  int LoadFile(const std::string& fileName);
  // The footstep effect of the table that fits; see FootImpactFile.
  static FootHitGenerator* GenerateHit(FootImpactFile* file, int action, int wall, int material,
                                       FXSpawnInfo* spawn);

  int32_t fileCount = 0;
  FootImpactFile* files = nullptr;  // newest first
};

// The loaded table of that exact name; none when not loaded.
BodyImpactFile* FindLoadedImpactFile(const BulletHitBodyGenManager* manager, const std::string& fileName);
FootImpactFile* FindLoadedImpactFile(const FootHitWallGenManager* manager, const std::string& fileName);
