// A compiled mesh of a model slot with its materials, one per material name
// of the scene mesh (null where the slot has no material of that name).
#pragma once

#include "render/material.h"
#include "resources/scene/compiled_mesh.h"

#include <map>
#include <string>
#include <vector>

struct ModelMesh : CompiledMesh {
  std::vector<Material*> materials;  // owned by the slot's material map
};

// CompileMesh, then the materials looked up by exact name.
void CompileModelMesh(const SceneMesh& source, ModelMesh& mesh, std::map<std::string, Material>& materials,
                      uint32_t compileFlags);
