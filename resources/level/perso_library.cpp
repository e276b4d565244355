// Character models and animation sets; see perso_library.h.
#include "resources/level/perso_library.h"

#include "math/float_to_int.h"
#include "resources/archive_manager.h"
#include "resources/scene/model_load_scope.h"
#include "resources/scene/model_slot_setup.h"
#include "resources/scene/scene_file.h"

// Shares loaded character models and animation handle sets between rows by name, counting the
// users of each. Acquiring creates an entry on first request and raises its useCount; releasing
// only lowers the count and leaves the entry listed. Purge later deletes entries whose count is
// zero or less, so one wanted again before then is not built anew. Animation slots keep their own
// counts, raised once for each valid handle copied into a set or a row.
PersoLibrary* PersoLibraryInstance = nullptr;

// The scene goes through the shared CurrentSceneDb, which must stay filled until both instancing
// passes have split its nodes into skin and skeleton. Binding needs both halves, so it follows
// them.
PersoModel::PersoModel(const std::string& fileName) : name(fileName) {
  ModelLoadScope scope(false);
  ArchiveManager& archives = TheArchiveManager();
  archives.SelectArchive("Persos");
  OpenSceneFile(fileName, CurrentSceneDb);
  modelSlot = AllocModelSlot(archives.CurrentTree(), fileName, 1);
  slot = &ModelSlotTable[modelSlot];
  FillModelSlot(modelSlot, kCompileRender | kCompileRedMarks);
  InstanceSceneNodes(CurrentSceneDb, "", slot->meshes, skin, IsNotSkeletonNode);
  InstanceSceneNodes(CurrentSceneDb, "", slot->meshes, skeleton, IsSkeletonNode);
  BindObjectSkin(skin, skeleton);
  CurrentSceneDb.Clear();
  SaveMaterialStates();
}

PersoModel::~PersoModel() {
  FrameAssign(&skin.frame, *WorldFrame());
  FrameAssign(&skeleton.frame, *WorldFrame());
  skin.nodes.clear();
  skeleton.nodes.clear();
  // A slot whose count is already zero is left alone, so it is not emptied a second time.
  if (slot && slot->useCount != 0) EmptyModelSlot(*slot);
}

void PersoModel::SaveMaterialStates() {
  materialStates.clear();
  for (auto& [key, m] : slot->materials) {
    const float t = 1.0f - m.diffuse.w;
    // A diffuse.w of 0.75 gives transparency 0.25, and flags 0x80007 are then saved as 0x8001; an
    // opaque material keeps its flags unchanged.
    materialStates.push_back({t, t > 0.0f ? (m.flags & ~0x80006u) | 0x8000 : m.flags});
  }
}

void PersoModel::ApplyMaterialStates() {
  auto state = materialStates.begin();
  // States carry no key and pair with materials by position, so the map must iterate in the order
  // it had when they were saved. Materials beyond the saved ones stay untouched.
  for (auto& [key, m] : slot->materials) {
    if (state == materialStates.end()) break;
    m.diffuse.w = 1.0f - state->transparency;
    m.alphaReference = SaturatingInt32((1.0f - state->transparency) * 127.5f);
    m.flags = state->flags;
    ++state;
  }
}

void PersoModel::BindToDefinition(Perso& row) {
  row.modelSlot = modelSlot;
  row.secondModel.Assign(skin);
  row.model.Assign(skeleton);
  PlaceAtWorldOrigin(row.model.frame);
  // The materials belong to the slot, not to the row's copy, so this resets them for every row
  // drawn from the same slot.
  ApplyMaterialStates();
}

// Forgets the handles without releasing them; a set that holds counted handles needs ReleaseSlots
// first.
void PersoAnimSet::Reset() {
  captured = 0;
  for (auto& group : slotIndices)
    for (int32_t& index : group) index = -1;
  for (int32_t& v : groupValues) v = 0;
}

void PersoAnimSet::ReleaseSlots() {
  for (auto& group : slotIndices) {
    for (int32_t& index : group) {
      if (index != -1) ReleaseAnimationSlot(index);
      index = -1;
    }
  }
}

namespace {

// Copies handles and group values, one more use for every handle copied.
void CopyHandles(const int32_t (*from)[kActionCount], const int32_t* fromGroups, int32_t (*to)[kActionCount],
                 int32_t* toGroups) {
  for (int g = 0; g < kAnimGroupCount; ++g) {
    // The destination is overwritten without releasing what it held, so it must not hold counted
    // handles on entry.
    toGroups[g] = fromGroups[g];
    for (int a = 0; a < kActionCount; ++a) {
      const int32_t index = from[g][a];
      to[g][a] = index;
      // Empty entries (-1) and others outside the table are copied but not counted.
      if (index >= 0 && index < kAnimationSlotCount) ++AnimationSlotTable[index].useCount;
    }
  }
}

}  // namespace

void PersoAnimSet::CaptureFromDefinition(const Perso& row) {
  // The first row captured decides the contents; later rows of the same name change nothing here.
  if (captured) return;
  captured = 1;
  CopyHandles(row.animHandles, row.postureAiFlags, slotIndices, groupValues);
}

void PersoAnimSet::CopyToDefinition(Perso& row) {
  CopyHandles(slotIndices, groupValues, row.animHandles, row.postureAiFlags);
}

PersoModel* PersoLibrary::FindModel(const std::string& name) {
  for (auto& m : models)
    if (m->name == name) return m.get();
  return nullptr;
}

PersoModel* PersoLibrary::FindModelBySlot(int slot) {
  for (auto& m : models)
    if (m->modelSlot == slot) return m.get();
  return nullptr;
}

PersoAnimSet* PersoLibrary::FindAnimSet(const std::string& name) {
  for (auto& s : animSets)
    if (s->name == name) return s.get();
  return nullptr;
}

// A new entry starts with useCount 0, so the next Purge removes it unless AcquireModel counts a
// user first.
PersoModel* PersoLibrary::AddModel(const std::string& fileName) {
  if (PersoModel* m = FindModel(fileName)) return m;
  models.push_front(std::make_unique<PersoModel>(fileName));
  ++modelCount;
  return models.front().get();
}

void PersoLibrary::AcquireModel(Perso& row, const std::string& fileName) {
  PersoModel* model = AddModel(fileName);
  model->BindToDefinition(row);
  ++model->useCount;
}

// Returns the model even when its count reaches zero, since deletion waits for Purge; null when no
// model has that slot.
PersoModel* PersoLibrary::ReleaseModelBySlot(int slot) {
  PersoModel* model = FindModelBySlot(slot);
  if (model) --model->useCount;
  return model;
}

int PersoLibrary::IsAnimSetCaptured(const std::string& name) {
  PersoAnimSet* set = FindAnimSet(name);
  return set ? set->captured : 0;
}

void PersoLibrary::AcquireAnimSet(const std::string& definitionName, const Perso& row) {
  PersoAnimSet* set = FindAnimSet(definitionName);
  if (!set) {
    animSets.push_front(std::make_unique<PersoAnimSet>(definitionName));
    ++animSetCount;
    set = animSets.front().get();
  }
  // The row's handles must be loaded by now, as an empty row would be captured for good.
  set->CaptureFromDefinition(row);
  ++set->useCount;
}

PersoAnimSet* PersoLibrary::ReleaseAnimSet(const std::string& name) {
  PersoAnimSet* set = FindAnimSet(name);
  if (set) --set->useCount;
  return set;
}

void PersoLibrary::Purge() {
  for (auto it = models.begin(); it != models.end();) {
    if ((*it)->useCount <= 0) {
      // Erasing runs the destructor, which gives up the model slot, and returns the next entry,
      // hence no increment here.
      it = models.erase(it);
      --modelCount;
    } else {
      ++it;
    }
  }
  for (auto it = animSets.begin(); it != animSets.end();) {
    if ((*it)->useCount <= 0) {
      it = animSets.erase(it);
      --animSetCount;
    } else {
      ++it;
    }
  }
}

// Deletes entries whatever their use counts, so pointers obtained from the library are invalid
// afterwards.
void PersoLibrary::Clear() {
  models.clear();
  animSets.clear();
  modelCount = animSetCount = 0;
}
