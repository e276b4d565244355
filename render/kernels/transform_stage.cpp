// The transform stage of a mesh and of an object in a processor form, and
// whether a form can draw a mesh at all.
#include "render/kernels/kernel_passes.h"

#include "render/kernels/amd3dnow_kernels.h"
#include "render/kernels/bit_expand_table.h"
#include "render/kernels/cmov_kernels.h"
#include "render/kernels/kernel_cache.h"
#include "render/kernels/kernel_frame.h"
#include "render/kernels/sse_control.h"
#include "render/kernels/sse_kernels.h"
#include "render/mesh_renderer_base.h"
#include "resources/scene/compiled_mesh.h"
#include "resources/scene/mesh_object.h"
#include "view/projection/view_projection.h"

#include <algorithm>
#include <cstring>

namespace {

uint32_t Groups(uint32_t count, uint32_t size) { return (count + size - 1) / size; }

// Nothing to draw: the mesh is not visible (as a box wholly outside).
void MarkNotVisible(MeshRendererBase& base) {
  base.clipAnd = kOutcodePlanes;
  base.clipOr = kOutsideView;
}

// The stage of the one-at-a-time sets: box test, then the transform with
// codes, or for a box wholly inside the faces without codes and the screen
// vertices of the used vertices straight from object space.
template <class K>
void ScalarMeshStage(MeshRendererBase& base, ViewProjection& view, Frame* frame, const CompiledMesh& mesh,
                     uint32_t vertices, uint32_t faces, uint32_t& flags) {
  // Only a transform with kDrawTransform gets here: the box test runs unless
  // the mesh is drawn in camera space.
  const uint32_t bits = (flags & kDrawCameraSpace) ? uint32_t{kOutcodePlanes} : K::TestMeshBox(view, frame, mesh);
  if (bits & kOutsideView) {
    base.clipAnd = kOutcodePlanes;
    base.clipOr = bits;
    return;
  }
  uint8_t* codes = base.vertexClipCodes;
  if (bits != 0) {
    const ClipResult r = K::TransformAndClip(view, frame, mesh.vertices.data(), vertices, base.viewPositions, codes);
    base.clipAnd = r.clipAnd;
    base.clipOr = r.clipOr;
    return;
  }
  base.clipAnd = base.clipOr = 0;
  std::memset(codes, 0, vertices);
  K::CullFacesObjectSpace(base.eyeInObject, mesh.facePlanes.data(), mesh.indices.data(), faces, codes, base.faceCodes,
                          false);
  flags |= kDrawFacesClassified | kDrawVerticesProjected;
  K::TransformAndProjectUsed(view, frame, mesh.vertices.data(), vertices, codes, base.screenPositions);
}

// The same in the SSE grouped form: whole groups of eight vertices, every
// lane projected on the fast path.
void SseGroupedMeshStage(MeshRendererBase& base, ViewProjection& view, Frame* frame, const CompiledMesh& mesh,
                         uint32_t vertices, uint32_t faces, uint32_t& flags) {
  const uint32_t groups = Groups(vertices, 8);
  const float* quads = mesh.vertexQuads.data();
  uint8_t* codes = base.vertexClipCodes;
  const uint32_t bits = sse_grouped::TestMeshBox(view, frame, mesh);
  if (bits & kOutsideView) {
    base.clipAnd = kOutcodePlanes;
    base.clipOr = bits;
    return;
  }
  if (bits != 0) {
    const ClipResult r =
        sse_grouped::TransformAndClip(view, frame, quads, groups, reinterpret_cast<float*>(base.viewPositions), codes);
    base.clipAnd = r.clipAnd;
    base.clipOr = r.clipOr;
    return;
  }
  base.clipAnd = base.clipOr = 0;
  std::memset(codes, 0, size_t{groups} * 8);
  sse_grouped::CullFacesObjectSpace(base.eyeInObject, mesh.planeQuads.data(), mesh.indices.data(), faces, codes,
                                    base.faceCodes, false);
  flags |= kDrawFacesClassified | kDrawVerticesProjected;
  sse_grouped::TransformAndProjectUsed(view, frame, quads, groups, codes, base.screenPositions);
}

// Each node's run of vertices through its own frame (`transform` is the
// set's kernel); runs are cut to the mesh, and vertices no node places lie
// at the eye, as in the reference pass.
template <class TransformRun>
void ObjectStage(MeshRendererBase& base, const ViewProjection& view, MeshObject& object, const CompiledMesh& mesh,
                 uint32_t count, TransformRun transform) {
  uint32_t clipAnd = 0xFF, clipOr = 0, first = 0;
  const size_t runs = std::min(object.nodes.size(), mesh.boneVertexCounts.size());
  for (size_t k = 0; k < runs && first < count; ++k) {
    const uint32_t end = std::min<uint32_t>(count, first + mesh.boneVertexCounts[k]);
    if (end == first) continue;
    ResetKernelCache();
    const ClipResult r = transform(&object.nodes[k]->frame, first, end - first);
    clipAnd &= r.clipAnd;
    clipOr |= r.clipOr;
    first = end;
  }
  const uint8_t eyeCode = static_cast<uint8_t>(view.PointOutcode(Vec3{0.0f, 0.0f, 0.0f}));
  for (uint32_t i = first; i < count; ++i) {
    base.viewPositions[i] = Vec4{0.0f, 0.0f, 0.0f, 0.0f};
    base.vertexClipCodes[i] = eyeCode;
    clipAnd &= eyeCode;
    clipOr |= eyeCode;
  }
  base.clipAnd = clipAnd;
  base.clipOr = clipOr;
}

}  // namespace

bool UsesGroupedForm(KernelSet set, uint32_t flags) {
  return set == KernelSet::kSse && !(flags & (kDrawCameraSpace | kDrawTwoFrame));
}

KernelSet KernelSetForDraw(KernelSet set, const MeshRendererBase& base, const CompiledMesh& mesh, uint32_t flags,
                           bool object) {
  if (set == KernelSet::kReference || object || (flags & kDrawCameraSpace)) return set;
  // Object-space faces: the planes, and for SSE their groups with room for
  // whole groups of face bytes.
  const uint32_t faces = MeshRendererBase::FaceCount(mesh);
  if (mesh.facePlanes.size() < faces) return KernelSet::kReference;
  if (set != KernelSet::kSse) return set;
  const uint32_t faceGroups = Groups(faces, 4);
  if (mesh.planeQuads.size() < size_t{faceGroups} * sse_grouped::kPlaneGroupFloats ||
      base.faceCapacity < faceGroups * 4)
    return KernelSet::kReference;
  if (!UsesGroupedForm(set, flags)) return set;
  // Grouped vertices in pairs of blocks, describing the vertices as they are
  // (a bound skin's copy describes them before binding).
  const uint32_t groups = Groups(MeshRendererBase::VertexCount(mesh), 8);
  if (mesh.vertexQuads.size() < size_t{groups} * 2 * sse_grouped::kBlockFloats || base.vertexCapacity < groups * 8 ||
      !mesh.boneVertexCounts.empty())
    return KernelSet::kReference;
  return set;
}

void TransformStageMesh(KernelSet set, MeshRendererBase& base, ViewProjection& view, Frame* frame,
                        const CompiledMesh& mesh, uint32_t& flags) {
  const uint32_t vertices = MeshRendererBase::VertexCount(mesh), faces = MeshRendererBase::FaceCount(mesh);
  if (vertices == 0 || faces == 0) return MarkNotVisible(base);
  ResetKernelCache();
  // The fast path classifies the faces inside the stage; the eye is placed
  // first, rounding to nearest, as the face pass would.
  if (!(flags & kDrawCameraSpace)) base.eyeInObject = EyeInFrame(view, frame);
  switch (set) {
    case KernelSet::kCmov:
      ScalarMeshStage<CmovKernels>(base, view, frame, mesh, vertices, faces, flags);
      break;
    case KernelSet::k3DNow:
      ScalarMeshStage<Amd3DNowKernels>(base, view, frame, mesh, vertices, faces, flags);
      break;
    case KernelSet::kSse: {
      EnsureSseKernelsPrepared();
      SseControlScope control;
      if (UsesGroupedForm(set, flags)) {
        SseGroupedMeshStage(base, view, frame, mesh, vertices, faces, flags);
      } else {
        // Camera-space mode: no box test, no fast path.
        const ClipResult r = sse_single::TransformAndClip(view, frame, mesh.vertices.data(), vertices,
                                                          base.viewPositions, base.vertexClipCodes);
        base.clipAnd = r.clipAnd;
        base.clipOr = r.clipOr;
      }
      break;
    }
    case KernelSet::kReference:
      break;
  }
}

void TransformStageObject(KernelSet set, MeshRendererBase& base, ViewProjection& view, MeshObject& object,
                          const CompiledMesh& mesh) {
  const uint32_t vertices = MeshRendererBase::VertexCount(mesh), faces = MeshRendererBase::FaceCount(mesh);
  if (vertices == 0 || faces == 0) return MarkNotVisible(base);
  const Vec3* positions = mesh.vertices.data();
  auto run = [&](auto transformAndClip) {
    ObjectStage(base, view, object, mesh, vertices, [&](Frame* frame, uint32_t first, uint32_t count) {
      return transformAndClip(view, frame, positions + first, count, base.viewPositions + first,
                              base.vertexClipCodes + first);
    });
  };
  switch (set) {
    case KernelSet::kCmov:
      run(CmovKernels::TransformAndClip);
      break;
    case KernelSet::k3DNow:
      run(Amd3DNowKernels::TransformAndClip);
      break;
    case KernelSet::kSse: {
      SseControlScope control;
      run(sse_single::TransformAndClip);
      break;
    }
    case KernelSet::kReference:
      break;
  }
}
