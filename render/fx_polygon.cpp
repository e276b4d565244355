// Effect vertices and polygons: clearing, copying, vertex slots, the
// reference counts on vertices and cached materials, and their placement.
#include "render/fx_polygon.h"

#include "math/frame.h"
#include "render/fx_polygon_pool.h"
#include "render/material_cache.h"

#include <algorithm>
#include <cmath>

namespace {

// The fourteen interpolated floats of a vertex, combined one by one.
template <typename Op>
FxVertex Combine(const FxVertex& a, const FxVertex& b, Op op) {
  // The constructor has already cleared r, so its projection, outcode, reference count and pool
  // link are zero whatever a and b hold.
  FxVertex r;
  r.localPosition = Vec3{op(a.localPosition.x, b.localPosition.x), op(a.localPosition.y, b.localPosition.y),
                         op(a.localPosition.z, b.localPosition.z)};
  r.worldPosition = Vec3{op(a.worldPosition.x, b.worldPosition.x), op(a.worldPosition.y, b.worldPosition.y),
                         op(a.worldPosition.z, b.worldPosition.z)};
  r.colour = Vec4{op(a.colour.x, b.colour.x), op(a.colour.y, b.colour.y), op(a.colour.z, b.colour.z),
                  op(a.colour.w, b.colour.w)};
  r.uv0 = Vec2{op(a.uv0.x, b.uv0.x), op(a.uv0.y, b.uv0.y)};
  r.uv1 = Vec2{op(a.uv1.x, b.uv1.x), op(a.uv1.y, b.uv1.y)};
  return r;
}

float Distance(const Vec3& a, const Vec3& b) {
  const Vec3 d{a.x - b.x, a.y - b.y, a.z - b.z};
  return std::sqrt(Vec3LengthSq(d));
}

// The slot changes even when nothing is counted or there is no cache; in that case the previous
// material is not given back here.
void SetCounted(Material*& slot, Material* m, bool counted, MaterialCache* cache) {
  Material* previous = slot;
  slot = m;
  if (!counted || !cache) return;
  // The new reference first: setting the same material again must not let
  // the cache free it in between.
  if (m) cache->AddRef(m);
  if (previous) cache->Release(previous);
}

}  // namespace

void FxVertex::Clear() {
  localPosition = Vec3{0.0f, 0.0f, 0.0f};
  worldPosition = Vec3{0.0f, 0.0f, 0.0f};
  colour = Vec4{1.0f, 1.0f, 1.0f, 1.0f};
  uv0 = Vec2{};
  uv1 = Vec2{};
  projected = Vec4{0.0f, 0.0f, 0.0f, 0.0f};
  outcode = 0;
}

// Copied field by field because plain assignment would also overwrite this vertex's reference
// count and pool link with the source's.
void FxVertex::CopyFrom(const FxVertex& source) {
  localPosition = source.localPosition;
  worldPosition = source.worldPosition;
  colour = source.colour;
  uv0 = source.uv0;
  uv1 = source.uv1;
  projected = source.projected;
  outcode = source.outcode;
}

FxVertex FxVertex::Difference(const FxVertex& a, const FxVertex& b) {
  return Combine(a, b, [](float x, float y) { return x - y; });
}

FxVertex FxVertex::Sum(const FxVertex& a, const FxVertex& b) {
  return Combine(a, b, [](float x, float y) { return x + y; });
}

FxVertex FxVertex::Scaled(float s) const {
  return Combine(*this, *this, [s](float x, float) { return x * s; });
}

void FxVertexLerp(FxVertex* out, const FxVertex& start, const FxVertex& end, float t) {
  const FxVertex v = FxVertex::Sum(start, FxVertex::Difference(end, start).Scaled(t));
  out->localPosition = v.localPosition;
  out->worldPosition = v.worldPosition;
  out->colour = v.colour;
  out->uv0 = v.uv0;
  out->uv1 = v.uv1;
}

// The old slot pointers are dropped without lowering their vertices' counts, so a polygon that
// still holds vertices must go through Release first.
void FxPolygon::AllocVertices(int n) {
  vertexCount = n;
  vertices.assign(static_cast<size_t>(n), nullptr);
}

// Counts go by slot: a vertex stored in two slots gains two references, and Release takes both
// back. A vertex already in the slot is overwritten without losing its reference, so the slot
// should be empty.
void FxPolygon::SetVertex(int slot, FxVertex* vertex) {
  vertices[static_cast<size_t>(slot)] = vertex;
  ++vertex->referenceCount;
}

// Vertices are shared, so the new colour also shows in other polygons that hold them.
void FxPolygon::SetColor(const Vec4& c) {
  for (FxVertex* v : vertices)
    if (v) v->colour = c;
}

void FxPolygon::SetMaterial(Material* m, MaterialCache* cache) {
  SetCounted(material, m, !(flags & kFxPolygonMaterialNotCounted), cache);
}

void FxPolygon::SetMaterial2(Material* m, MaterialCache* cache) {
  SetCounted(material2, m, !(flags & kFxPolygonMaterial2NotCounted), cache);
}

void FxPolygon::CopySettings(FxPolygon* target, MaterialCache* cache) const {
  target->plane = plane;
  target->colour = colour;
  target->depthBias = depthBias;
  target->sortKey = sortKey;
  // The flags must be copied before the materials are set, because SetMaterial and SetMaterial2
  // read the target's flags to decide whether to take a reference.
  target->flags = flags;
  target->SetMaterial(material, cache);
  target->SetMaterial2(material2, cache);
}

void FxPolygon::Release(FxPolygonPool& pool, MaterialCache* cache) {
  for (FxVertex*& v : vertices) {
    if (!v) continue;
    pool.ReleaseVertex(v);
    v = nullptr;
  }
  // A material that is not counted keeps its pointer here. A counted one is cleared even without a
  // cache, so a second Release cannot give it back twice.
  if (material && !(flags & kFxPolygonMaterialNotCounted)) {
    if (cache) cache->Release(material);
    material = nullptr;
  }
  if (material2 && !(flags & kFxPolygonMaterial2NotCounted)) {
    if (cache) cache->Release(material2);
    material2 = nullptr;
  }
}

// The offset is subtracted: with offset x = 10 a vertex at x = 15 goes to 5. The loop runs over
// slots, so a vertex held twice by this polygon would move twice.
void FxPolygon::Translate(const Vec3& offset) {
  for (FxVertex* v : vertices)
    if (v) Vec3Sub(&v->localPosition, v->localPosition, offset);
}

// The result replaces its own input, so each call applies the frame once more; TransformToFrame
// reads the local positions without changing them and can be repeated as the frame moves.
void FxPolygon::TransformInPlace(Frame* frame) {
  for (FxVertex* v : vertices)
    if (v) FrameLocalToWorldPoint(&v->localPosition, frame, v->localPosition);
}

void FxPolygon::TransformToFrame(Frame* frame) {
  for (FxVertex* v : vertices)
    if (v) FrameLocalToWorldPoint(&v->worldPosition, frame, v->localPosition);
}

void FxPolygon::MoveBetweenFrames(Frame* target, Frame* source) {
  for (FxVertex* v : vertices)
    if (v) TransformPointBetweenFrames(&v->localPosition, target, source, v->localPosition);
}

// The world positions must be current, for instance from TransformToFrame. Afterwards the local
// positions are already in the world, and applying the same frame again would place them twice.
void FxPolygon::CommitWorldPositions() {
  for (FxVertex* v : vertices)
    if (v) v->localPosition = v->worldPosition;
}

// One pass finds the mean, a second the farthest vertex from it. The mean leans towards crowded
// corners, so the radius need not be the smallest possible: x values 0, 0 and 3 have mean 1 and
// radius 2.
float FxPolygon::LocalRadius() const {
  Vec3 mean{0.0f, 0.0f, 0.0f};
  int n = 0;
  for (const FxVertex* v : vertices) {
    if (!v) continue;
    Vec3Add(&mean, mean, v->localPosition);
    ++n;
  }
  if (n == 0) return 0.0f;
  Vec3Scale(&mean, mean, 1.0f / static_cast<float>(n));
  float radius = 0.0f;
  for (const FxVertex* v : vertices)
    if (v) radius = std::max(radius, Distance(v->localPosition, mean));
  return radius;
}

Vec3 FxPolygon::Center() const {
  Vec3 mean{0.0f, 0.0f, 0.0f};
  int n = 0;
  for (const FxVertex* v : vertices) {
    if (!v) continue;
    Vec3Add(&mean, mean, v->worldPosition);
    ++n;
  }
  // The test avoids dividing by zero; with no vertices the origin is returned.
  if (n > 0) Vec3Scale(&mean, mean, 1.0f / static_cast<float>(n));
  return mean;
}

float FxPolygon::RadiusAbout(const Vec3& point) const {
  float radius = 0.0f;
  for (const FxVertex* v : vertices)
    if (v) radius = std::max(radius, Distance(v->worldPosition, point));
  return radius;
}

// Release must run while the slots still exist, since it finds the held vertices through them. The
// polygon object itself is not deleted.
void FreeFxPolygon(FxPolygon* polygon, FxPolygonPool& pool, MaterialCache* cache) {
  polygon->Release(pool, cache);
  if (polygon->vertexCount != 0) {
    polygon->vertices.clear();
    polygon->vertices.shrink_to_fit();
  }
}
