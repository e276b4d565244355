// The mesh effects' least form; see mesh_effects.h.
#include "fx/mesh_effects.h"

#include "fx/fx_managers.h"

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

MeshInstance* MeshGenerator::CreateMesh(FXSpawnInfo* info) {
  auto* list =
      FXListRegistryInstance ? dynamic_cast<MeshFXList*>(FXListRegistryInstance->FindList("MeshFX FX")) : nullptr;
  if (!list || !info) return nullptr;
  MeshInstance* m = list->AddMesh();
  m->position = info->position;
  m->direction = info->directions[0];
  m->passCode = info->passCode;
  return m;
}
