// The transform and clip-code pass of one mesh under one frame, or of a
// rigid skin under the frames of its object's nodes.
#include "render/mesh_renderer_base.h"

#include "math/frame.h"
#include "math/quaternion.h"
#include "resources/scene/compiled_mesh.h"
#include "resources/scene/mesh_object.h"
#include "view/projection/view_projection.h"

#include <algorithm>

MeshRendererBase::MeshRendererBase(size_t vertexCapacity, size_t triangleCapacity) {
  viewPositions.reserve(vertexCapacity);
  outcodes.reserve(vertexCapacity);
  screenPositions.reserve(vertexCapacity);
  triangleFlags.reserve(triangleCapacity);
}

void MeshRendererBase::BeginTransform(ViewProjection& view, const CompiledMesh& mesh, size_t vertices,
                                      uint32_t flags) {
  drawFlags = flags;
  FrameUpdateWorld(&view.frame);
  vertexCount = vertices;
  // A record whose lists are shorter than its counts is drawn from what it has.
  triangleCount = std::min<size_t>(mesh.faceCount, mesh.indices.size() / 3);
  viewPositions.resize(vertexCount);
  outcodes.resize(vertexCount);
  screenPositions.resize(vertexCount);
  triangleFlags.resize(triangleCount);
}

uint32_t MeshRendererBase::TransformVertices(ViewProjection& view, Frame* frame, const CompiledMesh& mesh,
                                             size_t first, size_t count) {
  FrameUpdateWorld(frame);
  const Frame& camera = view.frame;
  const float inverseCameraScale = camera.worldScale != 0.0f ? 1.0f / camera.worldScale : 1.0f;
  uint32_t allOutside = kMeshRejectMask;
  for (size_t i = first; i < first + count; ++i) {
    const Vec3& local = mesh.vertices[i];
    const Vec3 scaled{local.x * frame->worldScale, local.y * frame->worldScale,
                      local.z * frame->worldScale};
    Vec3 world;
    QuatRotateVec3(&world, frame->worldQ, scaled);
    const Vec3 relative{world.x + frame->worldPos.x - camera.worldPos.x,
                        world.y + frame->worldPos.y - camera.worldPos.y,
                        world.z + frame->worldPos.z - camera.worldPos.z};
    Vec3 v;
    QuatRotateVec3Inverse(&v, camera.worldQ, relative);
    v = Vec3{v.x * inverseCameraScale, v.y * inverseCameraScale, v.z * inverseCameraScale};
    viewPositions[i] = v;
    const int code = view.PointOutcode(v);
    outcodes[i] = static_cast<uint8_t>(code);
    allOutside &= static_cast<uint32_t>(code);
    screenPositions[i] = Vec2{};
    if (!(code & 16)) {
      Vec3 s;
      view.Project(s, v);
      screenPositions[i].x = s.x;
      screenPositions[i].y = s.y;
    }
  }
  return allOutside;
}

void MeshRendererBase::ClassifyTriangles(const CompiledMesh& mesh) {
  for (size_t t = 0; t < triangleCount; ++t) {
    uint8_t flag = 0;
    uint8_t shared = 0xFF;
    for (int k = 0; k < 3; ++k) {
      const uint16_t index = mesh.indices[t * 3 + k];
      if (index >= vertexCount) {
        flag |= kTriangleHidden;
        shared = 0;
        break;
      }
      flag |= outcodes[index] & (kTriangleNear | kTriangleFar);
      shared &= outcodes[index];
    }
    // Wholly beyond one side, or in front of the near plane: nothing to draw.
    if (shared & kMeshRejectMask) flag |= kTriangleHidden;
    triangleFlags[t] = flag;
  }
}

void MeshRendererBase::TransformMesh(ViewProjection& view, Frame* frame, const CompiledMesh& mesh,
                                     uint32_t flags) {
  BeginTransform(view, mesh, std::min<size_t>(mesh.vertexCount, mesh.vertices.size()), flags);
  const uint32_t allOutside = TransformVertices(view, frame, mesh, 0, vertexCount);
  rejectCode = vertexCount == 0 ? kMeshRejectMask : allOutside;
  ClassifyTriangles(mesh);
}

void MeshRendererBase::TransformObject(ViewProjection& view, MeshObject& object, const CompiledMesh& mesh,
                                       uint32_t flags) {
  const size_t available = std::min<size_t>(mesh.vertexCount, mesh.vertices.size());
  // The run of each node, cut short where the mesh has fewer vertices.
  std::vector<size_t> runs(object.nodes.size(), 0);
  size_t placed = 0;
  for (size_t k = 0; k < runs.size() && k < mesh.boneVertexCounts.size(); ++k) {
    runs[k] = std::min<size_t>(mesh.boneVertexCounts[k], available - placed);
    placed += runs[k];
  }
  BeginTransform(view, mesh, placed, flags);
  uint32_t allOutside = kMeshRejectMask;
  size_t first = 0;
  for (size_t k = 0; k < runs.size(); ++k) {
    if (runs[k] == 0) continue;
    allOutside &= TransformVertices(view, &object.nodes[k]->frame, mesh, first, runs[k]);
    first += runs[k];
  }
  rejectCode = vertexCount == 0 ? kMeshRejectMask : allOutside;
  ClassifyTriangles(mesh);
}
