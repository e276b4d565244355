// Transforming and lighting a mesh or a rigid skin through the game's
// renderer without drawing it, so that effects can read the view-space
// vertices and their lit colours.
#pragma once

#include <cstdint>

class CompiledMesh;
class Frame;
class MeshObject;
struct ViewProjection;

void TransformMeshNoDraw(ViewProjection& view, Frame* frame, const CompiledMesh& mesh, uint32_t drawFlags);
// Lit with the lights placed for the object's first node (no lighting when
// the object has no node).
void TransformObjectNoDraw(ViewProjection& view, MeshObject& object, const CompiledMesh& mesh,
                           uint32_t drawFlags);
