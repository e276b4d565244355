// The 3x3 rotation(-and-scale) matrix. Stored row by row; it acts on column
// vectors, so its columns are the images of the unit axes.
#pragma once

#include "math/vec.h"

struct Matrix3 {
  float m[3][3];  // m[row][column]
};

Matrix3* Matrix3Identity(Matrix3* result);
Matrix3* Matrix3FromColumns(Matrix3* result, const Vec3& a, const Vec3& b, const Vec3& c);
Matrix3* Matrix3FromQuat(Matrix3* result, const Quaternion& q);
// The orientation that looks along dir: local z along dir, local x along
// dir x up, local y along the part of up perpendicular to dir, negated.
// A zero (or non-finite) dir gives the identity.
Matrix3* Matrix3LookAt(Matrix3* result, const Vec3& dir, const Vec3& up);
Vec3* Matrix3MulVec3(Vec3* result, const Matrix3& M, const Vec3& v);
