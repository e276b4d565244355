// The mesh renderer's transform and clip-code pass: brings the vertices of
// one mesh into view space under a frame (or under the nodes of an object),
// classifies them against the view and projects them, and marks the
// triangles and the whole mesh that need not be drawn; then lights the
// mesh's lit vertices. What it leaves is read by the drawing passes that
// follow and by the transform-only queries.
#pragma once

#include "math/vec.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CompiledMesh;
class Frame;
class MeshObject;
struct Light;
struct Material;
struct ViewProjection;

// Per-triangle flags.
enum : uint8_t {
  kTriangleNear = 0x10,     // a vertex is nearer than the near distance
  kTriangleFar = 0x20,      // a vertex is beyond the far distance
  kTriangleHidden = 0x40,   // not to be drawn
};

// Rejection bits of the whole mesh: any of them means nothing is drawn.
inline constexpr uint32_t kMeshRejectMask = 0x3F;
// Draw flag: lighting in view space from the transformed positions (object
// draws and the transform-only queries).
inline constexpr uint32_t kDrawCameraSpace = 0x1000000;

// One draw light moved into the space the draw is lit in.
struct LightEntry {
  Vec3 position{0.0f, 0.0f, 0.0f};
  Vec3 direction{0.0f, 0.0f, 0.0f};  // unit, from the surface towards the light
  uint32_t kindFlags = 0;
  Vec4 diffuseTerm{0.0f, 0.0f, 0.0f, 0.0f};  // material diffuse x light diffuse
  Vec4 ambient{0.0f, 0.0f, 0.0f, 0.0f};      // 0..255
  Vec4 diffuse{0.0f, 0.0f, 0.0f, 0.0f};      // 0..255
  float exponent = 0.0f;
  float coneCosine = 0.0f;
};

class MeshRendererBase {
 public:
  // Room reserved for this many vertices and triangles; larger meshes grow it.
  MeshRendererBase(size_t vertexCapacity, size_t triangleCapacity);
  virtual ~MeshRendererBase() = default;

  // Transforms `mesh` placed by `frame` into the view of `view` (both
  // frames' world caches are brought up to date first).
  void TransformMesh(ViewProjection& view, Frame* frame, const CompiledMesh& mesh,
                     uint32_t drawFlags);
  // The same for a rigid skin: the object's nodes, in list order, each place
  // the next run of the mesh's vertices (the mesh's per-node vertex counts)
  // by their own frames. Vertices that no node places are left out, and
  // triangles that use them are hidden.
  void TransformObject(ViewProjection& view, MeshObject& object, const CompiledMesh& mesh,
                       uint32_t drawFlags);

  // The lights of the next draws; they must outlive those draws.
  void AddDrawLight(Light* light) { drawLights.push_back(light); }
  void ClearDrawLights() { drawLights.clear(); }
  // Rebuilds `lightEntries` from `drawLights` for one draw, in the space of
  // `frame` or, with kDrawCameraSpace, in view space.
  void SetupObjectLights(ViewProjection& view, Frame* frame, const CompiledMesh& mesh,
                         uint32_t drawFlags);
  // The diffuse colour of every lit vertex (packed ARGB) into `litColors`;
  // returns it, or the caller's `vertexColors` when there are no lights.
  // Without a per-draw material table the mesh is lit as plain white.
  const uint32_t* ComputeVertexColors(ViewProjection& view, Frame* frame, const CompiledMesh& mesh,
                                      uint32_t drawFlags);

  std::vector<Vec3> viewPositions;   // per vertex
  std::vector<uint8_t> outcodes;     // per vertex
  std::vector<Vec2> screenPositions; // per vertex (not set for near points)
  std::vector<uint8_t> triangleFlags;
  uint32_t rejectCode = 0;
  uint32_t drawFlags = 0;
  size_t vertexCount = 0;
  size_t triangleCount = 0;

  std::vector<Light*> drawLights;
  std::vector<LightEntry> lightEntries;
  std::vector<Material*> drawMaterials;  // per material slot; null leaves a slot unlit
  std::vector<uint32_t> litColors;       // per lit vertex
  const uint32_t* vertexColors = nullptr;  // caller's colours per lit vertex, or null
  std::vector<Vec3> vertexNormals;       // view-space normals by normal number

 private:
  void BeginTransform(ViewProjection& view, const CompiledMesh& mesh, size_t vertices, uint32_t flags);
  // Places vertices [first, first + count) by `frame`; returns the AND of
  // their outcodes.
  uint32_t TransformVertices(ViewProjection& view, Frame* frame, const CompiledMesh& mesh, size_t first,
                             size_t count);
  void ClassifyTriangles(const CompiledMesh& mesh);
  void ComputeViewNormals(const CompiledMesh& mesh);
};
