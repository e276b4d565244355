// Where the vertices of a character's rigid skin lie in the world: run k of
// the mesh is placed by node k of the skeleton (the dissolve and the trail
// both follow the body's vertices).
#pragma once

#include "math/vec.h"

#include <span>

class CompiledMesh;
struct Perso;

// out[i]: where mesh vertex i lies (the caller sizes `out` to the vertex
// count); vertices no node places stay at the character's position.
void SkinWorldPositions(Perso& perso, const CompiledMesh& mesh, std::span<Vec3> out);
