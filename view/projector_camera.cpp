// The projector camera's face callback; see projector_camera.h.
#include "view/projector_camera.h"

#include "fx/fx_managers.h"
#include "render/fx_polygon.h"
#include "render/fx_polygon_pool.h"
#include "render/fx_polygon_store.h"
#include "render/material_cache.h"
#include "resources/level/face_polygons.h"
#include "resources/scene/compiled_mesh.h"

namespace {

// Material mode of the cut faces: the face's own texture, opaque.
constexpr int32_t kProjectorCutFlags = 2;
// Drawn a little nearer than the surface it lies on.
constexpr float kProjectedDepthBias = -2.0f;

void Recycle(FxPolygon* p) {
  if (FxPolygonPoolInstance) FxPolygonPoolInstance->Recycle(p, MaterialCacheInstance);
}

}  // namespace

ProjectorCamera::ProjectorCamera() {
  fadeDepth = nearDistance + (farDistance - nearDistance) * fadeFraction;
}

ProjectorCamera::~ProjectorCamera() {
  if (projectedMaterial && MaterialCacheInstance) MaterialCacheInstance->Release(projectedMaterial);
}

void ProjectorCamera::SetNearFar(float nearValue, float farValue) {
  CameraBase::SetNearFar(nearValue, farValue);
  fadeDepth = nearDistance + (farDistance - nearDistance) * fadeFraction;
}

void ProjectorCamera::SetMaterial(Material* material) {
  Material* previous = projectedMaterial;
  projectedMaterial = material;
  if (!MaterialCacheInstance) return;
  if (material) MaterialCacheInstance->AddRef(material);
  if (previous) MaterialCacheInstance->Release(previous);
}

void ProjectorCamera::OnFaceInView(CompiledMesh* mesh, Frame* objectFrame, float x, float y, float z, int face) {
  if (!mesh || face < 0 || static_cast<size_t>(face) >= mesh->facePlanes.size()) return;
  // Faces seen from behind or edge-on take no light; tested before the cut
  // so that they cost nothing.
  const Plane& plane = mesh->facePlanes[static_cast<size_t>(face)];
  if (Vec3Dot(plane.normal, Vec3{x, y, z}) - plane.d <= 0.0f) return;
  FxPolygonStore* store = mesh->fxPolygons;
  if (!store && FXListRegistryInstance) store = FXListRegistryInstance->GetObjectNode(mesh, objectFrame);
  if (!store) return;

  // Collision meshes carry no materials: their faces then show the
  // projected material alone.
  FxPolygon* cut = CutFaceToTexturedPolygon(*mesh, objectFrame, face, kProjectorCutFlags);
  if (!cut) cut = CutFaceToPolygon(*mesh, objectFrame, face);
  if (!cut) return;
  FxPolygon* lit = ClipFxPolygonToView(cut, *this, kAllCameraPlanes);
  if (lit != cut) Recycle(cut);
  if (!lit) return;

  lit->SetMaterial2(projectedMaterial, MaterialCacheInstance);
  const float fadeRange = farDistance - fadeDepth;
  for (FxVertex* v : lit->vertices) {
    if (!v) continue;
    Vec3 q;
    TransformPointBetweenFrames(&q, &frame, WorldFrame(), v->worldPosition);
    const float k = 1.0f / (q.z * halfAngleTangent);
    v->uv1 = Vec2{(k * q.x + 1.0f) * 0.5f, (k * q.y + 1.0f) * 0.5f};
    v->colour = colour;
    if (q.z > fadeDepth && fadeRange > 0.0f) {
      const float w = 1.0f - (q.z - fadeDepth) / fadeRange;
      v->colour = Vec4{colour.x * w, colour.y * w, colour.z * w, colour.w * w};
    }
  }
  lit->depthBias = kProjectedDepthBias;
  store->AddSecondaryPolygon(face, lit);
}
