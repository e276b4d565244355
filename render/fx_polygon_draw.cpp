// The two effect-polygon draws; see fx_polygon_draw.h.
#include "render/fx_polygon_draw.h"

#include "math/frame.h"
#include "math/quaternion.h"
#include "render/colour_convert.h"
#include "render/fx_polygon.h"
#include "render/fx_polygon_clip.h"
#include "render/fx_polygon_pool.h"
#include "render/material_cache.h"
#include "render/mesh_renderer.h"
#include "view/projection/view_projection.h"

namespace {

// How far beyond the near plane (less the polygon's depth bias) a polygon
// that crosses it is cut, so that no remaining corner is rejected.
constexpr float kNearCutMargin = 20.0f;

enum class FxTarget { kOpaque, kTranslucent };

// Outcodes and screen positions of every vertex; counts those nearer than
// the near plane.
int ProjectVertices(MeshRenderer& r, const ViewProjection& view, FxPolygon& p) {
  int near = 0;
  for (FxVertex* v : p.vertices) {
    if (!v) continue;
    Vec3 q;
    TransformApply(&q, r.effectTransform, v->worldPosition);
    v->outcode = static_cast<int32_t>(view.PointOutcode(q));
    if (v->outcode & kOutcodeNear) {
      v->projected = Vec4{0.0f, 0.0f, 0.0f, 0.0f};
      ++near;
    } else {
      view.ProjectBiased(&v->projected, q, p.depthBias);
    }
  }
  return near;
}

// The plane a little beyond the view's near plane, facing away from the eye.
Plane NearCutPlane(const ViewProjection& view, float depthBias) {
  // The view frame's world placement is a cache; bringing it up to date
  // does not change the view.
  Frame* f = const_cast<Frame*>(&view.viewFrame);
  FrameUpdateWorld(f);
  Vec3 d;
  QuatRotateVec3(&d, f->worldQ, UnitZ);
  Vec3 q;
  Vec3Scale(&q, d, view.nearDistance - depthBias + kNearCutMargin);
  Vec3Add(&q, q, f->worldPos);
  return Plane{d, Vec3Dot(d, q)};
}

void QueueCorner(MeshRenderer& r, const FxPolygon& p, const FxVertex& v, FxTarget target) {
  Vec4 c;
  Vec4MulComponents(&c, p.colour, v.colour);
  Float4ToColor32(&r.stagingVertex.diffuse, c);
  r.stagingVertex.specular = 0;
  r.stagingVertex.tu1 = v.uv0.x;
  r.stagingVertex.tv1 = v.uv0.y;
  r.stagingVertex.tu2 = v.uv1.x;
  r.stagingVertex.tv2 = v.uv1.y;
  const Vec4& s = v.projected;
  const uint32_t code = static_cast<uint32_t>(v.outcode);
  if (target == FxTarget::kOpaque) {
    r.AddOpaqueScreenVertex(s.x, s.y, s.z, s.w, code);
  } else {
    r.AddTranslucentScreenVertex(s.x, s.y, s.z, s.w, code);
  }
}

int QueueFan(MeshRenderer& r, FxPolygon& p, FxTarget target) {
  r.effectMaterial = p.material;
  r.effectObjectMaterial = p.material2;
  std::vector<DeferredPolygon>& list = target == FxTarget::kOpaque ? r.opaquePolygons : r.translucentPolygons;
  int triangles = 0;
  for (int i = 1; i + 1 < p.vertexCount; ++i) {
    const FxVertex* corners[3] = {p.vertices[0], p.vertices[static_cast<size_t>(i)],
                                  p.vertices[static_cast<size_t>(i + 1)]};
    if (!corners[0] || !corners[1] || !corners[2]) continue;
    DeferredPolygon header;
    header.fieldMask = kFieldAll;
    header.material = p.material;
    header.objectMaterial = p.material2;
    header.firstVertex = static_cast<int32_t>(r.deferredVertices.size());
    list.push_back(header);
    for (const FxVertex* v : corners) QueueCorner(r, p, *v, target);
    if (target == FxTarget::kOpaque) {
      r.EndOpaquePolygon();
    } else if (p.flags & kFxPolygonUseSortKey) {
      if (list.back().vertexCount <= 0) {
        list.pop_back();
        continue;
      }
      list.back().depthKey = p.sortKey;
    } else {
      r.EndTranslucentPolygon();
    }
    ++triangles;
  }
  return triangles;
}

int DrawFx(FxPolygon* p, bool recursive, FxTarget target) {
  MeshRenderer& r = GlobalMeshRenderer;
  if (!p || (p->flags & kFxPolygonHidden) || p->vertexCount <= 0 || !r.effectView) return 0;
  const ViewProjection& view = *r.effectView;
  const int near = ProjectVertices(r, view, *p);
  if (near == 0) return QueueFan(r, *p, target);
  if (recursive) return 0;
  // A stored polygon wholly before the near plane is not drawn at all.
  if (target == FxTarget::kOpaque && near == p->vertexCount) return 0;
  FxPolygon* cut = ClipFxPolygonByPlane(p, NearCutPlane(view, p->depthBias));
  if (!cut) return 0;
  const int drawn = DrawFx(cut, true, target);
  if (cut != p && FxPolygonPoolInstance) FxPolygonPoolInstance->Recycle(cut, MaterialCacheInstance);
  return drawn;
}

}  // namespace

int DrawStoredFxPolygon(FxPolygon* polygon, bool recursive) {
  return DrawFx(polygon, recursive, FxTarget::kOpaque);
}

int DrawPooledFxPolygon(FxPolygon* polygon, bool recursive) {
  return DrawFx(polygon, recursive, FxTarget::kTranslucent);
}
