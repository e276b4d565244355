// Bounding boxes of point sets, skinned meshes and carried boxes.
#include "math/bounds.h"

#include <algorithm>
#include <cmath>

#include "math/transform.h"

namespace {

// An inverted box: the first finite point widened into it becomes both its min and its max.
void StartEmpty(BBox* box) {
  Vec3Set(&box->min, kFloatMax, kFloatMax, kFloatMax);
  Vec3Set(&box->max, -kFloatMax, -kFloatMax, -kFloatMax);
}

void Widen(BBox* box, const Vec3& p) {
  // The min and max tests are independent, not else-branches, because the first point has to set
  // both sides. A coordinate that is not a number fails both and changes nothing.
  if (p.x < box->min.x) box->min.x = p.x;
  if (p.y < box->min.y) box->min.y = p.y;
  if (p.z < box->min.z) box->min.z = p.z;
  if (p.x > box->max.x) box->max.x = p.x;
  if (p.y > box->max.y) box->max.y = p.y;
  if (p.z > box->max.z) box->max.z = p.z;
}

}  // namespace

BBox* ComputePointsBBox(BBox* box, std::span<const Vec3> points) {
  StartEmpty(box);
  for (const Vec3& p : points) Widen(box, p);
  return box;
}

OrientedBox* ComputeAnimMeshBox(OrientedBox* box, Frame* reference,
                                std::span<Frame* const> boneFrames,
                                std::span<const uint16_t> boneVertexCounts,
                                std::span<const Vec3> vertices) {
  BBox bounds;
  StartEmpty(&bounds);
  // Index of the current bone's first vertex. With counts 3, 0, 5 the bones take vertices 0-2,
  // none and 3-7.
  size_t first = 0;
  for (size_t bone = 0; bone < boneVertexCounts.size() && bone < boneFrames.size(); ++bone) {
    const size_t count = boneVertexCounts[bone];
    if (count == 0) continue;
    if (first >= vertices.size()) break;
    const size_t end = std::min(first + count, vertices.size());
    Transform T;
    // Fetched once per bone and applied to its whole run of vertices, which brings them into the
    // reference frame.
    GetRelativeTransform(&T, reference, boneFrames[bone], kTransformFull);
    for (size_t v = first; v < end; ++v) {
      Vec3 p;
      TransformApply(&p, T, vertices[v]);
      Widen(&bounds, p);
    }
    first = end;
  }
  // Centre and half sizes come from the extremes: x from -1 to 3 gives centre 1 and half size 2.
  Vec3 sum, extent;
  Vec3Add(&sum, bounds.min, bounds.max);
  Vec3Scale(&box->centre, sum, 0.5f);
  // The bounds were measured in the reference frame, so the box axes are that frame's unit axes.
  Vec3Set(&box->axes[0], 1.0f, 0.0f, 0.0f);
  Vec3Set(&box->axes[1], 0.0f, 1.0f, 0.0f);
  Vec3Set(&box->axes[2], 0.0f, 0.0f, 1.0f);
  Vec3Sub(&extent, bounds.max, bounds.min);
  Vec3Scale(&box->halfSizes, extent, 0.5f);
  box->radius = std::sqrt(Vec3LengthSq(box->halfSizes));
  return box;
}

BBox* TransformBBox(BBox* result, Frame* target, Frame* source, const BBox& box) {
  // Collected in a local and stored last, so result may be the same object as box.
  BBox bounds;
  StartEmpty(&bounds);
  for (int corner = 0; corner < 8; ++corner) {
    // Bits 0, 1 and 2 of the corner number pick max over min for x, y and z: corner 5 is max x,
    // min y, max z. All eight are needed, since a rotation can make any of them the extreme.
    const Vec3 p{(corner & 1) ? box.max.x : box.min.x, (corner & 2) ? box.max.y : box.min.y,
                 (corner & 4) ? box.max.z : box.min.z};
    Vec3 carried;
    TransformPointBetweenFrames(&carried, target, source, p);
    Widen(&bounds, carried);
  }
  *result = bounds;
  return result;
}
