// Reading a level's animated objects into the object-animation table and
// binding them to the level objects; see obj_anims.h.
#include "resources/level/obj_anims.h"

#include "resources/archive_manager.h"
#include "platform/ascii.h"
#include "resources/data_file.h"
#include "resources/gen_file.h"
#include "resources/level/animation_files.h"
#include "resources/level/definition_models.h"
#include "resources/level/level_data.h"
#include "resources/level/level_tables.h"
#include "resources/scene/compiled_mesh.h"
#include "resources/scene/model_load_scope.h"
#include "resources/scene/model_slots.h"
#include "resources/scene/scene_file.h"
#include "shell/debug_stream.h"
#include "shell/fatal_error.h"
#include "weapons/obj_anim_player.h"

#include <algorithm>

// Builds the table of animated objects from the level's GEN file and ties its rows to level
// objects. InitAllObjAnims releases the previous level's rows, then fills each row with a model
// split into body and skeleton and with handles to animation slots, which rows may share through
// use counts. Binding comes last and works by name. ReadLevelObjectNames must have run before it,
// since that assigns the object names and overwrites the flags that binding changes.
ObjAnim ObjAnimTable[kObjAnimCount];
static_assert(std::size(ObjAnimTable) == 100);

int ObjAnimCount = 0;

namespace {


// A name under five characters counts as kind 1. Kind 3 matters when binding, which passes such
// rows over.
int KindOfName(const std::string& name) {
  const std::string code = name.size() >= 5 ? name.substr(3, 2) : "";
  if (code == "MI") return 3;
  if (code == "WA") return 2;
  return 1;
}

void LoadObjAnimModel(ObjAnim& row, const std::string& path) {
  ModelLoadScope scope(false);  // CurrentSceneDb is left empty
  OpenSceneFile(path, CurrentSceneDb);
  row.modelSlot = AllocModelSlot(TheArchiveManager().CurrentTree(), path, 1);
  FillModelSlot(row.modelSlot, kCompileRender);
  std::map<std::string, ModelMesh>& meshes = ModelSlotTable[row.modelSlot].meshes;
  // The same scene is instanced twice with opposite filters, so the skeleton nodes land in one
  // object and the others in the body. Both must exist before the skin is bound.
  InstanceSceneNodes(CurrentSceneDb, "", meshes, row.body, IsNotSkeletonNode);
  InstanceSceneNodes(CurrentSceneDb, "", meshes, row.skeleton, IsSkeletonNode);
  PlaceAtWorldOrigin(row.skeleton.frame);
  BindObjectSkin(row.body, row.skeleton);
  row.kind = KindOfName(row.fileName);
}

// The animation files Anim_0 ... of the row; the count ends at the first
// missing key or file.
void LoadObjAnimAnimations(GenFile& gen, ObjAnim& row, const std::string& directory) {
  for (int k = 0; k < row.animationCount; ++k) {
    const char* value = gen.GetStringOrNull(("ANIM_" + std::to_string(k)).c_str());
    if (!value) {
      // The list is cut at the first gap, so that no handle below the count is unset: with NBANIM
      // 3 and ANIM_1 missing the count becomes 1, and ANIM_2 is not read.
      row.animationCount = k;
      return;
    }
    std::string path = directory + value + ".DB";
    // Upper-casing comes before the key is made, so spellings that differ only in case find the
    // same slot.
    UpperCaseAscii(path);
    const int32_t key = NameKey(path);
    int s = FindAnimationSlotByKey(key, path);
    if (s >= 0) {
      row.animations[k] = s;
      // Each row holding a shared slot counts as one user, matched by one ReleaseAnimationSlot
      // call in ReleaseObjAnims.
      ++AnimationSlotTable[s].useCount;
      continue;
    }
    s = FindFreeAnimationSlot();
    if (GetDataFileSize(path) == 0) {
      row.animationCount = k;
      return;
    }
    AnimationSlot& slot = AnimationSlotTable[s];
    slot.useCount = 1;
    slot.nameKey = key;
    slot.path = path;
    row.animations[k] = s;
    ModelLoadScope scope(false);
    OpenSceneFile(path, CurrentSceneDb);
    FillAnimationSlotTracks(slot);
  }
}

// Rows in use bound to the level objects of their name.
void BindObjAnims() {
  const size_t count = std::min(LevelRenderObject.nodes.size(), LevelCollisionObject.nodes.size());
  for (size_t j = 0; j < count; ++j) {
    MeshNode& render = *LevelRenderObject.nodes[j];
    if (!render.mesh) continue;
    const int i = FindObjAnim(render.name);
    // FindObjAnim also searches skipped rows, so inUse has to be checked here.
    if (i < 0 || !ObjAnimTable[i].inUse || ObjAnimTable[i].kind == 3) continue;
    ObjAnimTable[i].boundObject = int32_t(j);
    // The drawn flag is taken from both copies of the level object, while its collision flag stays
    // as it was.
    for (MeshNode* node : {&render, LevelCollisionObject.nodes[j].get()})
      node->objectFlags = (node->objectFlags & ~kObjectDrawn) | kObjectAnimated;
  }
}

}  // namespace

void InitAllObjAnims(int level) {
  // This has to come before ObjAnimCount is reset, because the release walks only the rows that
  // count covers.
  ReleaseObjAnims();
  GenFile gen;
  if (!gen.Open(("DATAS/GENs/Level" + std::to_string(level) + "OBJANIMS.GEN").c_str())) return;
  TheArchiveManager().SelectArchive("Level");
  const char* directoryValue = gen.GetStringOrNull("DIRECTORY");
  if (!directoryValue) return;
  const std::string directory = directoryValue;
  const int m = gen.GetInt("MAX_OBJANIMS", 0);
  // A count equal to the table size is refused too, so at most 99 rows are filled.
  if (m >= kObjAnimCount) RaiseGameError(0, "(InitAllObjAnims) MAX_OBJANIMS REACH!!!");
  for (ObjAnim& row : ObjAnimTable) row.inUse = 0;
  ObjAnimCount = 0;
  for (int i = 0; i < m; ++i) {
    // Counted before the checks below, so row i stays matched to section OBJANIM i even when
    // earlier rows are skipped.
    ++ObjAnimCount;
    ObjAnim& row = ObjAnimTable[i];
    row.reserved = 0;
    if (!gen.SelectSection("OBJANIM", i)) continue;
    const char* fileValue = gen.GetStringOrNull("FILENAME");
    if (!fileValue) continue;
    std::string name = fileValue;
    UpperCaseAscii(name);
    row.fileName = FieldText(name.c_str(), kObjAnimFileNameWidth);
    row.zoneCode = row.fileName.substr(0, 2);
    const std::string path = directory + row.fileName + ".DB";
    if (GetDataFileSize(path) == 0) continue;
    LoadObjAnimModel(row, path);
    row.animationCount = gen.GetInt("NBANIM", 0);
    if (row.animationCount > kObjAnimMaxAnimations) {
      DebugStream << "Object animation " << row.fileName << ": NbAnim " << row.animationCount << " cut to "
                  << kObjAnimMaxAnimations << '\n';
      // The cut keeps the loader inside the row's animations array: NBANIM 7 becomes 5.
      row.animationCount = kObjAnimMaxAnimations;
    }
    if (row.animationCount <= 0) {
      row.animationCount = 0;
      continue;
    }
    row.inUse = 1;
    SetObjAnimation(i, 0, 0);
    // Stays -1 unless BindObjAnims finds a level object of this name.
    row.boundObject = -1;
    LoadObjAnimAnimations(gen, row, directory);
  }
  gen.Close();
  BindObjAnims();
}

void ReleaseObjAnims() {
  for (int i = 0; i < ObjAnimCount && i < kObjAnimCount; ++i) {
    ObjAnim& row = ObjAnimTable[i];
    // Released rows are marked unused below, so a second call does not release their slots again.
    if (!row.inUse) continue;
    ReleaseModelSlot(row.modelSlot);
    row.modelSlot = -1;
    EmptyDefinitionObject(row.skeleton);
    EmptyDefinitionObject(row.body);
    row.inUse = 0;
    for (int k = 0; k < row.animationCount && k < kObjAnimMaxAnimations; ++k) {
      if (row.animations[k] == -1) continue;
      ReleaseAnimationSlot(row.animations[k]);
      row.animations[k] = -1;
    }
  }
}

// A linear search in which the first of several equal names wins. The row found may be one that
// was skipped while loading, so callers that need a loaded object must test inUse.
int FindObjAnim(const std::string& name) {
  for (int i = 0; i < ObjAnimCount && i < kObjAnimCount; ++i)
    if (ObjAnimTable[i].fileName == name) return i;
  return -1;
}
