// Skinned-mesh segment tests: per-bone vertex transformation, one oriented
// box around the moved vertices, then a determinant test per triangle.
#include "math/collision/mesh_raycast.h"

#include "math/geometry_queries.h"
#include "math/transform.h"
#include "resources/scene/compiled_mesh.h"
#include "resources/scene/mesh_object.h"

#include <algorithm>
#include <cmath>

// Finds where a segment crosses the triangles of a mesh whose vertices move with a set of nodes.
// RaycastMesh fills work.worldVertices in the mesh's own vertex order, so the triangle indices
// address it directly, then hands the triangles to RaycastTriangle, which reports a miss as zero
// flags. The work record is emptied on entry, so its hits last only until the next call with the
// same record. Hits come out in triangle order, not by distance; picking the nearest is left to
// the caller.
void RaycastTriangle(SegmentHit* hit, const Vec3& start, const Vec3& end, const Vec3& c0, const Vec3& c1,
                     const Vec3& c2, uint32_t sideMask) {
  SetSegmentHit(hit, start, 0);
  Vec3 e1, e2, dir, p;
  Vec3Sub(&e1, c1, c0);
  Vec3Sub(&e2, c2, c0);
  Vec3Sub(&dir, end, start);
  Vec3Cross(&p, dir, e2);
  const float det = Vec3Dot(p, e1);
  // A positive determinant means the segment runs against the normal: with e1 (1,0,0), e2 (0,1,0)
  // and dir (0,0,-1), p is (1,0,0) and det is 1, a front hit.
  const uint32_t side = (det > 0.0f ? kHitFront : kHitBack) & sideMask & 3u;
  // The determinant nears zero when the segment runs parallel to the triangle or the triangle has
  // no area, so leave before dividing by it.
  if (side == 0 || std::fabs(det) <= 1.1920929e-7f) return;
  const float inv = 1.0f / det;
  Vec3 s;
  Vec3Sub(&s, start, c0);
  const float u = Vec3Dot(s, p) * inv;
  if (u < 0.0f || u > 1.0f) return;
  Vec3 q;
  Vec3Cross(&q, s, e1);
  const float v = Vec3Dot(q, dir) * inv;
  if (v < 0.0f || u + v > 1.0f) return;
  const float t = Vec3Dot(q, e2) * inv;
  // dir is not normalised, so t is a fraction of the segment and both end points still count.
  if (t < 0.0f || t > 1.0f) return;
  Vec3 point;
  Vec3Scale(&point, dir, t);
  Vec3Add(&point, start, point);
  SetSegmentHit(hit, point, side | kHitFace);
}

void RaycastMesh(MeshRayHits& work, MeshObject& object, const CompiledMesh& mesh, const Vec3& start,
                 const Vec3& end, uint32_t sideMask, const MeshRayCallback& callback) {
  work.hits.clear();
  work.worldVertices.clear();
  const size_t vertexCount = std::min<size_t>(mesh.vertexCount, mesh.vertices.size());
  work.worldVertices.reserve(vertexCount);
  // The box starts inside out, so the first vertex sets both corners.
  BBox box{{kFloatMax, kFloatMax, kFloatMax}, {-kFloatMax, -kFloatMax, -kFloatMax}};
  size_t next = 0;
  const size_t groups = std::min(object.nodes.size(), mesh.boneVertexCounts.size());
  for (size_t n = 0; n < groups; ++n) {
    // The clamp keeps next within vertexCount, so the subtraction cannot wrap: with 10 vertices
    // and groups of 6 and 8, the second group gets 4.
    const size_t count = std::min<size_t>(mesh.boneVertexCounts[n], vertexCount - next);
    if (count == 0) continue;
    Transform T;
    GetRelativeTransform(&T, WorldFrame(), &object.nodes[n]->frame, kTransformFull);
    for (size_t i = 0; i < count; ++i) {
      Vec3 w;
      TransformApply(&w, T, mesh.vertices[next + i]);
      work.worldVertices.push_back(w);
      Vec3Min(&box.min, box.min, w);
      box.max = {std::max(box.max.x, w.x), std::max(box.max.y, w.y), std::max(box.max.z, w.z)};
    }
    next += count;
  }
  if (work.worldVertices.empty()) return;
  OrientedBox obox;
  Vec3Add(&obox.centre, box.min, box.max);
  Vec3Scale(&obox.centre, obox.centre, 0.5f);
  Vec3Sub(&obox.halfSizes, box.max, box.min);
  Vec3Scale(&obox.halfSizes, obox.halfSizes, 0.5f);
  obox.radius = std::sqrt(Vec3LengthSq(obox.halfSizes));
  obox.axes[0] = {1.0f, 0.0f, 0.0f};
  obox.axes[1] = {0.0f, 1.0f, 0.0f};
  obox.axes[2] = {0.0f, 0.0f, 1.0f};
  if (!SegmentOrientedBoxTest(start, end, obox)) return;

  const std::vector<Vec3>& wv = work.worldVertices;
  const size_t faces = std::min<size_t>(mesh.faceCount, mesh.indices.size() / 3);
  // Face numbers are reported in 16 bits; stopping after 0xFFFF keeps them from wrapping round to
  // low faces.
  for (size_t i = 0; i < faces && i <= 0xFFFF; ++i) {
    const uint16_t a = mesh.indices[3 * i], b = mesh.indices[3 * i + 1], c = mesh.indices[3 * i + 2];
    if (a >= wv.size() || b >= wv.size() || c >= wv.size()) continue;
    SegmentHit hit;
    RaycastTriangle(&hit, start, end, wv[a], wv[b], wv[c], sideMask);
    if (hit.flags == 0) continue;
    if (callback) {
      callback(hit.point, uint16_t(i));
    } else {
      work.hits.push_back(MeshRayHit{hit.point, uint16_t(i)});
    }
  }
}
