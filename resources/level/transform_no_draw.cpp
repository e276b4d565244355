// The renderer's transform and lighting passes in view space, nothing drawn.
#include "resources/level/transform_no_draw.h"

#include "render/render_services.h"
#include "resources/scene/mesh_object.h"

void TransformMeshNoDraw(ViewProjection& view, Frame* frame, const CompiledMesh& mesh, uint32_t drawFlags) {
  const uint32_t flags = drawFlags | kDrawCameraSpace;
  GlobalMeshRenderer.TransformMesh(view, frame, mesh, flags);
  GlobalMeshRenderer.SetupObjectLights(view, frame, mesh, flags);
  GlobalMeshRenderer.ComputeVertexColors(view, frame, mesh, flags);
}

void TransformObjectNoDraw(ViewProjection& view, MeshObject& object, const CompiledMesh& mesh,
                           uint32_t drawFlags) {
  const uint32_t flags = drawFlags | kDrawCameraSpace;
  GlobalMeshRenderer.TransformObject(view, object, mesh, flags);
  if (object.nodes.empty()) return;
  Frame* first = &object.nodes.front()->frame;
  GlobalMeshRenderer.SetupObjectLights(view, first, mesh, flags);
  GlobalMeshRenderer.ComputeVertexColors(view, first, mesh, flags);
}
