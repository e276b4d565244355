// Text fields and models of the definition tables; see definition_models.h.
#include "resources/level/definition_models.h"

#include "resources/archive_manager.h"
#include "resources/scene/model_slot_setup.h"
#include "resources/scene/model_slots.h"
#include "resources/scene/scene_file.h"

#include <cstring>

// Cuts definition text to a field's width, so width 4 keeps "abc" of "abcdef", and carries a model
// from its file through CurrentSceneDb into a slot.
std::string FieldText(const char* text, size_t width) {
  if (!text || width == 0) return {};
  return std::string(text, strnlen(text, width - 1));
}

int LoadDefinitionModelSlot(const std::string& path, uint32_t compileFlags) {
  OpenSceneFile(path, CurrentSceneDb);
  // The slot is tied to the currently selected archive, so callers select theirs first.
  const int slot = AllocModelSlot(TheArchiveManager().CurrentTree(), path, 1);
  FillModelSlot(slot, compileFlags);
  return slot;
}

void EmptyDefinitionObject(MeshObject& object) {
  FrameAssign(&object.frame, *WorldFrame());
  object.nodes.clear();
}
