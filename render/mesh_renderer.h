// The one renderer object, GlobalMeshRenderer: the renderer base plus what
// the draws add. Here, the cursors of the face being drawn and the near/far
// face clipper; the draw entries, the per-draw material table, the draw
// variants and the deferred polygon lists are not built yet (the frame
// calls below have nothing to draw).
#pragma once

#include "render/mesh_renderer_base.h"

#include <cstdint>

class MaterialStateManager;
class VertexBatch;
struct ViewProjection;

class MeshRenderer : public MeshRendererBase {
 public:
  MeshRenderer(uint32_t vertexCapacity, uint32_t faceCapacity, uint32_t lightCapacity)
      : MeshRendererBase(vertexCapacity, faceCapacity, lightCapacity) {}

  // Frame calls of the frame routines; nothing is deferred yet.
  void BeginScene() {}
  void EndScene() {}
  void FlushDeferredPolygons() {}

  // Clip the current face (cursors below; texCoords of the two sets point at
  // its records) against the near and far planes of `view` and write the
  // polygon between them into the batch. The face's code must have 0x10 or
  // 0x20 and not be rejected. One member per set of carried values:
  // diffuse (vertexColors), specular (specularColors), first and second
  // texture pair.
  void ClipFace(const ViewProjection& view);
  void ClipFaceDiffuse(const ViewProjection& view);
  void ClipFaceSpecular(const ViewProjection& view);
  void ClipFaceDiffuseSpecular(const ViewProjection& view);
  void ClipFaceTex1(const ViewProjection& view);
  void ClipFaceTex1Diffuse(const ViewProjection& view);
  void ClipFaceTex1Specular(const ViewProjection& view);
  void ClipFaceTex1DiffuseSpecular(const ViewProjection& view);
  void ClipFaceTex2(const ViewProjection& view);
  void ClipFaceTex2Diffuse(const ViewProjection& view);
  void ClipFaceTex2Specular(const ViewProjection& view);
  void ClipFaceTex2DiffuseSpecular(const ViewProjection& view);

  VertexBatch* batch = nullptr;  // GlobalVertexBatch once the renderer globals are bound
  MaterialStateManager* materialStates = nullptr;  // GlobalMaterialStates, likewise
  const uint16_t* faceIndexCursor = nullptr;  // the current face's three vertex numbers
  const uint16_t* colorIndexCursor = nullptr;  // its three lit-vertex numbers
  const uint8_t* faceCodeCursor = nullptr;     // its face code

 private:
  template <uint32_t kCarried>
  void ClipFaceCarrying(const ViewProjection& view);
};

// Built at program start with room for 2048 vertices, 2048 faces, 16 lights.
extern MeshRenderer GlobalMeshRenderer;
