// The parts of mesh compilation that live in their own files.
#pragma once

#include "resources/scene/compiled_mesh.h"

// Lit vertices derived from per-corner normals, grouped by material.
// `faceMaterial` gives each face's material number.
void DeriveLitVertices(const SceneMesh& source, const std::vector<uint16_t>& faceMaterial, CompiledMesh& mesh);

// The transposed groups of four vertices and four face planes.
void BuildVertexQuads(CompiledMesh& mesh);
void BuildPlaneQuads(CompiledMesh& mesh);
