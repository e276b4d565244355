// A compiled mesh of a model slot: its materials are those of the slot, one
// per material name of the scene mesh (null where the slot has no material
// of that name).
#pragma once

#include "render/material.h"
#include "resources/scene/compiled_mesh.h"

#include <map>
#include <string>
#include <vector>

struct ModelMesh : CompiledMesh {};

// CompileMesh, then the materials looked up by exact name.
void CompileModelMesh(const SceneMesh& source, ModelMesh& mesh, std::map<std::string, Material>& materials,
                      uint32_t compileFlags);
