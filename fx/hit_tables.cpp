// Loading the body and foot hit tables once by name; see hit_tables.h.
#include "fx/hit_tables.h"

#include "fx/effect_definition_file.h"
#include "fx/fx_list_registry.h"
#include "resources/gen_file.h"

namespace {

template <class File>
void DeleteFiles(File*& files) {
  while (files) {
    File* next = files->next;
    delete files;
    files = next;
  }
}

template <class File>
File* FindFile(File* files, const std::string& fileName) {
  for (File* f = files; f; f = f->next)
    if (f->name == fileName) return f;
  return nullptr;
}

}  // namespace

FXGenerator* HitTableGenManager::CreateGenerator(const std::string& generatorName) {
  return new FootHitGenerator(generatorName);
}

BulletHitBodyGenManager::~BulletHitBodyGenManager() { DeleteFiles(files); }
FootHitWallGenManager::~FootHitWallGenManager() { DeleteFiles(files); }

BodyImpactFile* FindLoadedImpactFile(const BulletHitBodyGenManager* manager, const std::string& fileName) {
  return manager ? FindFile(manager->files, fileName) : nullptr;
}

FootImpactFile* FindLoadedImpactFile(const FootHitWallGenManager* manager, const std::string& fileName) {
  return manager ? FindFile(manager->files, fileName) : nullptr;
}

int BulletHitBodyGenManager::LoadFile(const std::string& fileName) {
  if (FindLoadedImpactFile(this, fileName)) return 1;
  GenFile file;
  std::string path = "DATAS/GENs/SFX/" + fileName;
  if (!file.Open(path)) return 0;
  const int maxFx = ReadMaxFx(file, path);
  bool hasSection = false;
  for (int n = 0; n <= maxFx && !hasSection; ++n) hasSection = file.SelectSection("IMPACTB", n) != 0;
  if (!hasSection) return 1;
  files = new BodyImpactFile{fileName, files};
  ++fileCount;
  return 1;
}

int FootHitWallGenManager::LoadFile(const std::string& fileName) {
  if (FindLoadedImpactFile(this, fileName)) return 1;
  GenFile file;
  std::string path = "DATAS/GENs/SFX/" + fileName;
  if (!file.Open(path)) return 0;
  if (!file.SelectSection("FOOTW", 0)) return 1;
  auto* table = new FootImpactFile;
  table->name = fileName;
  table->next = files;
  files = table;
  ++fileCount;
  return 1;
}

FootHitGenerator* FootHitWallGenManager::GenerateHit(FootImpactFile* file, int action, int wall, int material,
                                                     FXSpawnInfo* spawn) {
  if (!file || !EffectListsReady("FootHitWallGenManager::GenerateHit")) return nullptr;
  return file->GenerateHit(action, wall, material, spawn);
}
