// The shared scene database and its emptying.
#include "resources/scene/scene_db.h"

// Holds the scene database that loaders share; Clear and Empty cover the same seven maps, so a
// cleared database always reports empty.
SceneDb CurrentSceneDb;

void SceneDb::Clear() {
  stringTable.clear();
  meshes.clear();
  nodes.clear();
  materials.clear();
  animations.clear();
  extras.clear();
  lights.clear();
}

bool SceneDb::Empty() const {
  return stringTable.empty() && meshes.empty() && nodes.empty() && materials.empty() &&
         animations.empty() && extras.empty() && lights.empty();
}
