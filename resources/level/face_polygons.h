// One face of a mesh turned into a loose effect polygon (impact marks,
// exploding pieces): the corners placed in the world, the face's plane and
// texture coordinates, and for model meshes the shared material of the
// face's material group. Polygons and vertices come from the game's pool.
#pragma once

#include "math/vec.h"

#include <cstdint>
#include <span>

class CompiledMesh;
class Frame;
class FxPolygon;
struct ModelMesh;

// Flags argument meaning "take the material's own flags".
inline constexpr int32_t kCutUseMaterialFlags = -1;

// A three-vertex polygon of the face placed by `frame`; material and colour
// are left to the caller. None when the face or its corners are not in the
// mesh or the pool does not exist.
FxPolygon* CutFaceToPolygon(const CompiledMesh& mesh, Frame* frame, int face);
// The same with the cached material of the face's group (texture and
// flags, plus 0x2000) and that group material's colour. None also when the
// face's group has no material.
FxPolygon* CutFaceToTexturedPolygon(const CompiledMesh& mesh, Frame* frame, int face, int32_t flags);
// As CutFaceToTexturedPolygon, with each corner at the given position of its
// vertex (positions indexed by vertex number) and the plane computed from
// them. A face with two equal corners gives none and leaves the pool as it
// found it.
FxPolygon* CutFaceToTexturedPolygonFromVertices(const ModelMesh& mesh, std::span<const Vec3> positions, int face,
                                                int32_t flags);
