// Seeded random scenes on which the processor forms are compared with the
// reference: a view of random frustum, clip rectangle and placement (its
// scale not always 1), a mesh under a two-frame hierarchy placed wholly
// inside, across or wholly outside the view, faces of random winding that
// share vertices, a turned bounding box, one normal slot per vertex, and a
// rigid skin of a few nodes (some placing no vertex, some vertices placed
// by none) over the same mesh.
#pragma once

#include "math/frame.h"
#include "resources/scene/compiled_mesh.h"
#include "resources/scene/mesh_object.h"
#include "view/projection/view_projection.h"

#include <cstdint>
#include <memory>

enum class Placement { kInside, kCrossing, kOutside };

struct RandomScene {
  ViewProjection view;
  Frame parent;
  Frame frame{&parent, Vec3{0, 0, 0}, Quaternion{0, 0, 0, 1}, 1.0f};
  MeshObject object;
  CompiledMesh mesh;
  CompiledMesh skin;  // the mesh with the object's per-node vertex counts
};

// A new scene of `vertexCount` vertices (at least 1) from `seed`.
std::unique_ptr<RandomScene> MakeRandomScene(uint32_t seed, Placement placement, uint32_t vertexCount);
