// Binding a skinned mesh to its skeleton: each vertex moves into the space
// of the skeleton node its bone names, and the vertices are regrouped bone
// by bone.
#pragma once

#include "math/frame.h"
#include "resources/scene/compiled_mesh.h"
#include "resources/scene/mesh_object.h"

// `meshFrame` is the frame the mesh's vertices are given in. Does nothing
// for an empty skeleton or a mesh without bones, so a second binding of the
// same mesh leaves it as it is.
void BindSkin(CompiledMesh& mesh, Frame* meshFrame, MeshObject& skeleton);
