// The vertex work of one draw in a chosen processor form, for the
// benchmarks, in two steps: the whole-mesh box test with the transform and
// clip codes (or, for a box wholly inside, the fast path that projects
// straight from object space), then the projection. Between them the
// caller marks every vertex used, as a mesh whose faces all face the eye
// (a draw's face pass does this; it is measured apart). Each SSE step runs
// under the kernels' control word, as in a draw.
#pragma once

#include <cstring>

#include "render/kernels/amd3dnow_kernels.h"
#include "render/kernels/cmov_kernels.h"
#include "render/kernels/kernel_cache.h"
#include "render/kernels/sse_control.h"
#include "render/kernels/sse_kernels.h"
#include "render/mesh_renderer_base.h"
#include "resources/scene/compiled_mesh.h"

enum class VertexForm { kReference, kCmov, k3DNow, kSseGrouped, kSseSingle };
inline constexpr VertexForm kVertexForms[] = {VertexForm::kReference, VertexForm::kCmov, VertexForm::k3DNow,
                                              VertexForm::kSseGrouped, VertexForm::kSseSingle};
inline const char* VertexFormName(VertexForm f) {
  constexpr const char* kNames[] = {"reference", "cmov", "3dnow_model", "sse_grouped", "sse_single"};
  return kNames[static_cast<int>(f)];
}

namespace form_stage {

template <class K>
bool Transform(MeshRendererBase& r, ViewProjection& view, Frame* frame, const CompiledMesh& mesh, uint32_t n) {
  const uint32_t bits = K::TestMeshBox(view, frame, mesh);
  if (bits & kOutsideView) return false;
  if (bits == 0) {
    std::memset(r.vertexClipCodes, kVertexUsed, n);
    K::TransformAndProjectUsed(view, frame, mesh.vertices.data(), n, r.vertexClipCodes, r.screenPositions);
    return false;
  }
  K::TransformAndClip(view, frame, mesh.vertices.data(), n, r.viewPositions, r.vertexClipCodes);
  return true;
}

}  // namespace form_stage

// Box test and transform; true when the projection step is to follow.
inline bool TransformInForm(VertexForm form, MeshRendererBase& r, ViewProjection& view, Frame* frame,
                            const CompiledMesh& mesh) {
  const uint32_t n = MeshRendererBase::VertexCount(mesh);
  const uint32_t groups = (n + 7) / 8;
  ResetKernelCache();
  switch (form) {
    case VertexForm::kReference:
      r.TransformVertices(view, frame, mesh, kDrawTransform);
      return !(r.clipAnd & kOutcodePlanes);
    case VertexForm::kCmov:
      return form_stage::Transform<CmovKernels>(r, view, frame, mesh, n);
    case VertexForm::k3DNow:
      return form_stage::Transform<Amd3DNowKernels>(r, view, frame, mesh, n);
    case VertexForm::kSseGrouped: {
      SseControlScope control;
      const uint32_t bits = sse_grouped::TestMeshBox(view, frame, mesh);
      if (bits & kOutsideView) return false;
      if (bits == 0) {
        std::memset(r.vertexClipCodes, kVertexUsed, size_t{groups} * 8);
        sse_grouped::TransformAndProjectUsed(view, frame, mesh.vertexQuads.data(), groups, r.vertexClipCodes,
                                             r.screenPositions);
        return false;
      }
      sse_grouped::TransformAndClip(view, frame, mesh.vertexQuads.data(), groups,
                                    reinterpret_cast<float*>(r.viewPositions), r.vertexClipCodes);
      return true;
    }
    case VertexForm::kSseSingle: {
      SseControlScope control;
      sse_single::TransformAndClip(view, frame, mesh.vertices.data(), n, r.viewPositions, r.vertexClipCodes);
      return true;
    }
  }
  return false;
}

inline void ProjectInForm(VertexForm form, MeshRendererBase& r, ViewProjection& view, const CompiledMesh& mesh) {
  const uint32_t n = MeshRendererBase::VertexCount(mesh);
  switch (form) {
    case VertexForm::kReference:
      return r.ProjectVertices(view, mesh);
    case VertexForm::kCmov:
      return CmovKernels::ProjectUsedVertices(view, r.viewPositions, r.vertexClipCodes, n, r.screenPositions);
    case VertexForm::k3DNow:
      return Amd3DNowKernels::ProjectUsedVertices(view, r.viewPositions, r.vertexClipCodes, n, r.screenPositions);
    case VertexForm::kSseGrouped: {
      SseControlScope control;
      return sse_grouped::ProjectUsedVertices(view, r.viewPositions, r.vertexClipCodes, (n + 7) / 8 * 2,
                                              r.screenPositions);
    }
    case VertexForm::kSseSingle: {
      SseControlScope control;
      return sse_single::ProjectUsedVertices(view, r.viewPositions, r.vertexClipCodes, n, r.screenPositions);
    }
  }
}
