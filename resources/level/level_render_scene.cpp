// The drawn copy of the level scene: its textures and materials in the
// level's model slot, the render meshes, the render object's nodes and the
// per-node face materials and word lists the scene drawing reads.
#include "resources/level/level_load_steps.h"

#include "resources/level/level_tables.h"
#include "resources/scene/model_slot_setup.h"
#include "resources/scene/model_slots.h"

namespace {

// Textures go in first because ConvertSceneMaterial is handed the slot's texture table. Both
// passes fill an entry only when it is newly inserted, so a texture file shared by two materials
// is loaded once.
void LoadSlotTexturesAndMaterials(const SceneDb& db, ModelSlot& slot) {
  for (const auto& [key, material] : db.materials) {
    if (material.textureFile.empty()) continue;
    auto [texture, inserted] = InsertSlotTexture(slot.textures, material.textureFile);
    if (inserted) LoadSceneMaterialTexture(material, *texture);
  }
  for (const auto& [key, material] : db.materials) {
    Material initial;
    initial.Init();
    auto [entry, inserted] = InsertSlotMaterial(slot.materials, material.name, initial);
    if (inserted) ConvertSceneMaterial(material, *entry, slot.textures);
  }
}

void CopyNodeTables(const SceneDb& db, ModelSlot& slot) {
  for (const auto& [key, node] : db.nodes) {
    if (node.entryMaterials.empty()) continue;
    NodeFaceMaterialList& list = NodeFaceMaterials[node.name];
    list.entries = node.entries;
    list.materials.clear();
    for (uint16_t j : node.entryMaterials) {
      // An index past materialNames, or a name the slot lacks, still adds a null, which keeps the
      // list parallel to entryMaterials. With two names, indices 0, 2, 1 give first, null, second.
      Material* material = nullptr;
      if (j < node.materialNames.size()) {
        auto it = slot.materials.find(node.materialNames[j]);
        if (it != slot.materials.end()) material = &it->second;
      }
      list.materials.push_back(material);
    }
  }
  // A separate pass, because a node without face materials can still have words.
  for (const auto& [key, node] : db.nodes)
    if (!node.values.empty()) NodeWordLists[node.name] = node.values;
}

}  // namespace

// Materials come first: mesh compilation and the node tables both look them up in the slot. Meshes
// must exist before the nodes are instanced from them.
void LoadLevelRenderScene(const SceneDb& db, int slotIndex) {
  ModelSlot& slot = ModelSlotTable[slotIndex];
  LoadSlotTexturesAndMaterials(db, slot);
  for (const auto& [key, mesh] : db.meshes) {
    auto [entry, inserted] = InsertModelMesh(LevelRenderMeshes, mesh.name);
    if (inserted) CompileModelMesh(mesh, *entry, slot.materials, kCompileRender);
  }
  InstanceSceneNodes(db, std::string(), LevelRenderMeshes, LevelRenderObject, IsNotSkeletonNode);
  CopyNodeTables(db, slot);
}

// Adds one element to both lists for each node, null where it has no mesh or no table, so a node's
// index also finds its references. The pointers aim into the two maps and hold until those are
// cleared; the lists must be empty beforehand.
void LinkLevelRenderTables() {
  for (const auto& node : LevelRenderObject.nodes) {
    NodeWordList* words = nullptr;
    NodeFaceMaterialList* faces = nullptr;
    if (node->mesh) {
      if (auto it = NodeWordLists.find(node->name); it != NodeWordLists.end()) words = &it->second;
      if (auto it = NodeFaceMaterials.find(node->name); it != NodeFaceMaterials.end()) faces = &it->second;
    }
    ObjectWordListRefs.push_back(words);
    ObjectFaceMaterialRefs.push_back(faces);
  }
}
