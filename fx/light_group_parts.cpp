// The light groups' shared reading and release; see light_group_parts.h.
#include "fx/light_group_parts.h"

#include "fx/effect_definition_file.h"
#include "fx/fx_list_registry.h"
#include "fx/gen_manager_list.h"
#include "fx/halo_lights.h"
#include "fx/hit_references.h"
#include "fx/projector_effects.h"
#include "resources/gen_file.h"
#include "view/dynamic_lights.h"

#include <cstring>

namespace {

constexpr int kReferencesPerKind = 2;

}  // namespace

// With the word "Light" the keys are Light0 and Light1; if both resolve, `out` starts with the
// generator of Light1, then that of Light0, then what it held before. The class test is what makes
// the static_cast in ReadTypedLightGroupReferences valid, so a null `className` leaves the kind of
// the generators to the caller.
void ReadLightGroupReferences(GenFile& file, const char* word, const char* managerName, const char* kindWord,
                              const char* className, const std::string& owner, std::vector<FXGenerator*>* out) {
  EffectReference ref;
  for (int i = 0; i < kReferencesPerKind; ++i) {
    if (!ReadEffectReference(file, word + std::to_string(i), nullptr, managerName, kindWord, owner, &ref)) continue;
    // A manager of another kind under the name (a stand-in) is no reference.
    if (className && std::strcmp(ref.generator->GetClassName(), className) != 0) continue;
    out->insert(out->begin(), ref.generator);
  }
}

// The registry hands out lists by name under a common type, so the cast also turns a list of
// another class into null. Callers have to test the result.
HaloLightFXList* LevelHaloList() {
  return FXListRegistryInstance ? dynamic_cast<HaloLightFXList*>(FXListRegistryInstance->FindList(HaloLightFXList::kName))
                                : nullptr;
}

ProjectorFXList* LevelProjectorList() {
  return FXListRegistryInstance
             ? dynamic_cast<ProjectorFXList*>(FXListRegistryInstance->FindList(ProjectorFXList::kName))
             : nullptr;
}

void ReleaseGroupLight(DynamicLight* light) {
  if (!light || !DynamicLightGroupsInstance) return;
  // Only the permanent bit is cleared; other bits in the word stay. The light is not freed here:
  // the groups still own it and end it by its times.
  light->permanent &= ~kDynamicLightPermanent;
  light->fadeOutLeft = light->fadeOutTotal = 0.0f;
  light->AttachTo(nullptr);
}

// The list is looked up once for the whole vector, and without a level list nothing is done. The
// vector is const, so the pointers stay in it and the caller has to drop them.
void RemoveGroupHalos(const std::vector<HaloInstance*>& halos) {
  if (HaloLightFXList* list = LevelHaloList())
    for (HaloInstance* halo : halos) list->RemoveHalo(halo);
}

void RemoveGroupProjectors(const std::vector<ProjectorInstance*>& projectors) {
  if (ProjectorFXList* list = LevelProjectorList())
    for (ProjectorInstance* projector : projectors) list->RemoveProjector(projector);
}
