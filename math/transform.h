// A frame's placement expressed in another frame as a matrix, for code that
// applies one placement to many points and pays the quaternion-to-matrix
// conversion once.
#pragma once

#include "math/frame.h"
#include "math/matrix3.h"
#include "math/vec.h"

struct Transform {
  Vec3 translation;
  Matrix3 matrix;  // rotation and scale
  float scale;
};

// What GetRelativeTransform fills in.
enum : int {
  kTransformRotation = 2,  // the rotation only
  kTransformFull = 7,      // translation, rotation and scale
};

// The Transform that carries points of frame's space into reference's space.
// Any mode other than 2 or 7 gives the identity.
Transform* GetRelativeTransform(Transform* result, Frame* reference, Frame* frame, int mode);
// translation + matrix x p.
Vec3* TransformApply(Vec3* result, const Transform& T, const Vec3& p);
