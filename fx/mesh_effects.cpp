// The mesh effects' least form; see mesh_effects.h.
#include "fx/mesh_effects.h"

#include "fx/fx_list_registry.h"

#include <algorithm>

MeshInstance* MeshFXList::AddMesh() {
  meshes_.push_back(std::make_unique<MeshInstance>());
  return meshes_.back().get();
}

int MeshFXList::RemoveMesh(MeshInstance* mesh) {
  const auto it = std::find_if(meshes_.begin(), meshes_.end(),
                               [&](const std::unique_ptr<MeshInstance>& m) { return m.get() == mesh; });
  if (it == meshes_.end()) return 0;
  meshes_.erase(it);
  return 1;
}

void MeshFXList::DetachNode(Frame* node, float) {
  for (auto& m : meshes_)
    if (m->frame == node) m->frame = nullptr;
}

MeshInstance* MeshGenerator::CreateMesh(FXSpawnInfo* info) {
  if (!info || !EffectListsReady("MeshGenerator::CreateMesh")) return nullptr;
  auto* list = dynamic_cast<MeshFXList*>(FXListRegistryInstance->FindList("MeshFX FX"));
  if (!list) return nullptr;
  MeshInstance* m = list->AddMesh();
  m->position = info->position;
  m->direction = info->shotDirection;
  m->passCode = info->passCode;
  return m;
}
