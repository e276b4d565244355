// The run-time form of a scene mesh that the renderer, the collision and
// the mesh queries read: copied vertex and index lists closed by end
// markers, face and edge planes, lit vertices grouped by material, and
// vertices and planes transposed four at a time into aligned groups.
#pragma once

#include "math/mesh_faces.h"
#include "math/vec.h"
#include "resources/scene/aligned_floats.h"
#include "resources/scene/scene_db.h"

#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

// Compile flags (and the mesh flags they leave).
enum : uint32_t {
  kCompileCollision = 1,
  kCompileRender = 2,
  kCompileRedMarks = 0x10,
  kMeshHasLitVertices = 0x20,
  kMeshHasUVs = 0x100,
};

// End markers: an all-ones first word.
inline constexpr uint32_t kMeshEndWord = 0xFFFFFFFF;
inline constexpr uint16_t kMeshEndIndex = 0xFFFF;
inline const Vec3 kVertexEndMarker{std::bit_cast<float>(kMeshEndWord), 0.0f, 0.0f};
inline const Plane kPlaneEndMarker{{std::bit_cast<float>(kMeshEndWord), 0.0f, 1.0f}, 0.0f};
// The d of the missing lanes of a partial plane group.
inline constexpr float kMissingPlaneD = std::bit_cast<float>(uint32_t{0x7F7FFFFF});

inline constexpr size_t kVertexGroupFloats = 12;  // x0..x3, y0..y3, z0..z3
inline constexpr size_t kPlaneGroupFloats = 16;   // x0..x3, y0..y3, z0..z3, d0..d3

class FxPolygonStore;
struct Material;

class CompiledMesh {
 public:
  CompiledMesh() = default;

  // Triangle view for the face queries and box trees.
  MeshFaces Faces() const;

  std::string name;
  std::array<float, 16> bounds{};  // centre, radius, axes a0 a1 a2, half-lengths
  uint32_t flags = 0;
  float boxRows[4][4] = {};
  float boxHalfAxes[4][4] = {};
  // The effect polygons placed on this mesh (decals, projected lights); none
  // until an effect places one.
  FxPolygonStore* fxPolygons = nullptr;
  uint32_t vertexCount = 0;
  uint32_t faceCount = 0;
  uint32_t cornerCount = 0;
  int32_t litVertexCount = 0;
  int32_t litNormalCount = 0;
  int32_t materialGroupCount = 0;
  std::vector<Vec3> vertices;  // then kVertexEndMarker (until skeleton binding)
  std::vector<uint8_t> redMarks;
  std::vector<uint8_t> vertexBones;
  std::vector<uint16_t> materialFaceCounts;
  // The Material of each material slot (null where the slot has none), not
  // owned: filled for the meshes the game draws (model meshes), empty for
  // collision meshes.
  std::vector<Material*> materials;
  std::vector<uint32_t> faceWalls;
  std::vector<Plane> facePlanes;  // then kPlaneEndMarker
  std::vector<uint16_t> faceMaterials;
  std::vector<uint16_t> indices;  // then kMeshEndIndex
  std::vector<uint16_t> cornerLitVertex;
  std::vector<uint16_t> cornerNormal;  // then kMeshEndIndex
  std::vector<Vec2> cornerUVs;
  std::vector<Plane> edgePlanes;
  std::vector<uint16_t> materialLitCounts;
  std::vector<uint16_t> litVertexVertex;
  std::vector<uint16_t> litVertexNormal;
  std::vector<Vec4> litNormals;  // w has no meaning
  std::vector<std::string> boneNames;
  std::vector<uint16_t> boneVertexCounts;
  AlignedFloats vertexQuads;
  AlignedFloats planeQuads;
};

// Fills an empty mesh. A record whose lists do not fit its counts stops the
// game naming the mesh (files are checked when read; this guards records
// built elsewhere).
void CompileMesh(const SceneMesh& source, CompiledMesh& mesh, uint32_t compileFlags);

// The box rows and the grouped vertex and plane copies that the renderer's
// processor kernels read, from `bounds`, the vertices and the face planes
// (the last step of CompileMesh; meshes built in code call it too).
void BuildKernelCopies(CompiledMesh& mesh);
