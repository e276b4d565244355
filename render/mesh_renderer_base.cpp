// The renderer base's working arrays: their capacities, growth before a draw
// of a larger mesh, and the per-draw settings a draw puts back at its end.
#include "render/mesh_renderer_base.h"

#include "render/kernels/bit_expand_table.h"
#include "resources/scene/compiled_mesh.h"
#include "shell/processor_detect.h"

#include <algorithm>

namespace {

// A count that is already a multiple of the step still gains one step.
uint32_t RoundUp(uint32_t n) { return (n / kCapacityStep + 1) * kCapacityStep; }

// Replaces an array by one of the new capacity; a pointer that referred to
// the old array follows it to the new one.
template <class T, class P>
void Reallocate(T*& array, uint32_t oldCapacity, uint32_t newCapacity, const T& fill, P*& follower) {
  const bool follows = follower && follower == array;
  AlignedFree(array, oldCapacity);
  array = AlignedAlloc<T>(newCapacity, fill);
  if (follows) follower = array;
}

template <class T>
void Reallocate(T*& array, uint32_t oldCapacity, uint32_t newCapacity, const T& fill) {
  T* none = nullptr;
  Reallocate(array, oldCapacity, newCapacity, fill, none);
}

}  // namespace

MeshRendererBase::MeshRendererBase(uint32_t vertexCapacity, uint32_t faceCapacity, uint32_t lightCapacity) {
  Reserve(vertexCapacity, faceCapacity, vertexCapacity, lightCapacity);
  activeFaceCodes = faceCodes;
  // The bit-expansion table; the SSE control word is set by each pass.
  if (ProcessorFeatures & kCpuFeatureSse) PrepareSseKernels();
}

MeshRendererBase::~MeshRendererBase() {
  AlignedFree(texCoordBuffers[1], faceCapacity * 3);
  AlignedFree(texCoordBuffers[0], faceCapacity * 3);
  AlignedFree(specularBuffer, litVertexCapacity);
  AlignedFree(litColors, litVertexCapacity);
  AlignedFree(normalSums, litVertexCapacity);
  AlignedFree(faceNormals, faceCapacity);
  AlignedFree(maskedFaceCodes, faceCapacity);
  AlignedFree(faceCodes, faceCapacity);
  AlignedFree(vertexClipCodes, vertexCapacity);
  AlignedFree(screenPositions, vertexCapacity);
  AlignedFree(viewPositions, vertexCapacity);
}

void MeshRendererBase::Reserve(uint32_t vertices, uint32_t faces, uint32_t litVertices, uint32_t lights) {
  if (vertices != vertexCapacity) {
    Reallocate(viewPositions, vertexCapacity, vertices, Vec4{0.0f, 0.0f, 0.0f, 0.0f});
    Reallocate(screenPositions, vertexCapacity, vertices, Vec4{0.0f, 0.0f, 0.0f, 0.0f});
    Reallocate(vertexClipCodes, vertexCapacity, vertices, uint8_t{0});
  }
  if (faces != faceCapacity) {
    Reallocate(faceCodes, faceCapacity, faces, uint8_t{0}, activeFaceCodes);
    Reallocate(maskedFaceCodes, faceCapacity, faces, uint8_t{0}, activeFaceCodes);
    Reallocate(faceNormals, faceCapacity, faces, Vec4{0.0f, 0.0f, 1.0f, 0.0f});
    for (int k = 0; k < 2; ++k)
      Reallocate(texCoordBuffers[k], faceCapacity * 3, faces * 3, Vec2{0.0f, 0.0f}, texCoords[k]);
  }
  if (litVertices != litVertexCapacity) {
    Reallocate(litColors, litVertexCapacity, litVertices, uint32_t{0}, vertexColors);
    Reallocate(specularBuffer, litVertexCapacity, litVertices, uint32_t{0}, specularColors);
    Reallocate(normalSums, litVertexCapacity, litVertices, NormalSum{});
  }
  if (lights != lightCapacity && lights != 0) lightEntries.Allocate(lights);
  vertexCapacity = vertices;
  faceCapacity = faces;
  litVertexCapacity = litVertices;
  lightCapacity = lights;
}

void MeshRendererBase::EnsureCapacity(const CompiledMesh& mesh) {
  const uint32_t vertexCount = VertexCount(mesh);
  const uint32_t faceCount = FaceCount(mesh);
  const uint32_t litCount = static_cast<uint32_t>(std::max(mesh.litVertexCount, 0));
  const uint32_t vertices = vertexCount > vertexCapacity ? RoundUp(vertexCount) : vertexCapacity;
  const uint32_t faces = faceCount > faceCapacity ? RoundUp(faceCount) : faceCapacity;
  // The lit-vertex arrays follow the vertex capacity held before this call.
  const uint32_t litVertices = litCount > vertexCapacity ? RoundUp(litCount) : vertexCapacity;
  if (vertices != vertexCapacity || faces != faceCapacity || litVertices != litVertexCapacity)
    Reserve(vertices, faces, litVertices, lightCapacity);
}

int32_t MeshRendererBase::ResetDrawState() {
  vertexColors = nullptr;
  specularColors = nullptr;
  texCoordMode[0] = texCoordMode[1] = kTexCoordsFromSource;
  texCoordSource[0] = texCoordSource[1] = nullptr;
  fogMode = kFogUnset;
  return kFogUnset;
}

void MeshRendererBase::AddDrawLight(Light* light) {
  if (drawLights.size() >= lightCapacity)
    Reserve(vertexCapacity, faceCapacity, litVertexCapacity, lightCapacity + 8);
  drawLights.push_back(light);
}

uint32_t MeshRendererBase::VertexCount(const CompiledMesh& mesh) {
  return static_cast<uint32_t>(std::min<size_t>(mesh.vertexCount, mesh.vertices.size()));
}

uint32_t MeshRendererBase::FaceCount(const CompiledMesh& mesh) {
  return static_cast<uint32_t>(std::min<size_t>(mesh.faceCount, mesh.indices.size() / 3));
}
