// Effect vertices and polygons: clearing, copying, vertex slots and the
// reference counts on vertices and cached materials.
#include "render/fx_polygon.h"

#include "render/fx_polygon_pool.h"
#include "render/material_cache.h"

void FxVertex::Clear() {
  localPosition = Vec3{0.0f, 0.0f, 0.0f};
  worldPosition = Vec3{0.0f, 0.0f, 0.0f};
  colour = Vec4{1.0f, 1.0f, 1.0f, 1.0f};
  uv0 = Vec2{};
  uv1 = Vec2{};
  projected = Vec4{0.0f, 0.0f, 0.0f, 0.0f};
  outcode = 0;
}

void FxVertex::CopyFrom(const FxVertex& source) {
  localPosition = source.localPosition;
  worldPosition = source.worldPosition;
  colour = source.colour;
  uv0 = source.uv0;
  uv1 = source.uv1;
  projected = source.projected;
  outcode = source.outcode;
}

void FxPolygon::AllocVertices(int n) {
  vertexCount = n;
  vertices.assign(static_cast<size_t>(n), nullptr);
}

void FxPolygon::SetVertex(int slot, FxVertex* vertex) {
  vertices[static_cast<size_t>(slot)] = vertex;
  ++vertex->referenceCount;
}

void FxPolygon::SetColor(const Vec4& c) {
  for (FxVertex* v : vertices)
    if (v) v->colour = c;
}

void FxPolygon::SetMaterial(Material* m, MaterialCache* cache) {
  material = m;
  if (m && !(flags & kFxPolygonMaterialNotCounted) && cache) cache->AddRef(m);
}

void FxPolygon::SetMaterial2(Material* m, MaterialCache* cache) {
  material2 = m;
  if (m && !(flags & kFxPolygonMaterial2NotCounted) && cache) cache->AddRef(m);
}

void FxPolygon::Release(FxPolygonPool& pool, MaterialCache* cache) {
  for (FxVertex*& v : vertices) {
    if (!v) continue;
    pool.ReleaseVertex(v);
    v = nullptr;
  }
  if (material && !(flags & kFxPolygonMaterialNotCounted)) {
    if (cache) cache->Release(material);
    material = nullptr;
  }
  if (material2 && !(flags & kFxPolygonMaterial2NotCounted)) {
    if (cache) cache->Release(material2);
    material2 = nullptr;
  }
}
