// Relative transforms between two frames and their application to points.
#include "math/transform.h"

#include "math/quaternion.h"

namespace {
// Expresses one frame's world placement in another's space, then applies it to points as a matrix
// and a translation.
float ZeroAsOne(float x) { return x == 0.0f ? 1.0f : x; }
}  // namespace

Transform* GetRelativeTransform(Transform* result, Frame* reference, Frame* frame, int mode) {
  Vec3Zero(&result->translation);
  Matrix3Identity(&result->matrix);
  result->scale = 1.0f;
  // Both world placements must be current before they are read below.
  FrameUpdateWorld(reference);
  FrameUpdateWorld(frame);
  if (mode != kTransformRotation && mode != kTransformFull) return result;
  Quaternion relative;
  QuatConjMultiply(&relative, reference->worldQ, frame->worldQ);
  Matrix3FromQuat(&result->matrix, relative);
  if (mode == kTransformRotation) return result;

  const float inverseReferenceScale = 1.0f / reference->worldScale;
  Vec3 offset;
  // Undoes the reference's placement in reverse: subtract its position, divide by its scale, then
  // rotate back.
  Vec3Sub(&offset, frame->worldPos, reference->worldPos);
  Vec3ScaleAssign(&offset, inverseReferenceScale);
  QuatRotateVec3Inverse(&result->translation, reference->worldQ, offset);
  const float k = frame->worldScale * inverseReferenceScale;
  for (auto& row : result->matrix.m) {
    for (float& element : row) element *= k;
  }
  // A zero frame scale counts as 1 here but still zeroes the matrix. With reference scale 2 the
  // matrix is all zeros and scale is 0.5.
  result->scale = ZeroAsOne(ZeroAsOne(frame->worldScale) * inverseReferenceScale);
  return result;
}

Vec3* TransformApply(Vec3* result, const Transform& T, const Vec3& p) {
  Vec3 rotated;
  Matrix3MulVec3(&rotated, T.matrix, p);
  return Vec3Add(result, T.translation, rotated);
}
