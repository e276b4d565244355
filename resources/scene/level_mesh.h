// A compiled collision mesh of the level with its box tree over the faces.
#pragma once

#include "math/box_tree.h"
#include "resources/scene/compiled_mesh.h"

#include <map>
#include <string>

struct LevelMesh : CompiledMesh {
  BoxTree tree;
};

// For every mesh of CurrentSceneDb not yet in the map: compiled for
// collision, with a box tree of leaf size 1. Names already present stay.
void CompileSceneMeshes(std::map<std::string, LevelMesh>& meshes);
