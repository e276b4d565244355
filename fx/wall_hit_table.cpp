// The bullet-hits-wall table; see wall_hit_table.h.
#include "fx/wall_hit_table.h"

#include "fx/fx_list_registry.h"
#include "resources/gen_file.h"
#include "shell/debug_stream.h"
#include "weapons/def_lists.h"

#include <cstdio>
#include <iterator>

namespace {

// Turns the sections of an effect file into entries keyed by bullet, surface and surface kind, and
// picks one entry for a hit. The constructor fills the table: GetOrCreate finds or makes an entry
// by its key, and AddItem files it in a group per surface. GenerateHit then lets ChooseEntry
// search those groups from specific to general and runs the chosen entry's Generate. The names
// become numbers and generators during construction, so the definition lists and the referenced
// managers must be filled before it.
constexpr const char* kTableFile = "ImpactWall.GEN";
constexpr const char* kDiagnosticOwner = "DATAS/GENs/ImpactWall.GEN";
// Slots run from 0 to 3 for each key word, as in Flash0 to Flash3; Flash3p holds the probability
// of Flash3.
constexpr int kReferencesPerKind = 4;

struct ReferenceKind {
  const char* keyWord;
  const char* manager;
  const char* kindWord;  // as the diagnostic names it
  // Sends the reference to the weighted list, where its probability counts as a share instead of
  // an independent chance.
  bool exclusive;
};

// The order the keys are read in.
constexpr ReferenceKind kReferenceKinds[] = {
    {"Etinc", "EtincelleGenManager", "Etincelle", false},
    {"Impact", "ImpactGenManager", "Impact", false},
    {"Flash", "FlashGenManager", "Flash", false},
    {"Mesh", "MeshGenManager", "Mesh", false},
    {"MeshSpray", "MeshSprayGenManager", "MeshSpray", false},
    {"MeshExplode", "ExplodeMeshGenManager", "ExplodeMesh", false},
    {"PartSpray", "ParticuleSprayGenManager", "PartSpray", false},
    {"Light", "LightGenManager", "Light", false},
    {"Eclair", "EclairsGenManager", "Eclair", false},
    {"Sound", "CSoundFXGeneratorManager", "Sound", false},
    {"SoundExclu", "CSoundFXGeneratorManager", "SoundExclu", true},
    {"Laser", "LaserGenManager", "Laser", false},
    {"ActionPoint", "ActionPointFXGenManager", "Action Point", false},
};
static_assert(std::size(kReferenceKinds) == 13);

// A number for a name; -1 and the diagnostic line when unknown.
int NumberOrNote(int number, const char* what, const char* name) {
  // An unknown name is noted but its section is kept: the -1 returned equals kAnyBulletOrSurface,
  // so an unknown bullet files the entry under any bullet.
  if (number < 0) DebugStream << kDiagnosticOwner << "<>::Unknown " << what << " type : " << name << '\n';
  return number;
}

}  // namespace

void BulletHitWallGenerator::Generate(FXSpawnInfo* info) {
  for (const EffectReference& ref : independent)
    if (ref.Plays()) ref.generator->Generate(info);
  if (exclusive.empty()) return;
  // Walks the running sum until it reaches the draw. With weights 3 and 1, x = 2.5 stops at the
  // first reference, while x = 3.5 passes 3 and stops at the second. This needs totalWeight to
  // equal the sum of the weights in the list.
  const float x = EffectRandom() * totalWeight;
  float sum = 0.0f;
  for (const EffectReference& ref : exclusive) {
    sum += ref.probability;
    if (sum >= x) {
      ref.generator->Generate(info);
      return;
    }
  }
}

BulletHitWallGenManager::BulletHitWallGenManager() : FXGenManager(kName) {
  GenFile file;
  std::string path = std::string(kEffectFileFolder) + kTableFile;
  if (!file.Open(path)) return;
  const int maxFx = ReadMaxFx(file, path);
  // The upper bound is included, so a MAXFX of 0 still reads section 0. Gaps in the numbering are
  // skipped and do not end the reading.
  for (int n = 0; n <= maxFx; ++n) {
    if (!file.SelectSection("IMPACTW", n)) continue;
    int surface = kAnyBulletOrSurface, kind = kSurfaceMaterial;
    const std::string wallName = file.GetString("TypeWall", "");
    if (!wallName.empty()) {
      surface = NumberOrNote(FindWallNumber(WallDefList, wallName.c_str()), "Wall", wallName.c_str());
      kind = kSurfaceWall;
    } else {
      const std::string materialName = file.GetString("TypeMaterial", "DEFAULT");
      // "DEFAULT" is no material: any material.
      const int number = FindDefNumberByName(MaterialDefList, materialName.c_str());
      surface = materialName == "DEFAULT" ? number : NumberOrNote(number, "Material", materialName.c_str());
    }
    const std::string bulletName = file.GetString("TypeBullet", "DEFAULT");
    const int bulletNumber = FindDefNumberByName(BulletDefList, bulletName.c_str());
    const int bullet = bulletName == "DEFAULT" ? bulletNumber : NumberOrNote(bulletNumber, "Bullet", bulletName.c_str());
    // Sections with the same key share one entry, so a later section adds its references to those
    // already there.
    BulletHitWallGenerator* entry = GetOrCreate(bullet, surface, kind);
    for (const ReferenceKind& k : kReferenceKinds) {
      std::vector<EffectReference> read;
      ReadEffectReferences(file, k.keyWord, kReferencesPerKind, true, k.manager, k.kindWord, kDiagnosticOwner, &read);
      std::vector<EffectReference>& target = k.exclusive ? entry->exclusive : entry->independent;
      for (const EffectReference& ref : read) {
        // Inserting in front reverses the reading order: Etinc0, Etinc1, Flash0 end up as Flash0,
        // Etinc1, Etinc0.
        target.insert(target.begin(), ref);
        if (k.exclusive) entry->totalWeight += ref.probability;
      }
    }
  }
  file.Close();
}

BulletHitWallGenManager::~BulletHitWallGenManager() = default;

// A group is created with its first entry and so is never empty, which lets front() stand for the
// key of the whole group. The surface fields of a filed entry must therefore not change. The cast
// requires every generator added here to be a BulletHitWallGenerator.
FXGenerator* BulletHitWallGenManager::AddItem(FXGenerator* generator) {
  FXGenManager::AddItem(generator);
  auto* entry = static_cast<BulletHitWallGenerator*>(generator);
  for (const std::unique_ptr<SurfaceGroup>& group : surfaceIndex) {
    const BulletHitWallGenerator* first = group->front();
    if (first->surfaceKind == entry->surfaceKind && first->surfaceNumber == entry->surfaceNumber) {
      group->push_back(entry);
      return generator;
    }
  }
  surfaceIndex.insert(surfaceIndex.begin(), std::make_unique<SurfaceGroup>(SurfaceGroup{entry}));
  return generator;
}

BulletHitWallGenerator* BulletHitWallGenManager::GetOrCreate(int bulletType, int surfaceNumber, int surfaceKind) {
  char name[48];
  // The name is the key: bullet 7 on wall 5 gives "7_5_0". Three ints of at most 11 characters,
  // two underscores and the terminator need 36 bytes.
  std::snprintf(name, sizeof name, "%d_%d_%d", bulletType, surfaceNumber, surfaceKind);
  if (FXGenerator* found = FindGenerator(name)) return static_cast<BulletHitWallGenerator*>(found);
  auto* entry = new BulletHitWallGenerator(name, bulletType, surfaceNumber, surfaceKind);
  AddItem(entry);
  return entry;
}

const BulletHitWallGenManager::SurfaceGroup* BulletHitWallGenManager::FindGroup(int surfaceNumber,
                                                                                int surfaceKind) const {
  for (const std::unique_ptr<SurfaceGroup>& group : surfaceIndex)
    if (group->front()->surfaceKind == surfaceKind && group->front()->surfaceNumber == surfaceNumber)
      return group.get();
  return nullptr;
}

BulletHitWallGenerator* BulletHitWallGenManager::FindInGroup(const SurfaceGroup* group, int bulletType) {
  // Accepting null lets ChooseEntry pass on the result of FindGroup for the any-material group
  // unchecked.
  if (!group) return nullptr;
  for (BulletHitWallGenerator* entry : *group)
    if (entry->bulletType == bulletType) return entry;
  return nullptr;
}

BulletHitWallGenerator* BulletHitWallGenManager::ChooseEntry(int bulletType, int wall, int material) const {
  const SurfaceGroup* w = FindGroup(wall, kSurfaceWall);
  const SurfaceGroup* m = FindGroup(material, kSurfaceMaterial);
  const int any = kAnyBulletOrSurface;
  BulletHitWallGenerator* found = nullptr;
  if (w) {
    if ((found = FindInGroup(w, bulletType))) return found;
    // With a wall entry and no material one, the any-material entries are
    // not consulted.
    if (!m) return FindInGroup(w, any);
    // With both groups present, an exact bullet match on any material beats an any-bullet entry
    // for this very wall. The any-bullet entry of the any-material group is not tried here, even
    // when the result is null.
    const SurfaceGroup* d = FindGroup(any, kSurfaceMaterial);
    if ((found = FindInGroup(m, bulletType)) || (found = FindInGroup(d, bulletType)) ||
        (found = FindInGroup(w, any)))
      return found;
    return FindInGroup(m, any);
  }
  const SurfaceGroup* d = FindGroup(any, kSurfaceMaterial);
  if (m) {
    if ((found = FindInGroup(m, bulletType)) || (found = FindInGroup(d, bulletType))) return found;
    return FindInGroup(m, any);
  }
  // Only a hit with neither a wall nor a material group can reach the entry for any bullet on any
  // material.
  if ((found = FindInGroup(d, bulletType))) return found;
  return FindInGroup(d, any);
}

void BulletHitWallGenManager::GenerateHit(int bulletType, int wall, int material, FXSpawnInfo* spawn) {
  if (!EffectListsReady("BulletHitWallGenManager::GenerateHit")) return;
  if (BulletHitWallGenerator* entry = ChooseEntry(bulletType, wall, material)) entry->Generate(spawn);
}
