// Object models and their cache; see object_models.h.
#include "resources/scene/object_models.h"

#include "resources/archive_manager.h"
#include "resources/scene/model_slot_setup.h"
#include "resources/scene/model_slots.h"
#include "resources/scene/model_load_scope.h"
#include "resources/scene/scene_file.h"
#include "shell/clock.h"

// Loads object models from scene files and hands out shared instances by group, name and kind.
// SelectGroup picks the group in which GetModel looks; a miss there constructs an ObjectModel,
// which reads the file into CurrentSceneDb, fills a model slot from it and builds the skin and
// skeleton. GetModel does not count a use: the caller adds one with AddRefModel while the same
// group is current. ReleaseModel searches every group and destroys the model, and with it its use
// of the slot, when the count reaches 0.
ObjectModelCache* ObjectModelCacheInstance = nullptr;

ObjectModel::ObjectModel(const std::string& groupName, const std::string& modelName, int kind_)
    : name(modelName), kind(kind_) {
  PauseGameTime();
  ModelLoadScope scope;  // leaves CurrentSceneDb empty and the clock running
  const std::string path = groupName + modelName;
  ArchiveManager& archives = TheArchiveManager();
  archives.SelectArchive("Objects");
  OpenSceneFile(path, CurrentSceneDb);
  modelSlot = AllocModelSlot(archives.CurrentTree(), path, 1);
  // Reads CurrentSceneDb, so it must run after OpenSceneFile and before the Clear below; the
  // instancing that follows needs the meshes it puts into the slot.
  FillModelSlot(modelSlot, kCompileCollision | kCompileRender);
  ModelSlot& slot = ModelSlotTable[modelSlot];
  InstanceSceneNodes(CurrentSceneDb, "", slot.meshes, skin, IsNotSkeletonNode);
  InstanceSceneNodes(CurrentSceneDb, "", slot.meshes, skeleton, IsSkeletonNode);
  for (const auto& [key, node] : CurrentSceneDb.nodes) {
    if (IsSkeletonNode(node)) {
      hasSkeleton = 1;
      break;
    }
  }
  PlaceAtWorldOrigin(skeleton.frame);
  BindObjectSkin(skin, skeleton);
  CurrentSceneDb.Clear();
  radius = skin.ComputeRadius();
  // The whole kind value is compared, not its bits: kind 6 takes the default branch and leaves the
  // materials as loaded, although it contains both 2 and 4.
  switch (kind) {
    case 2: SetModelTransparency(modelSlot, 1.0f); break;
    case 4: SetModelTransparencyMode4(modelSlot, 1.0f); break;
    case 0x8000: SetModelTransparencyMode8000(modelSlot, 1.0f); break;
    case 0x80000: SetModelTransparencyRef(modelSlot, 0, 1.0f); break;
    default: break;
  }
}

ObjectModel::~ObjectModel() {
  ReleaseModelSlot(modelSlot);
  FrameAssign(&skin.frame, *WorldFrame());
  FrameAssign(&skeleton.frame, *WorldFrame());
}

ObjectModelGroup* ObjectModelCache::FindOrAddGroup(const std::string& name) {
  for (ObjectModelGroup& g : groups)
    if (g.name == name) return &g;
  // A list keeps its elements in place, so currentGroup and group pointers already handed out stay
  // valid when another group is added.
  groups.emplace_front();
  groups.front().name = name;
  return &groups.front();
}

void ObjectModelCache::SelectGroup(const std::string& name) {
  ObjectModelGroup* group = FindOrAddGroup(name);
  if (currentGroupName != name || !currentGroup) {
    currentGroupName = name;
    currentGroup = group;
  }
}

ObjectModel* ObjectModelCache::GetModel(const std::string& name, MeshObject** skin, MeshObject** skeleton, int kind) {
  if (!currentGroup) SelectGroup(currentGroupName);
  ObjectModel* model = nullptr;
  for (auto& m : currentGroup->models) {
    // The kind is part of the key because the constructor changes all materials of the slot: one
    // name asked for as kind 2 and as kind 4 is loaded twice.
    if (m->name == name && m->kind == kind) {
      model = m.get();
      break;
    }
  }
  if (!model) {
    currentGroup->models.push_front(std::make_unique<ObjectModel>(currentGroup->name, name, kind));
    model = currentGroup->models.front().get();
  }
  if (skin) *skin = &model->skin;
  if (skeleton) *skeleton = model->hasSkeleton ? &model->skeleton : nullptr;
  return model;
}

int ObjectModelCache::AddRefModel(const MeshObject* skin, int kind) {
  if (!currentGroup) return 0;
  for (auto& m : currentGroup->models) {
    if (&m->skin == skin && m->kind == kind) {
      ++m->useCount;
      return 1;
    }
  }
  return 0;
}

int ObjectModelCache::ReleaseModel(const MeshObject* skin, int kind) {
  for (ObjectModelGroup& g : groups) {
    for (auto it = g.models.begin(); it != g.models.end(); ++it) {
      if (&(*it)->skin != skin || (*it)->kind != kind) continue;
      // A model that was never counted goes from 0 to -1 here and is erased as well.
      if (--(*it)->useCount > 0) return 0;
      g.models.erase(it);
      return 1;
    }
  }
  return 0;
}
