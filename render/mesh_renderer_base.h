// The mesh renderer's transform and clip-code pass: brings the vertices of
// one mesh into view space under a frame, classifies them against the view
// and projects them, and marks the triangles and the whole mesh that need
// not be drawn. What it leaves is read by the drawing passes that follow.
#pragma once

#include "math/vec.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CompiledMesh;
class Frame;
struct ViewProjection;

// Per-triangle flags.
enum : uint8_t {
  kTriangleNear = 0x10,     // a vertex is nearer than the near distance
  kTriangleFar = 0x20,      // a vertex is beyond the far distance
  kTriangleHidden = 0x40,   // not to be drawn
};

// Rejection bits of the whole mesh: any of them means nothing is drawn.
inline constexpr uint32_t kMeshRejectMask = 0x3F;

class MeshRendererBase {
 public:
  // Room reserved for this many vertices and triangles; larger meshes grow it.
  MeshRendererBase(size_t vertexCapacity, size_t triangleCapacity);
  virtual ~MeshRendererBase() = default;

  // Transforms `mesh` placed by `frame` into the view of `view` (both
  // frames' world caches are brought up to date first).
  void TransformMesh(ViewProjection& view, Frame* frame, const CompiledMesh& mesh,
                     uint32_t drawFlags);

  std::vector<Vec3> viewPositions;   // per vertex
  std::vector<uint8_t> outcodes;     // per vertex
  std::vector<Vec2> screenPositions; // per vertex (not set for near points)
  std::vector<uint8_t> triangleFlags;
  uint32_t rejectCode = 0;
  uint32_t drawFlags = 0;
  size_t vertexCount = 0;
  size_t triangleCount = 0;
};
