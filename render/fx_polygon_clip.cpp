// Plane clipping and triangle splitting of effect polygons.
#include "render/fx_polygon_clip.h"

#include "render/fx_polygon.h"
#include "render/fx_polygon_pool.h"
#include "render/material_cache.h"

#include <cmath>
#include <vector>

namespace {

// Uses world positions, so these must be up to date before a cut. The value is a true distance
// only for a unit normal, but the cut needs just its sign and ratios.
float SignedDistance(const Plane& plane, const FxVertex& v) {
  return Vec3Dot(plane.normal, v.worldPosition) - plane.d;
}

// Only the interpolated values are set; the new vertex must be projected before its screen
// position or outcode is used.
FxVertex* NewVertexBetween(FxPolygonPool& pool, const FxVertex& start, const FxVertex& end, float t) {
  FxVertex* v = pool.GetVertex();
  FxVertexLerp(v, start, end, t);
  return v;
}

float EdgeLength(const FxVertex& a, const FxVertex& b) {
  Vec3 d;
  Vec3Sub(&d, a.localPosition, b.localPosition);
  return std::sqrt(Vec3LengthSq(d));
}

FxPolygon* TriangleOfCopies(FxPolygonPool& pool, const FxPolygon& settings, const FxVertex* a, const FxVertex* b,
                            const FxVertex* c) {
  FxPolygon* p = pool.GetPolygon(3);
  settings.CopySettings(p, MaterialCacheInstance);
  const FxVertex* corners[3] = {a, b, c};
  for (int k = 0; k < 3; ++k) {
    // Each corner gets its own pooled vertex, so the two halves can move apart, and the split
    // point, a local of the caller, outlives the call.
    FxVertex* v = pool.GetVertex();
    v->CopyFrom(*corners[k]);
    p->SetVertex(k, v);
  }
  return p;
}

}  // namespace

FxPolygon* ClipFxPolygonByPlane(FxPolygon* polygon, const Plane& plane) {
  FxPolygonPool* pool = FxPolygonPoolInstance;
  if (!pool || !polygon) return nullptr;
  const int n = polygon->vertexCount;
  if (n <= 0) return nullptr;
  // A polygon with an empty slot is not a polygon yet.
  for (const FxVertex* v : polygon->vertices)
    if (!v) return nullptr;
  // Kept between calls so that clipping allocates nothing once it has seen
  // its largest polygon (the game runs on one thread).
  static std::vector<FxVertex*> out;
  // The list holds bare pointers and takes no references; those come with SetVertex below.
  out.clear();
  bool anyOutside = false;
  for (int i = 0; i < n; ++i) {
    FxVertex* start = polygon->vertices[static_cast<size_t>(i)];
    FxVertex* end = polygon->vertices[static_cast<size_t>((i + 1) % n)];
    const float a = SignedDistance(plane, *start);
    const float b = SignedDistance(plane, *end);
    if (a >= 0.0f) {
      out.push_back(start);
      if (b < 0.0f) {
        anyOutside = true;
        // The signs differ, so b - a is never zero. Distances 3, 3 and -1 give a crossing at -3 /
        // (-1 - 3) = 0.75 on the second edge and at 0.25 on the third, turning the triangle into
        // four vertices.
        out.push_back(NewVertexBetween(*pool, *start, *end, -a / (b - a)));
      }
    } else {
      anyOutside = true;
      if (b >= 0.0f) out.push_back(NewVertexBetween(*pool, *start, *end, -a / (b - a)));
    }
  }
  // The caller gets its own polygon back without an added reference, so it must compare pointers
  // before recycling the result, as DrawFx does.
  if (!anyOutside) return polygon;
  // Surviving vertices are still counted by the original's slots, so a count of zero picks out the
  // ones made here.
  if (out.size() < 3) {
    // New vertices nobody holds go straight back to the pool.
    for (FxVertex* v : out)
      if (v->referenceCount == 0) pool->ReleaseVertex(v);
    return nullptr;
  }
  FxPolygon* result = pool->GetPolygon(static_cast<int>(out.size()));
  polygon->CopySettings(result, MaterialCacheInstance);
  // Survivors gain a second holder, so either polygon can be released first.
  for (size_t k = 0; k < out.size(); ++k) result->SetVertex(static_cast<int>(k), out[k]);
  return result;
}

void SplitFxTriangle(const FxPolygon* t3, float t, FxPolygon** first, FxPolygon** second) {
  *first = *second = nullptr;
  FxPolygonPool* pool = FxPolygonPoolInstance;
  if (!pool || !t3 || t3->vertexCount != 3) return;
  const FxVertex* v0 = t3->vertices[0];
  const FxVertex* v1 = t3->vertices[1];
  const FxVertex* v2 = t3->vertices[2];
  if (!v0 || !v1 || !v2) return;
  const float e01 = EdgeLength(*v1, *v0);
  const float e12 = EdgeLength(*v2, *v1);
  const float e20 = EdgeLength(*v0, *v2);
  FxVertex m;
  // Lengths come from local positions, and ties favour the earlier edge. Sides of 3, 5 and 4
  // choose the edge from v1 to v2. Both halves keep the triangle's winding.
  if (e01 >= e12 && e01 >= e20) {
    // Here t runs from v1 towards v0, against the corner order: t = 0.25 lies a quarter of the way
    // from v1.
    FxVertexLerp(&m, *v1, *v0, t);
    *first = TriangleOfCopies(*pool, *t3, &m, v1, v2);
    *second = TriangleOfCopies(*pool, *t3, v0, &m, v2);
  } else if (e12 >= e01 && e12 >= e20) {
    FxVertexLerp(&m, *v1, *v2, t);
    *first = TriangleOfCopies(*pool, *t3, v0, v1, &m);
    *second = TriangleOfCopies(*pool, *t3, v0, &m, v2);
  } else {
    FxVertexLerp(&m, *v0, *v2, t);
    *first = TriangleOfCopies(*pool, *t3, v0, v1, &m);
    *second = TriangleOfCopies(*pool, *t3, &m, v1, v2);
  }
}
