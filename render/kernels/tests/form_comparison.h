// Runs one draw of a random scene in a processor form and compares what it
// leaves in the renderer base with what the reference leaves. The
// comparison knows every difference the forms are allowed: the classes of
// values lying on a plane (within the bits each form computes), the
// approximations of each set (view positions, reciprocals, reciprocal
// square roots), the rounding toward zero of SSE, the face bytes of the
// kernels (the marked codes, 0x80 included), the fast path of meshes
// wholly inside (view positions not written), the vertex normals of
// rejected faces that share a used vertex, and the entries the forms leave
// undefined (unused vertices, the filler lanes of SSE). Anything else is a
// problem.
#pragma once

#include "math/vec.h"
#include "render/kernels/kernel_set.h"
#include "render/kernels/tests/random_scenes.h"
#include "render/mesh_renderer_base.h"

#include <cstdint>
#include <string>
#include <vector>

struct DrawCase {
  RandomScene* scene = nullptr;
  bool object = false;  // TransformObject over the skin, else TransformMesh
  uint32_t flags = 0;
  const CompiledMesh& Mesh() const { return object ? scene->skin : scene->mesh; }
};

// What a draw left, read back after it.
struct DrawOutcome {
  uint32_t clipAnd = 0, clipOr = 0;
  std::vector<Vec4> view, screen, faceNormals;
  std::vector<uint8_t> codes, faceBytes;
  std::vector<NormalSum> normals;
  bool normalsComputed = false;
  uint32_t controlBefore = 0, controlAfter = 0;  // MXCSR around the draw
};

// The draw in `set` (the feature word set for it), the vertex normals too
// in camera-space mode. Unwritten entries read back as NaN (or 0x55).
DrawOutcome RunDraw(KernelSet set, const DrawCase& draw);

// Empty when `form` (drawn in `set`) differs from `reference` only as the
// forms may; otherwise one line per problem (the first few).
std::vector<std::string> CompareWithReference(KernelSet set, const DrawCase& draw, const DrawOutcome& reference,
                                              const DrawOutcome& form);
