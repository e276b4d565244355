// Segments against skinned meshes: a character's skin has no static face
// tree because its vertices follow the bones, so each test carries the
// vertices into world space first and then walks every triangle.
#pragma once

#include "math/bbox.h"
#include "math/vec.h"

#include <cstdint>
#include <functional>
#include <vector>

class MeshObject;
class CompiledMesh;

struct MeshRayHit {
  Vec3 point;
  uint16_t face;
};

// Work record kept between calls so a shot costs no allocation.
struct MeshRayHits {
  std::vector<Vec3> worldVertices;
  std::vector<MeshRayHit> hits;
};

using MeshRayCallback = std::function<void(Vec3 point, uint16_t face)>;

// One segment against the triangle c0 c1 c2 over the segment's full length;
// side 1 when the segment meets the front (normal (c1-c0) x (c2-c0)), else 2,
// masked by sideMask. Hit flags: side | kHitFace; no hit: point start, 0.
void RaycastTriangle(SegmentHit* hit, const Vec3& start, const Vec3& end, const Vec3& c0, const Vec3& c1,
                     const Vec3& c2, uint32_t sideMask);

// Carries mesh's vertices (grouped by bone, one group per node of object in
// order) into world space, rejects the whole mesh with one box, then tests
// every triangle. Hits go to the callback, or into work.hits in triangle
// order. Triangles naming a vertex the bones did not place are skipped.
void RaycastMesh(MeshRayHits& work, MeshObject& object, const CompiledMesh& mesh, const Vec3& start,
                 const Vec3& end, uint32_t sideMask, const MeshRayCallback& callback);
