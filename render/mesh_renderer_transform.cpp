// The transform of one mesh or rigid skin: the order of the passes, the
// choice of the processor form at each of them, and the reference vertex
// passes that bring the vertices into camera space with their clip codes
// (one frame, two frames, or one frame per node).
#include "render/mesh_renderer_base.h"

#include "math/frame.h"
#include "math/transform.h"
#include "render/kernels/kernel_cache.h"
#include "render/kernels/kernel_passes.h"
#include "resources/scene/compiled_mesh.h"
#include "resources/scene/mesh_object.h"
#include "view/projection/view_projection.h"

#include <algorithm>
#include <cstring>

namespace {

static_assert(sizeof(OrientedBox) == 16 * sizeof(float));

// The mesh's box: centre, radius, three axes, half sizes, as stored.
OrientedBox MeshBox(const CompiledMesh& mesh) {
  OrientedBox box;
  std::memcpy(&box, mesh.bounds.data(), sizeof box);
  return box;
}

// translation + matrix x v (TransformApply's arithmetic, inlined for the loop).
inline Vec4 Place(const Transform& T, const Vec3& v) {
  const Matrix3& m = T.matrix;
  return Vec4{T.translation.x + (m.m[0][0] * v.x + m.m[0][1] * v.y + m.m[0][2] * v.z),
              T.translation.y + (m.m[1][0] * v.x + m.m[1][1] * v.y + m.m[1][2] * v.z),
              T.translation.z + (m.m[2][0] * v.x + m.m[2][1] * v.y + m.m[2][2] * v.z), 0.0f};
}

// Camera-space position and clip code of vertex i, folded into the AND and
// OR of the draw.
inline void PlaceAndCode(const ViewProjection& view, const Transform& T, const Vec3& v, Vec4* out, uint8_t* code,
                         uint32_t* clipAnd, uint32_t* clipOr) {
  *out = Place(T, v);
  const uint32_t c = view.PointOutcode(Vec3{out->x, out->y, out->z});
  *code = static_cast<uint8_t>(c);
  *clipAnd &= c;
  *clipOr |= c;
}

}  // namespace

void MeshRendererBase::TransformMesh(ViewProjection& view, Frame* frame, const CompiledMesh& mesh, uint32_t flags) {
  EnsureCapacity(mesh);
  if (flags & kDrawTransform) {
    const KernelSet set = KernelSetForDraw(SelectKernelSet(), *this, mesh, flags, false);
    if (set != KernelSet::kReference) ResetKernelCache();  // nothing of an earlier pass (or view) carries over
    if (flags & kDrawTwoFrame) {
      TransformVerticesTwoFrame(view, frame, mesh);  // no processor form of its own
    } else if (set == KernelSet::kReference) {
      TransformVertices(view, frame, mesh, flags);
    } else {
      TransformStageMesh(set, *this, view, frame, mesh, flags);
    }
    RunPasses(view, frame, mesh, flags, set, UsesGroupedForm(set, flags));
  }
  ApplyFaceMask(mesh);
}

void MeshRendererBase::TransformObject(ViewProjection& view, MeshObject& object, const CompiledMesh& mesh,
                                       uint32_t flags) {
  EnsureCapacity(mesh);
  if (flags & kDrawTransform) {
    const KernelSet set = KernelSetForDraw(SelectKernelSet(), *this, mesh, flags, true);
    if (set != KernelSet::kReference) ResetKernelCache();
    if (!(flags & kDrawTwoFrame)) {
      if (set == KernelSet::kReference) {
        TransformObjectVertices(view, object, mesh);
      } else {
        TransformStageObject(set, *this, view, object, mesh);
      }
    }
    // Object draws are always in camera space; without it there is no face pass.
    if (flags & kDrawCameraSpace) {
      RunPasses(view, nullptr, mesh, flags, set, false);
    } else if (!(clipAnd & kOutcodePlanes)) {
      if (set == KernelSet::kReference) {
        ProjectVertices(view, mesh);
      } else {
        ProjectWithKernels(set, false, *this, view, mesh);
      }
    }
  }
  ApplyFaceMask(mesh);
}

void MeshRendererBase::RunPasses(ViewProjection& view, Frame* frame, const CompiledMesh& mesh, uint32_t flags,
                                 KernelSet set, bool grouped) {
  if (clipAnd & kOutcodePlanes) return;  // wholly outside, or rejected as a whole
  if (clipOr == 0) flags |= kDrawNoClipCodes;
  if (set == KernelSet::kReference) {
    if (!(flags & kDrawFacesClassified)) ClassifyFaces(view, frame, mesh, flags);
    if (!(flags & kDrawVerticesProjected)) ProjectVertices(view, mesh);
    return;
  }
  if (!(flags & kDrawFacesClassified)) ClassifyFacesWithKernels(set, *this, view, frame, mesh, flags);
  if (!(flags & kDrawVerticesProjected)) ProjectWithKernels(set, grouped, *this, view, mesh);
}

void MeshRendererBase::TransformVertices(ViewProjection& view, Frame* frame, const CompiledMesh& mesh,
                                         uint32_t flags) {
  Transform T;
  GetRelativeTransform(&T, &view.viewFrame, frame, kTransformFull);
  clipOr = kOutcodePlanes;
  if (!(flags & kDrawCameraSpace)) clipOr = view.TestTransformedBox(T, MeshBox(mesh));
  if (clipOr & kOutsideView) {
    clipAnd = kOutcodePlanes;
    return;
  }
  const uint32_t count = VertexCount(mesh);
  const Vec3* vertices = mesh.vertices.data();
  if (clipOr != 0) {
    clipOr = 0;
    clipAnd = ~0u;
    for (uint32_t i = 0; i < count; ++i)
      PlaceAndCode(view, T, vertices[i], &viewPositions[i], &vertexClipCodes[i], &clipAnd, &clipOr);
    return;
  }
  // The box lies wholly inside: no vertex needs a code.
  clipAnd = 0;
  std::memset(vertexClipCodes, 0, count);
  for (uint32_t i = 0; i < count; ++i) viewPositions[i] = Place(T, vertices[i]);
}

void MeshRendererBase::TransformVerticesTwoFrame(ViewProjection& view, Frame* frame, const CompiledMesh& mesh) {
  Transform own, parent;
  GetRelativeTransform(&own, &view.viewFrame, frame, kTransformFull);
  GetRelativeTransform(&parent, &view.viewFrame, frame->parent, kTransformFull);
  clipOr = 0;
  clipAnd = ~0u;
  const uint32_t count = VertexCount(mesh);
  const size_t marked = std::min<size_t>(count, mesh.redMarks.size());
  for (uint32_t i = 0; i < count; ++i) {
    // Mark bit 1: the vertex follows the parent frame.
    const Transform& T = (i < marked && (mesh.redMarks[i] & 1)) ? parent : own;
    PlaceAndCode(view, T, mesh.vertices[i], &viewPositions[i], &vertexClipCodes[i], &clipAnd, &clipOr);
  }
}

void MeshRendererBase::TransformObjectVertices(ViewProjection& view, MeshObject& object, const CompiledMesh& mesh) {
  clipOr = 0;
  clipAnd = ~0u;
  const uint32_t count = VertexCount(mesh);
  uint32_t first = 0;
  const size_t runs = std::min(object.nodes.size(), mesh.boneVertexCounts.size());
  for (size_t k = 0; k < runs && first < count; ++k) {
    // A run that reaches past the mesh is cut to the vertices it has.
    const uint32_t end = std::min<uint32_t>(count, first + mesh.boneVertexCounts[k]);
    if (end == first) continue;
    Transform T;
    GetRelativeTransform(&T, &view.viewFrame, &object.nodes[k]->frame, kTransformFull);
    for (uint32_t i = first; i < end; ++i)
      PlaceAndCode(view, T, mesh.vertices[i], &viewPositions[i], &vertexClipCodes[i], &clipAnd, &clipOr);
    first = end;
  }
  // Vertices no node places lie at the eye, nearer than the near plane, so
  // that a face of them alone is rejected and no stale position is drawn.
  for (uint32_t i = first; i < count; ++i) {
    viewPositions[i] = Vec4{0.0f, 0.0f, 0.0f, 0.0f};
    vertexClipCodes[i] = static_cast<uint8_t>(view.PointOutcode(Vec3{0.0f, 0.0f, 0.0f}));
    clipAnd &= vertexClipCodes[i];
    clipOr |= vertexClipCodes[i];
  }
}
