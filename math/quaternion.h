// Rotation quaternions (x, y, z, w with the scalar last; identity (0, 0, 0, 1)).
// Products are Hamilton products and a unit q rotates v as q v q*, the same
// rotation as Matrix3FromQuat(q). Angles are radians.
#pragma once

#include "math/matrix3.h"
#include "math/vec.h"

Quaternion* QuatIdentity(Quaternion* q);
Quaternion* QuatMultiply(Quaternion* result, const Quaternion& a, const Quaternion& b);
// a* b: the orientation b expressed relative to a.
Quaternion* QuatConjMultiply(Quaternion* result, const Quaternion& a, const Quaternion& b);
Vec3* QuatRotateVec3(Vec3* result, const Quaternion& q, const Vec3& v);
Vec3* QuatRotateVec3Inverse(Vec3* result, const Quaternion& q, const Vec3& v);
// Rotation by angle about axis (any length); an axis shorter than float
// epsilon gives the identity.
Quaternion* QuatSetAxisAngle(Quaternion* q, const Vec3& axis, float angle);
Quaternion QuatFromAxisAngle(const Vec3& axis, float angle);
// Rotation by ax about x, then ay about y, then az about z (fixed axes).
Quaternion QuatFromEuler(float ax, float ay, float az);
Quaternion* QuatSetFromMatrix3(Quaternion* q, const Matrix3& M);
Quaternion QuatFromMatrix3(const Matrix3& M);
// The rotation whose matrix has the columns xAxis, yAxis, zAxis.
Quaternion QuatFromBasis(const Vec3& xAxis, const Vec3& yAxis, const Vec3& zAxis);
// Matrix3LookAt, then QuatSetFromMatrix3.
Quaternion QuatFromLookAt(const Vec3& dir, const Vec3& up);
// Spherical interpolation along the shorter arc from a (t = 0) to b (t = 1).
Quaternion* QuatSlerp(Quaternion* result, const Quaternion& a, const Quaternion& b, float t);
