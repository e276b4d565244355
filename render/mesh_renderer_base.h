// The processor-independent core of the software mesh pipeline. For one
// draw of one mesh it moves the vertices into the camera space of a view,
// gives every vertex a clip code and every face a face code (rejected, or
// the planes it crosses), projects the vertices the kept faces use, builds
// the per-face texture coordinates and the per-vertex fog factor, and owns
// every working array these steps and the lighting fill. The draw code, the
// face clipper and the debug wireframe read what it leaves.
//
// The arrays are 64-byte aligned and grow in steps of 2048 elements before
// a draw of a larger mesh; nothing is allocated during a draw otherwise.
// Every pass here is the reference form; each pass runs in the processor
// form ProcessorFeatures selects (render/kernels/), which computes the same
// results within the approximations of its set.
#pragma once

#include "math/vec.h"
#include "render/aligned_array.h"
#include "render/draw_flags.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CompiledMesh;
class Frame;
class MeshObject;
enum class KernelSet : uint8_t;
struct Light;
struct Material;
struct ViewProjection;

// Vertex clip code bits beyond the outcodes (kOutcode*) and the face code
// of a face that is not drawn.
inline constexpr uint8_t kVertexUsed = 0x80;    // the vertex belongs to a kept face of this draw
inline constexpr uint8_t kFaceRejected = 0x40;  // facing away, or wholly outside one plane

// `fogMode` values.
enum : int32_t {
  kFogUnset = 0x10000000,
  kFogFromDepth = 1,
  kFogNone = 2,
};

// `texCoordMode` values (any other: the set is absent).
enum : int32_t {
  kTexCoordsFromSource = 0,
  kTexCoordsEnvironmentMap = 1,
  kTexCoordsAbsent = 0x10000000,
};

// The capacity step of the working arrays.
inline constexpr uint32_t kCapacityStep = 2048;

// A camera-space vertex normal being summed, and whether a face touched it.
struct NormalSum {
  float x = 0.0f, y = 0.0f, z = 0.0f;
  int32_t touched = 0;
};

// One draw light moved into the space the draw is lit in. The terms and
// the specular power are rewritten for each material of the draw.
struct LightEntry {
  Vec3 position{0.0f, 0.0f, 0.0f};
  float unused = 0.0f;
  Vec3 direction{0.0f, 0.0f, 0.0f};  // unit, from the surface towards the light
  uint32_t kindFlags = 0;            // kLight* bits
  Vec4 diffuseTerm{0.0f, 0.0f, 0.0f, 0.0f};   // material diffuse x light diffuse
  Vec4 specularTerm{0.0f, 0.0f, 0.0f, 0.0f};  // material specular x light specular
  // Attenuation (constant, linear, quadratic); smooth point: inner radius,
  // outer radius, 1 / (outer - inner); smooth spot: inner radius, outer
  // radius, inner cone cosine.
  float a0 = 0.0f, a1 = 0.0f, a2 = 0.0f;
  // The spot exponent; smooth spot: 1 / (inner - outer cone cosine).
  float exponent = 0.0f;
  Vec4 ambient{0.0f, 0.0f, 0.0f, 0.0f};   // 0..255
  Vec4 diffuse{0.0f, 0.0f, 0.0f, 0.0f};   // 0..255
  Vec4 specular{0.0f, 0.0f, 0.0f, 0.0f};  // 0..255
  float reciprocalOuterRadius = 0.0f;     // smooth spot
  float coneCosine = 0.0f;                // outer cone cosine of a spot
  float specularPower = 0.0f;
};

class MeshRendererBase {
 public:
  // Every array empty, then Reserve(vertices, faces, vertices, lights).
  MeshRendererBase(uint32_t vertexCapacity, uint32_t faceCapacity, uint32_t lightCapacity);
  // Frees the arrays in the reverse order of their declaration.
  ~MeshRendererBase();
  MeshRendererBase(const MeshRendererBase&) = delete;
  MeshRendererBase& operator=(const MeshRendererBase&) = delete;

  // Reallocates each array whose capacity changes (old contents dropped,
  // elements back to their defaults); the light array only for a light
  // capacity above 0.
  void Reserve(uint32_t vertices, uint32_t faces, uint32_t litVertices, uint32_t lights);
  // Grows the capacities to the mesh, in steps of 2048.
  void EnsureCapacity(const CompiledMesh& mesh);

  // Transform of one mesh placed by `frame` (DrawFlags in `flags`). The mesh
  // is to be drawn only when clipAnd & 0x3F is 0 afterwards.
  void TransformMesh(ViewProjection& view, Frame* frame, const CompiledMesh& mesh, uint32_t flags);
  // The same for a rigid skin: each node of the object places the next run
  // of the mesh's vertices (the mesh's per-node counts).
  void TransformObject(ViewProjection& view, MeshObject& object, const CompiledMesh& mesh, uint32_t flags);
  // Both texture-coordinate sets; returns kDrawTexCoords1 | kDrawTexCoords2
  // for the sets present.
  uint32_t GenerateTexCoords(ViewProjection& view, Frame* frame, const CompiledMesh& mesh, uint32_t flags);
  // Fills specularBuffer with the fog factor (fog from depth) or "no fog"
  // and points specularColors at it: kDrawSpecularColors; else 0.
  uint32_t ApplyFogMode(ViewProjection& view, Frame* frame, const CompiledMesh& mesh, uint32_t flags);
  // Camera-space mode: unit vertex normals from the kept faces' normals.
  void ComputeVertexNormals(const CompiledMesh& mesh);
  // Ends a draw: the per-draw settings back to their rest values (the face
  // mask is consumed by the transform). Returns kFogUnset, which callers ignore.
  int32_t ResetDrawState();

  // Lighting (the lights of the next draws; they must outlive them). The
  // list grows by 8 lights when it is full.
  void AddDrawLight(Light* light);
  void ClearDrawLights() { drawLights.clear(); }
  // Rebuilds lightEntries from drawLights, moved into the drawn node's space
  // or (kDrawCameraSpace) camera space.
  void SetupObjectLights(ViewProjection& view, Frame* frame, const CompiledMesh& mesh, uint32_t flags);
  // Per-lit-vertex diffuse colours (packed ARGB): litColors, or without
  // light entries the caller's vertexColors when set.
  const uint32_t* ComputeVertexColors(ViewProjection& view, Frame* frame, const CompiledMesh& mesh,
                                      uint32_t flags);
  // Per-lit-vertex specular highlights (packed ARGB) into specularBuffer,
  // when flags hold kDrawSpecular; returns specularBuffer.
  const uint32_t* ComputeSpecularColors(ViewProjection& view, Frame* frame, const CompiledMesh& mesh,
                                        uint32_t flags);

  // The passes, each in its reference form.
  void TransformVertices(ViewProjection& view, Frame* frame, const CompiledMesh& mesh, uint32_t flags);
  void TransformVerticesTwoFrame(ViewProjection& view, Frame* frame, const CompiledMesh& mesh);
  void TransformObjectVertices(ViewProjection& view, MeshObject& object, const CompiledMesh& mesh);
  void ClassifyFaces(ViewProjection& view, Frame* frame, const CompiledMesh& mesh, uint32_t flags);
  void ProjectVertices(const ViewProjection& view, const CompiledMesh& mesh);
  void ApplyFaceMask(const CompiledMesh& mesh);

  // Vertex and face counts of the mesh as far as its lists reach.
  static uint32_t VertexCount(const CompiledMesh& mesh);
  static uint32_t FaceCount(const CompiledMesh& mesh);

  Vec4* viewPositions = nullptr;    // x, y, z in camera space (vertex capacity)
  Vec4* screenPositions = nullptr;  // screen x, y, depth, rhw (vertex capacity)
  uint8_t* vertexClipCodes = nullptr;
  uint8_t* faceCodes = nullptr;
  uint8_t* maskedFaceCodes = nullptr;
  uint8_t* activeFaceCodes = nullptr;  // faceCodes or maskedFaceCodes
  Vec4* faceNormals = nullptr;         // camera-space mode, not normalised
  Vec3 eyeInObject{0.0f, 0.0f, 0.0f};  // the camera in the drawn node's space
  NormalSum* normalSums = nullptr;     // lit-vertex capacity
  std::vector<Material*> drawMaterials;  // per material slot of the mesh
  std::vector<Light*> drawLights;
  AlignedVector<LightEntry> lightEntries;
  uint32_t* litColors = nullptr;           // packed ARGB per lit vertex
  const uint32_t* vertexColors = nullptr;  // diffuse colours in use, or null
  uint32_t* specularBuffer = nullptr;      // specular or fog colours per lit vertex
  const uint32_t* specularColors = nullptr;
  int32_t texCoordMode[2] = {kTexCoordsFromSource, kTexCoordsAbsent};
  const Vec2* texCoordSource[2] = {nullptr, nullptr};  // caller's per-face pairs
  Vec2* texCoordBuffers[2] = {nullptr, nullptr};       // 3 pairs per face
  const Vec2* texCoords[2] = {nullptr, nullptr};       // the per-face pairs in effect
  int32_t fogMode = kFogUnset;
  uint32_t clipOr = 0;
  uint32_t clipAnd = 0;
  const uint8_t* faceMask = nullptr;  // 0 hides the face, for the next transform only
  uint32_t faceCapacity = 0, vertexCapacity = 0, lightCapacity = 0, litVertexCapacity = 0;
  float fogNearRhw = 0.0f, fogFarRhw = 0.0f, fogScale = 0.0f;

 private:
  // The face and projection steps shared by both transforms, in the form
  // `set` (`grouped`: the vertex pass left SSE grouped view positions).
  void RunPasses(ViewProjection& view, Frame* frame, const CompiledMesh& mesh, uint32_t flags, KernelSet set,
                 bool grouped);

  // Camera-space lit-vertex normals of object-space environment mapping.
  std::vector<Vec3> turnedNormals_;
};
