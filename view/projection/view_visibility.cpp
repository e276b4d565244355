// Whether a sphere, a box or an oriented box lies inside, across or outside
// the view volume: the cull of meshes, lights and effects.
#include "view/projection/view_projection.h"

#include "math/matrix3.h"
#include "math/quaternion.h"

#include <cmath>

namespace {

// The near and far steps of a sphere (or of a box with depth extent r).
// Returns false when the object is wholly outside; `skipFarWhenNear` leaves
// out the far test for a centre at or before the near plane.
bool TestDepth(float z, float r, float nearZ, float farZ, bool skipFarWhenNear, uint32_t* result) {
  if (z > nearZ) {
    if (z - r <= nearZ) *result |= kOutcodeNear;
  } else {
    if (z + r <= nearZ) return false;
    *result |= kOutcodeNear;
    if (skipFarWhenNear) return true;
  }
  if (z < farZ) {
    if (z + r > farZ) *result |= kOutcodeFar;
  } else {
    if (z - r > farZ) return false;
    *result |= kOutcodeFar;
  }
  return true;
}

// One side plane: d is the signed distance of the centre, r the extent
// towards the plane. False when wholly outside.
bool TestSide(float d, float r, uint32_t bit, uint32_t* result) {
  if (d > 0.0f) {
    if (d > r) return false;
    *result |= bit;
  } else if (-d < r) {
    *result |= bit;
  }
  return true;
}

float AbsDot(const Vec3& n, const Vec3& a) { return std::fabs(Vec3Dot(n, a)); }

}  // namespace

uint32_t ViewProjection::TestSphere(const Vec3& c, float r) const {
  uint32_t result = 0;
  if (!TestDepth(c.z, r, nearDistance, farDistance, false, &result)) return kOutsideView;
  // Each side plane has two non-zero components.
  const float left = leftPlane.x * c.x + leftPlane.z * c.z;
  const float right = rightPlane.x * c.x + rightPlane.z * c.z;
  const float top = topPlane.y * c.y + topPlane.z * c.z;
  const float bottom = bottomPlane.y * c.y + bottomPlane.z * c.z;
  if (!TestSide(left, r, kOutcodeLeft, &result) || !TestSide(right, r, kOutcodeRight, &result) ||
      !TestSide(top, r, kOutcodeTop, &result) || !TestSide(bottom, r, kOutcodeBottom, &result)) {
    return kOutsideView;
  }
  return result;
}

uint32_t ViewProjection::TestBox(Frame* frame, const Vec3& min, const Vec3& max) {
  FrameUpdateWorld(frame);
  FrameUpdateWorld(&viewFrame);
  Vec3 diagonal;
  Vec3Sub(&diagonal, max, min);
  float r = std::sqrt(Vec3LengthSq(diagonal)) / 2.0f;
  if (r == 0.0f) r = 1.0f;
  r *= frame->worldScale;
  if (r == 0.0f) r = 1.0f;
  r *= 1.0f / viewFrame.worldScale;
  if (r == 0.0f) r = 1.0f;
  Vec3 centre{(min.x + max.x) / 2.0f, (min.y + max.y) / 2.0f, (min.z + max.z) / 2.0f};
  Vec3 world;
  FrameLocalToWorldPoint(&world, frame, centre);
  Vec3 view;
  WorldToView(&view, world);
  return TestSphere(view, r);
}

uint32_t ViewProjection::TestOrientedBox(Frame* frame, const OrientedBox& box) {
  FrameUpdateWorld(frame);
  FrameUpdateWorld(&viewFrame);
  Vec3 world, centre;
  FrameLocalToWorldPoint(&world, frame, box.centre);
  WorldToView(&centre, world);
  float ratio = frame->worldScale / viewFrame.worldScale;
  if (ratio == 0.0f) ratio = 1.0f;
  const float halfSizes[3] = {box.halfSizes.x, box.halfSizes.y, box.halfSizes.z};
  Vec3 half[3];
  for (int k = 0; k < 3; ++k) {
    Vec3 axis, turned;
    Vec3Scale(&axis, box.axes[k], halfSizes[k] * ratio);
    QuatRotateVec3(&turned, frame->worldQ, axis);
    QuatRotateVec3Inverse(&half[k], viewFrame.worldQ, turned);
  }
  return TestBoxAxes(centre, half);
}

uint32_t ViewProjection::TestTransformedBox(const Transform& T, const OrientedBox& box) const {
  Vec3 centre;
  TransformApply(&centre, T, box.centre);
  const float halfSizes[3] = {box.halfSizes.x, box.halfSizes.y, box.halfSizes.z};
  Vec3 half[3];
  for (int k = 0; k < 3; ++k) {
    Vec3 axis;
    Vec3Scale(&axis, box.axes[k], halfSizes[k]);
    Matrix3MulVec3(&half[k], T.matrix, axis);
  }
  return TestBoxAxes(centre, half);
}

uint32_t ViewProjection::TestBoxAxes(const Vec3& c, const Vec3 a[3]) const {
  uint32_t result = 0;
  const float depth = std::fabs(a[0].z) + std::fabs(a[1].z) + std::fabs(a[2].z);
  if (!TestDepth(c.z, depth, nearDistance, farDistance, true, &result)) return kOutsideView;
  struct Side {
    const Vec3& normal;
    uint32_t bit;
  };
  const Side sides[4] = {{leftPlane, kOutcodeLeft}, {rightPlane, kOutcodeRight}, {topPlane, kOutcodeTop},
                         {bottomPlane, kOutcodeBottom}};
  for (const Side& s : sides) {
    const float extent = AbsDot(s.normal, a[0]) + AbsDot(s.normal, a[1]) + AbsDot(s.normal, a[2]);
    if (!TestSide(Vec3Dot(s.normal, c), extent, s.bit, &result)) return kOutsideView;
  }
  return result;
}
