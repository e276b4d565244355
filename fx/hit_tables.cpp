// The body and foot hit tables; see hit_tables.h and foot_impact_file.h.
#include "fx/hit_tables.h"

#include "characters/perso_flags.h"
#include "fx/effect_definition_file.h"
#include "fx/fx_list_registry.h"
#include "fx/wall_hit_table.h"
#include "platform/random.h"
#include "resources/gen_file.h"
#include "shell/debug_stream.h"
#include "weapons/def_lists.h"

#include <cstdio>
#include <iterator>

namespace {

// Owner text for the foot table's surface messages and the body table's sound references; the
// other references report the path of the file being read.
constexpr const char* kWallTableOwner = "DATAS/GENs/ImpactWall.GEN";
// Indices run from 0 to 7, as in Flash0 to Flash7. Each index is tried, so a gap in the numbering
// does not hide the later ones.
constexpr int kBodyReferencesPerKind = 8;
constexpr int kFootReferencesPerKind = 4;

// The name and the probability have separate words because they can differ: the action point under
// ActionPoint2 has its probability under ActionPointGen2p.
struct BodyReferenceKind {
  const char* nameWord;
  const char* probabilityWord;  // none: always plays
  const char* manager;
  const char* kindWord;
};

// The body table's kinds in reading order (the two sound kinds follow,
// read index by index).
constexpr BodyReferenceKind kBodyKinds[] = {
    {"Flash", nullptr, "FlashGenManager", "Flash"},
    {"Gerbe", nullptr, "GerbeGenManager", "Gerbe"},
    {"Tache", "Tache", "TacheGenManager", "Tache"},
    {"PartSpray", nullptr, "ParticuleSprayGenManager", "PartSpray"},
    {"Etinc", "Etinc", "EtincelleGenManager", "Etinc"},
    {"Mesh", "Mesh", "MeshGenManager", "Mesh"},
    {"MeshFXGen", "MeshFXGen", "MeshFXGenManager", "MeshFXGen"},
    // The probability key of the action points is "ActionPointGen%dp".
    {"ActionPoint", "ActionPointGen", "ActionPointFXGenManager", "ActionPoint"},
};
static_assert(std::size(kBodyKinds) == 8);

struct FootReferenceKind {
  const char* word;
  const char* manager;
};
constexpr FootReferenceKind kFootKinds[] = {
    {"Gerbe", "GerbeGenManager"},
    {"PartSpray", "ParticuleSprayGenManager"},
    {"Impact", "ImpactGenManager"},
    {"Mesh", "MeshGenManager"},
};
static_assert(std::size(kFootKinds) == 4);

template <class File>
void DeleteFiles(File*& files) {
  // The successor is read before the delete, since it is stored in the file being destroyed. The
  // head is taken by reference and ends as null.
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

std::string Key(const char* word, int n, const char* suffix = "") {
  // Key("Sound", 3, "p") gives "Sound3p".
  return std::string(word) + std::to_string(n) + suffix;
}

// -1 for an empty or unknown name.
int DefNumber(const DefList* list, const std::string& name) {
  // The result goes straight into an entry's key, where -1 stands for any; a section without
  // TypeBullet therefore makes an entry for any bullet.
  return name.empty() ? -1 : FindDefNumberByName(list, name.c_str());
}

// The surface of a section: its wall (kind 0) when "TypeWall" is set, else
// its material (kind 1); unknown names are -1, with the wall table's text.
void ReadFootSurface(GenFile& file, int* surface, int* kind) {
  const std::string wallName = file.GetString("TypeWall", "");
  // A wall name settles the surface even when it is unknown: the material is then not read, and
  // the surface stays a wall with a negative number.
  if (!wallName.empty()) {
    *surface = FindWallNumber(WallDefList, wallName.c_str());
    *kind = kSurfaceWall;
    if (*surface < 0) DebugStream << kWallTableOwner << "<>::Unknown Wall type : " << wallName << '\n';
    return;
  }
  const std::string materialName = file.GetString("TypeMaterial", "DEFAULT");
  *surface = FindDefNumberByName(MaterialDefList, materialName.c_str());
  *kind = kSurfaceMaterial;
  // DEFAULT is also what a missing key yields, so it may be absent from the material list without
  // a message.
  if (*surface < 0 && materialName != "DEFAULT")
    DebugStream << kWallTableOwner << "<>::Unknown Material type : " << materialName << '\n';
}

}  // namespace

// ---- body table ----

BodyImpactFile::BodyImpactFile(std::string fileName) : name(std::move(fileName)) {
  // Going through AddGenerator sets defaultGenerator before any section is read, so Choose has its
  // fallback from the start. A later GetOrCreateInFile with this same key fills this entry instead
  // of making a second one.
  AddGenerator(new BulletHitBodyGenerator("Default", -1, -1, kBodyFlag));
}

BodyImpactFile::~BodyImpactFile() {
  // defaultGenerator points to an entry that is also in the list, so it is deleted here with the
  // others and must not be deleted separately.
  for (BulletHitBodyGenerator* g : generators) delete g;
}

void BodyImpactFile::AddGenerator(BulletHitBodyGenerator* generator) {
  generators.insert(generators.begin(), generator);
  if (generator->bulletType == -1 && generator->bodyType == -1 && generator->kind == kBodyFlag)
    defaultGenerator = generator;
}

BulletHitBodyGenerator* BodyImpactFile::Find(int bullet, int type, int kind) const {
  for (BulletHitBodyGenerator* g : generators)
    if (g->bulletType == bullet && g->bodyType == type && g->kind == kind) return g;
  return nullptr;
}

BulletHitBodyGenerator* BodyImpactFile::Choose(int bullet, int flag, int material) const {
  // The order is the priority. For bullet 3, flag 2 and material 7 the keys are 3/2 as flag, 3/any
  // as material, any/2 as flag, 3/7 as material and any/7 as material. An entry for the bullet on
  // any material thus comes before one for the bullet on that very material.
  const int keys[5][3] = {{bullet, flag, kBodyFlag},
                          {bullet, -1, kBodyMaterial},
                          {-1, flag, kBodyFlag},
                          {bullet, material, kBodyMaterial},
                          {-1, material, kBodyMaterial}};
  for (const auto& k : keys)
    if (BulletHitBodyGenerator* g = Find(k[0], k[1], k[2])) return g;
  return defaultGenerator;
}

BulletHitBodyGenManager::~BulletHitBodyGenManager() { DeleteFiles(files); }

BodyImpactFile* FindLoadedImpactFile(const BulletHitBodyGenManager* manager, const std::string& fileName) {
  return manager ? FindFile(manager->files, fileName) : nullptr;
}

BulletHitBodyGenerator* BulletHitBodyGenManager::GetOrCreateInFile(const std::string& fileName, int bullet,
                                                                   int type, int kind) {
  BodyImpactFile* file = FindFile(files, fileName);
  // The table is made with its first entry and linked into the manager at once, so from then on
  // LoadFile takes that name as loaded.
  if (!file) {
    file = new BodyImpactFile(fileName);
    file->next = files;
    files = file;
    ++fileCount;
  }
  if (BulletHitBodyGenerator* found = file->Find(bullet, type, kind)) return found;
  // Two ints of at most 11 characters each, the underscore and the terminator need 24 bytes, so
  // the name is not cut.
  char entryName[32];
  std::snprintf(entryName, sizeof entryName, "%d_%d", bullet, type);
  auto* entry = new BulletHitBodyGenerator(entryName, bullet, type, kind);
  file->AddGenerator(entry);
  return entry;
}

int BulletHitBodyGenManager::LoadFile(const std::string& fileName) {
  // The linked table is the only record of an earlier load. A file that registered nothing has
  // none, so the next call opens it again.
  if (FindLoadedImpactFile(this, fileName)) return 1;
  GenFile file;
  std::string path = kEffectFileFolder + fileName;
  if (!file.Open(path)) return 0;
  const int maxFx = ReadMaxFx(file, path);
  // The highest number is included, and a missing section is skipped rather than ending the walk,
  // so the sections may have gaps.
  for (int n = 0; n <= maxFx; ++n) {
    if (!file.SelectSection("IMPACTB", n)) continue;
    int type = -1, kind = kBodyFlag;
    const std::string flagName = file.GetString("TypeFlagBody", "");
    // A flag name takes precedence over a material. The kind must change together with the type,
    // because flags and materials are numbered separately and the same number can occur in both.
    if (!flagName.empty()) {
      type = FindFlagIndexByName(PersoFlagDefs, flagName.c_str());
    } else {
      type = DefNumber(MaterialDefList, file.GetString("TypeMaterial", ""));
      kind = kBodyMaterial;
    }
    const int bullet = DefNumber(BulletDefList, file.GetString("TypeBullet", ""));
    // Sections with the same key share one entry, and their references add up. The reference stays
    // valid while other entries are added, because each entry is allocated on its own and the
    // file's list holds only pointers.
    HitReferences& refs = GetOrCreateInFile(fileName, bullet, type, kind)->references;
    EffectReference ref;
    for (const BodyReferenceKind& k : kBodyKinds) {
      for (int i = 0; i < kBodyReferencesPerKind; ++i) {
        // The string is kept in a local because its characters must outlive the call below. A kind
        // without a probability word passes null instead of an empty key, which gives probability
        // 1.0.
        const std::string probabilityKey = k.probabilityWord ? Key(k.probabilityWord, i, "p") : std::string();
        if (ReadEffectReference(file, Key(k.nameWord, i), k.probabilityWord ? probabilityKey.c_str() : nullptr,
                                k.manager, k.kindWord, path, &ref))
          refs.AddIndependent(ref);
      }
    }
    // Since AddIndependent inserts in front, what is read last starts first: within one section
    // Sound7 is started before Sound0, and the sounds before the flashes. SoundExclu references go
    // to the other list, of which one is chosen after all the independent ones.
    for (int i = 0; i < kBodyReferencesPerKind; ++i) {
      if (ReadEffectReference(file, Key("SoundExclu", i), Key("SoundExclu", i, "p").c_str(),
                              "CSoundFXGeneratorManager", "SoundExclu", kWallTableOwner, &ref))
        refs.AddExclusive(ref);
      if (ReadEffectReference(file, Key("Sound", i), Key("Sound", i, "p").c_str(), "CSoundFXGeneratorManager",
                              "Sound", kWallTableOwner, &ref))
        refs.AddIndependent(ref);
    }
  }
  file.Close();
  return 1;
}

// Takes the table itself, as FindLoadedImpactFile returns it, so that a hit needs no search by
// file name. Choose picks the entry, whose Generate passes the spawn data to HitReferences::Start.
void BulletHitBodyGenManager::GenerateHit(BodyImpactFile* file, int bullet, int flag, int material,
                                          FXSpawnInfo* spawn) {
  if (!file || !EffectListsReady("BulletHitBodyGenManager::GenerateHit")) return;
  if (BulletHitBodyGenerator* entry = file->Choose(bullet, flag, material)) entry->Generate(spawn);
}

// ---- foot table ----

void FootHitWallGenerator::Generate(FXSpawnInfo* info) {
  for (const EffectReference& ref : independent)
    if (ref.Plays()) ref.generator->Generate(info);
  // The sounds carry no weights: one is taken by remainder, so with 3 sounds a random value of 7
  // plays index 1. The check for an empty list also prevents a division by 0.
  if (!sounds.empty()) sounds[size_t(platform::Rand()) % sounds.size()]->Generate(info);
}

FootImpactFile::~FootImpactFile() {
  for (FootHitWallGenerator* g : generators) delete g;
}

FootHitWallGenerator* FootImpactFile::Find(int action, int surface, int kind) const {
  for (FootHitWallGenerator* g : generators)
    if (g->footAction == action && g->surfaceNumber == surface && g->surfaceKind == kind) return g;
  return nullptr;
}

void FootImpactFile::Add(FootHitWallGenerator* generator) { generators.insert(generators.begin(), generator); }

FootHitWallGenerator* FootImpactFile::GenerateHit(int action, int wall, int material, FXSpawnInfo* spawn) {
  // Both wall keys come before both material keys, so an entry for the wall with any action wins
  // over one for the exact action on the material. Unlike the body table there is no default
  // entry, and a step that matches nothing plays nothing.
  const int keys[4][3] = {{action, wall, kSurfaceWall},
                          {-1, wall, kSurfaceWall},
                          {action, material, kSurfaceMaterial},
                          {-1, material, kSurfaceMaterial}};
  // Cleared before the search, so that after a miss it does not still show the entry of an earlier
  // step.
  last = nullptr;
  for (const auto& k : keys) {
    if (FootHitWallGenerator* g = Find(k[0], k[1], k[2])) {
      g->Generate(spawn);
      last = g;
      return g;
    }
  }
  return nullptr;
}

FootHitWallGenManager::~FootHitWallGenManager() { DeleteFiles(files); }

FootImpactFile* FindLoadedImpactFile(const FootHitWallGenManager* manager, const std::string& fileName) {
  return manager ? FindFile(manager->files, fileName) : nullptr;
}

FootHitWallGenerator* FootHitWallGenManager::GetOrCreateInFile(const std::string& fileName, int action, int surface,
                                                               int kind) {
  FootImpactFile* file = FindFile(files, fileName);
  if (!file) {
    file = new FootImpactFile;
    file->name = fileName;
    file->next = files;
    files = file;
    ++fileCount;
  }
  if (FootHitWallGenerator* found = file->Find(action, surface, kind)) return found;
  // Three ints of at most 11 characters, two underscores and the terminator need 36 bytes. The
  // kind is part of the name here, so a wall and a material with the same number get different
  // names.
  char entryName[48];
  std::snprintf(entryName, sizeof entryName, "%d_%d_%d", action, surface, kind);
  auto* entry = new FootHitWallGenerator(entryName, action, surface, kind);
  file->Add(entry);
  return entry;
}

int FootHitWallGenManager::LoadFile(const std::string& fileName) {
  if (FindLoadedImpactFile(this, fileName)) return 1;
  GenFile file;
  std::string path = kEffectFileFolder + fileName;
  if (!file.Open(path)) return 0;
  // The walk ends at the first number that selects no section, so unlike the body table's sections
  // these must be numbered without gaps.
  for (int n = 0; SelectConsecutiveSection(file, "FOOTW", n); ++n) {
    int surface = -1, kind = kSurfaceMaterial;
    ReadFootSurface(file, &surface, &kind);
    const int action = file.GetInt("TypeFootAction", -1);
    FootHitWallGenerator* entry = GetOrCreateInFile(fileName, action, surface, kind);
    const float lo = file.GetFloat("FreqGenMin", 0.0f);
    const EffectRange repeat = MakeEffectRange(lo, file.GetFloat("FreqGenMax", 0.0f));
    // A second section with the same key overwrites the repeat values of the first, while its
    // references and sounds are added to those already there.
    entry->repeatMin = repeat.min;
    entry->repeatRange = repeat.range;
    EffectReference ref;
    for (const FootReferenceKind& k : kFootKinds)
      for (int i = 0; i < kFootReferencesPerKind; ++i)
        if (ReadEffectReference(file, Key(k.word, i), Key(k.word, i, "p").c_str(), k.manager, k.word, path, &ref))
          entry->independent.insert(entry->independent.begin(), ref);
    // No probability key is passed and only the generator is kept, because Generate chooses among
    // the sounds without weights.
    for (int i = 0; i < kFootReferencesPerKind; ++i)
      if (ReadEffectReference(file, Key("Sound", i), nullptr, "CSoundFXGeneratorManager", "Sound", path, &ref))
        entry->sounds.insert(entry->sounds.begin(), ref.generator);
  }
  file.Close();
  return 1;
}

FootHitWallGenerator* FootHitWallGenManager::GenerateHit(FootImpactFile* file, int action, int wall, int material,
                                                         FXSpawnInfo* spawn) {
  // Null is returned both when nothing could be played and when no entry matched; the caller
  // cannot tell the two apart.
  if (!file || !EffectListsReady("FootHitWallGenManager::GenerateHit")) return nullptr;
  return file->GenerateHit(action, wall, material, spawn);
}
