// Matrix construction: identity, columns, from a quaternion, look-at.
#include "math/matrix3.h"

#include <cmath>

#include "math/quaternion.h"

// Builds 3x3 matrices from columns, quaternions or a viewing direction and applies them to column
// vectors. The look-at path normalises the direction, derives two perpendicular axes by cross
// products and stores the three as columns, falling back to other up vectors when the given one is
// unusable.
Matrix3* Matrix3Identity(Matrix3* result) {
  *result = Matrix3{{{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}};
  return result;
}

Matrix3* Matrix3FromColumns(Matrix3* result, const Vec3& a, const Vec3& b, const Vec3& c) {
  *result = Matrix3{{{a.x, b.x, c.x}, {a.y, b.y, c.y}, {a.z, b.z, c.z}}};
  return result;
}

Matrix3* Matrix3FromQuat(Matrix3* result, const Quaternion& q) {
  const float x = q.x, y = q.y, z = q.z, w = q.w;
  *result = Matrix3{{
      {1.0f - 2.0f * y * y - 2.0f * z * z, 2.0f * x * y - 2.0f * z * w, 2.0f * x * z + 2.0f * y * w},
      {2.0f * x * y + 2.0f * z * w, 1.0f - 2.0f * x * x - 2.0f * z * z, 2.0f * y * z - 2.0f * x * w},
      {2.0f * x * z - 2.0f * y * w, 2.0f * y * z + 2.0f * x * w, 1.0f - 2.0f * x * x - 2.0f * y * y},
  }};
  return result;
}

Matrix3* Matrix3LookAt(Matrix3* result, const Vec3& dir, const Vec3& up) {
  const float dirLength = std::sqrt(Vec3LengthSq(dir));
  // The negated comparison also catches NaN, which fails every ordering test.
  if (!(dirLength > 0.0f) || !std::isfinite(dirLength)) return Matrix3Identity(result);
  Vec3 f, s, u;
  Vec3Div(&f, dir, dirLength);
  Vec3Cross(&s, f, up);
  // A tiny cross product means up is nearly parallel to dir or very short, so its components are
  // rotated to try another direction.
  if (static_cast<double>(Vec3LengthSq(s)) < 0.00001) {
    Vec3Cross(&s, f, Vec3{up.y, up.z, up.x});
    if (Vec3LengthSq(s) == 0.0f) {
      // up is zero or lies along (1, 1, 1) with dir: any perpendicular will do.
      const float ax = std::fabs(f.x), ay = std::fabs(f.y), az = std::fabs(f.z);
      // The axis of the smallest component of f is far from parallel to it, so the cross product
      // cannot vanish.
      const Vec3 axis = (ax <= ay && ax <= az) ? Vec3{1, 0, 0} : (ay <= az ? Vec3{0, 1, 0} : Vec3{0, 0, 1});
      Vec3Cross(&s, f, axis);
    }
  }
  Vec3Div(&s, s, std::sqrt(Vec3LengthSq(s)));
  // For dir (0, 0, 1) and up (0, 1, 0), s is (-1, 0, 0) and u is (0, -1, 0).
  Vec3Cross(&u, f, s);
  return Matrix3FromColumns(result, s, u, f);
}

Vec3* Matrix3MulVec3(Vec3* result, const Matrix3& M, const Vec3& v) {
  const float x = M.m[0][0] * v.x + M.m[0][1] * v.y + M.m[0][2] * v.z;
  const float y = M.m[1][0] * v.x + M.m[1][1] * v.y + M.m[1][2] * v.z;
  const float z = M.m[2][0] * v.x + M.m[2][1] * v.y + M.m[2][2] * v.z;
  return Vec3Set(result, x, y, z);
}
