// The face, projection and vertex-normal passes in a processor form.
#include "render/kernels/kernel_passes.h"

#include "render/kernels/amd3dnow_kernels.h"
#include "render/kernels/bit_expand_table.h"
#include "render/kernels/cmov_kernels.h"
#include "render/kernels/kernel_frame.h"
#include "render/kernels/sse_control.h"
#include "render/kernels/sse_kernels.h"
#include "render/mesh_renderer_base.h"
#include "resources/scene/compiled_mesh.h"

#include <algorithm>

namespace {

// Runs the passes that follow the transform in the arithmetic of the chosen kernel set: face
// classification, projection of the used vertices and summing of vertex normals. The renderer
// base's arrays carry the data between them. The face pass takes view positions or the eye in
// object space, together with the vertex clip codes, and fills the face codes. The normal pass
// reads those codes and the face normals, so both must be in place before it runs. For the
// reference set no kernel is called here.
template <class K>
void ScalarFaces(MeshRendererBase& base, const CompiledMesh& mesh, uint32_t faces, bool cameraSpace, bool withCodes) {
  if (cameraSpace) {
    K::CullFacesViewSpace(base.viewPositions, mesh.indices.data(), faces, base.vertexClipCodes, base.faceNormals,
                          base.faceCodes, withCodes);
  } else {
    K::CullFacesObjectSpace(base.eyeInObject, mesh.facePlanes.data(), mesh.indices.data(), faces, base.vertexClipCodes,
                            base.faceCodes, withCodes);
  }
}

}  // namespace

void ClassifyFacesWithKernels(KernelSet set, MeshRendererBase& base, ViewProjection& view, Frame* frame,
                              const CompiledMesh& mesh, uint32_t flags) {
  const uint32_t faces = MeshRendererBase::FaceCount(mesh);
  // Leaving here also skips the eye computation, so eyeInObject keeps its earlier value for a mesh
  // without faces.
  if (faces == 0) return;
  const bool cameraSpace = flags & kDrawCameraSpace;
  // The flag is a negative one: codes are made unless the caller asks for none.
  const bool withCodes = !(flags & kDrawNoClipCodes);
  // In camera space the eye is the origin, so only the object-space test needs it carried into the
  // object. This stands before the switch, so eyeInObject is set for the reference set as well.
  if (!cameraSpace) base.eyeInObject = EyeInFrame(view, frame);
  switch (set) {
    case KernelSet::kCmov:
      ScalarFaces<CmovKernels>(base, mesh, faces, cameraSpace, withCodes);
      break;
    case KernelSet::k3DNow:
      ScalarFaces<Amd3DNowKernels>(base, mesh, faces, cameraSpace, withCodes);
      break;
    case KernelSet::kSse: {
      // The object may have been set to SSE without the table being filled; an empty table would
      // expand every lane mask to zero bytes.
      EnsureSseKernelsPrepared();
      SseControlScope control;
      if (cameraSpace) {
        sse_single::CullFacesViewSpace(base.viewPositions, mesh.indices.data(), faces, base.vertexClipCodes,
                                       base.faceNormals, base.faceCodes, withCodes);
      } else {
        // This form reads the mesh's grouped plane copies, not the facePlanes the scalar sets use,
        // so planeQuads must be filled for the mesh.
        sse_grouped::CullFacesObjectSpace(base.eyeInObject, mesh.planeQuads.data(), mesh.indices.data(), faces,
                                          base.vertexClipCodes, base.faceCodes, withCodes);
      }
      break;
    }
    case KernelSet::kReference:
      break;
  }
}

void ProjectWithKernels(KernelSet set, bool grouped, MeshRendererBase& base, const ViewProjection& view,
                        const CompiledMesh& mesh) {
  const uint32_t count = MeshRendererBase::VertexCount(mesh);
  if (count == 0) return;
  switch (set) {
    case KernelSet::kCmov:
      CmovKernels::ProjectUsedVertices(view, base.viewPositions, base.vertexClipCodes, count, base.screenPositions);
      break;
    case KernelSet::k3DNow:
      Amd3DNowKernels::ProjectUsedVertices(view, base.viewPositions, base.vertexClipCodes, count, base.screenPositions);
      break;
    case KernelSet::kSse: {
      SseControlScope control;
      if (grouped) {
        // The count is rounded up to whole groups of eight and passed as groups of four: 8
        // vertices give 2, 9 give 4. The last group can run past the vertex count (16 slots for 9
        // vertices), so the arrays need room for whole groups.
        sse_grouped::ProjectUsedVertices(view, base.viewPositions, base.vertexClipCodes, (count + 7) / 8 * 2,
                                         base.screenPositions);
      } else {
        sse_single::ProjectUsedVertices(view, base.viewPositions, base.vertexClipCodes, count, base.screenPositions);
      }
      break;
    }
    case KernelSet::kReference:
      break;
  }
}

void AccumulateVertexNormalsWithKernels(KernelSet set, MeshRendererBase& base, const CompiledMesh& mesh) {
  // The clamp to 0 comes before the cast, since a negative count would turn into a huge unsigned
  // one. The capacity then bounds the writes: 500 normals with room for 300 give 300.
  const uint32_t normals = std::min(static_cast<uint32_t>(std::max(mesh.litNormalCount, 0)), base.litVertexCapacity);
  // Cleared before the early return below, so a mesh that adds nothing ends with zero sums and not
  // those of the mesh before it.
  std::fill_n(base.normalSums, normals, NormalSum{});
  const uint32_t faces = MeshRendererBase::FaceCount(mesh);
  // Each face needs three corner entries: 10 faces want 30, and with 29 nothing is summed. The
  // product is taken in size_t so that, where that is 64 bits wide, a large face count cannot wrap
  // and slip past the check.
  if (faces == 0 || mesh.cornerNormal.size() < size_t{faces} * 3) return;
  const uint16_t* indices = mesh.indices.data();
  const uint16_t* corners = mesh.cornerNormal.data();
  switch (set) {
    case KernelSet::kCmov:
      CmovKernels::AccumulateVertexNormals(base.faceCodes, base.faceNormals, indices, corners, faces,
                                           base.vertexClipCodes, normals, base.normalSums);
      break;
    case KernelSet::k3DNow:
      Amd3DNowKernels::AccumulateVertexNormals(base.faceCodes, base.faceNormals, indices, corners, faces,
                                               base.vertexClipCodes, normals, base.normalSums);
      break;
    case KernelSet::kSse: {
      SseControlScope control;
      sse_single::AccumulateVertexNormals(base.faceCodes, base.faceNormals, indices, corners, faces,
                                          base.vertexClipCodes, normals, base.normalSums);
      break;
    }
    case KernelSet::kReference:
      break;
  }
}
