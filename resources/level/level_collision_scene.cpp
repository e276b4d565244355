// The collided copy of the level scene: collision meshes with their face
// trees, the collision object's nodes, a world box per object that has a
// mesh and the box tree over them.
#include "resources/level/level_data.h"
#include "resources/level/level_load_steps.h"
#include "resources/level/level_tables.h"


void LoadLevelCollisionScene(const SceneDb& db) {
  CompileSceneMeshes(LevelCollisionMeshes);
  InstanceSceneNodes(db, std::string(), LevelCollisionMeshes, LevelCollisionObject);
  int index = 0;
  for (const auto& node : LevelCollisionObject.nodes) {
    if (node->mesh) {
      float b[6];
      ComputeBoxBoundsInFrame(b, WorldFrame(), &node->frame, node->mesh->bounds);
      ObjectBoxes.push_back(BBox{{b[0], b[1], b[2]}, {b[3], b[4], b[5]}});
      ObjectBoxEntries.push_back(ObjectNodeEntry{index, node.get()});
    }
    LevelObjectStateList.push_back(ObjectListEntry{node.get(), int32_t(ObjectBoxEntries.size()) - 1});
    ++index;
  }
  ObjectBoxTree = std::make_unique<BoxTree>();
  BuildBoxTree(ObjectBoxes, ObjectBoxTree.get(), 1);
}
