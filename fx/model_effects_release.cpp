// Effects let go of a model that goes; see model_effects_release.h.
#include "fx/model_effects_release.h"

#include "fx/fx_list_registry.h"
#include "fx/gen_manager_list.h"
#include "resources/scene/mesh_object.h"

#include <algorithm>
#include <vector>

void ReleaseModelEffects(CompiledMesh* mesh, std::initializer_list<const MeshObject*> objects) {
  std::vector<Frame*> frames;
  for (const MeshObject* object : objects)
    if (object)
      for (const auto& node : object->nodes)
        if (node) frames.push_back(&node->frame);
  auto goes = [&frames](Frame* frame) {
    return frame && std::find(frames.begin(), frames.end(), frame) != frames.end();
  };
  if (FXListRegistryInstance) {
    FXListRegistryInstance->ReleaseModelAll(mesh);
    for (Frame* frame : frames) FXListRegistryInstance->DetachNodeAll(frame, 0.0f);
  }
  if (!GenManagerList) return;
  // An emitter on one of the nodes ends now; one that only shares the mesh
  // (another character of the same model) ends as any emitter told to.
  for (FXEmitter* e = GenManagerList->emitterHead; e; e = e->next) {
    if (goes(e->GetAttachedNode()))
      e->LetGoOfModel();
    else if (mesh && e->GetAttachedModel() == mesh)
      e->SetLife(0.0f);
  }
}
