// The projectors' least form; see projector_effects.h.
#include "fx/projector_effects.h"

#include "fx/fx_list_registry.h"

#include <algorithm>

ProjectorInstance* ProjectorFXList::AddProjector() {
  projectors_.push_back(std::make_unique<ProjectorInstance>());
  return projectors_.back().get();
}

int ProjectorFXList::RemoveProjector(ProjectorInstance* projector) {
  const auto it = std::find_if(projectors_.begin(), projectors_.end(),
                               [&](const std::unique_ptr<ProjectorInstance>& p) { return p.get() == projector; });
  if (it == projectors_.end()) return 0;
  projectors_.erase(it);
  return 1;
}

ProjectorInstance* ProjectorGenerator::CreateProjector(FXSpawnInfo* info) {
  if (!info || !EffectListsReady("ProjectorGenerator::CreateProjector")) return nullptr;
  auto* list = dynamic_cast<ProjectorFXList*>(FXListRegistryInstance->FindList("Projector FX"));
  if (!list) return nullptr;
  ProjectorInstance* p = list->AddProjector();
  p->position = info->position;
  p->direction = info->shotDirection;
  p->passCode = info->passCode;
  return p;
}
