// Quaternion products, rotations and conversions from axis-angle, Euler
// angles, matrices and look-at directions, and slerp.
#include "math/quaternion.h"

#include <cmath>

// Implements quaternion algebra with the vector part in x, y, z and the scalar in w.
// Multiplication is the base for the conjugate product and for both vector rotations, while
// matrix, basis and look-at inputs meet in one matrix conversion. Rotations and inverses rely on
// unit quaternions, and nothing here normalises its inputs. In a product a x b, b acts first.
Quaternion* QuatIdentity(Quaternion* q) { return Vec4Set(q, 0.0f, 0.0f, 0.0f, 1.0f); }

Quaternion* QuatMultiply(Quaternion* result, const Quaternion& a, const Quaternion& b) {
  // All four components are computed before the write, so result may be the same object as a or b;
  // callers use this to update in place.
  const float x = a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y;
  const float y = a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x;
  const float z = a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w;
  const float w = a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z;
  return Vec4Set(result, x, y, z, w);
}

Quaternion* QuatConjMultiply(Quaternion* result, const Quaternion& a, const Quaternion& b) {
  return QuatMultiply(result, Quaternion{-a.x, -a.y, -a.z, a.w}, b);
}

Vec3* QuatRotateVec3(Vec3* result, const Quaternion& q, const Vec3& v) {
  Quaternion t;
  // The vector becomes a quaternion with w = 0 and is multiplied as q v q*. The inverse rotation
  // below swaps the two factors.
  QuatMultiply(&t, q, Quaternion{v.x, v.y, v.z, 0.0f});
  QuatMultiply(&t, t, Quaternion{-q.x, -q.y, -q.z, q.w});
  return Vec3Set(result, t.x, t.y, t.z);
}

Vec3* QuatRotateVec3Inverse(Vec3* result, const Quaternion& q, const Vec3& v) {
  Quaternion t;
  QuatMultiply(&t, Quaternion{-q.x, -q.y, -q.z, q.w}, Quaternion{v.x, v.y, v.z, 0.0f});
  QuatMultiply(&t, t, q);
  return Vec3Set(result, t.x, t.y, t.z);
}

Quaternion* QuatSetAxisAngle(Quaternion* q, const Vec3& axis, float angle) {
  const float length = std::sqrt(Vec3LengthSq(axis));
  // An axis this short has no usable direction and would make the division below blow up. Other
  // axes need not be unit length: half a turn about (0, 0, 2) gives k = 0.5 and about (0, 0, 1,
  // 0).
  if (length < 1.1920929e-7f) return QuatIdentity(q);
  const float h = angle / 2.0f;
  const float k = std::sin(h) / length;
  return Vec4Set(q, axis.x * k, axis.y * k, axis.z * k, std::cos(h));
}

Quaternion QuatFromAxisAngle(const Vec3& axis, float angle) {
  Quaternion q;
  QuatSetAxisAngle(&q, axis, angle);
  return q;
}

Quaternion QuatFromEuler(float ax, float ay, float az) {
  const float ca = std::cos(ax / 2.0f), sa = std::sin(ax / 2.0f);
  const float cb = std::cos(ay / 2.0f), sb = std::sin(ay / 2.0f);
  const float cc = std::cos(az / 2.0f), sc = std::sin(az / 2.0f);
  // This is the expanded product qz x qy x qx: the turn about x acts first, then y, then z.
  return Quaternion{sa * cb * cc - ca * sb * sc, ca * sb * cc + sa * cb * sc,
                    ca * cb * sc - sa * sb * cc, ca * cb * cc + sa * sb * sc};
}

Quaternion* QuatSetFromMatrix3(Quaternion* q, const Matrix3& M) {
  const float trace = M.m[0][0] + M.m[1][1] + M.m[2][2];
  // For a rotation matrix the trace is 4w^2 - 1, so s is 2|w| and here exceeds 1, which keeps the
  // division well away from zero.
  if (trace > 0.0f) {
    const float s = std::sqrt(trace + 1.0f);
    const float r = 0.5f / s;
    return Vec4Set(q, (M.m[2][1] - M.m[1][2]) * r, (M.m[0][2] - M.m[2][0]) * r,
                   (M.m[1][0] - M.m[0][1]) * r, s / 2.0f);
  }
  static constexpr int kNext[3] = {1, 2, 0};
  // With w small, the largest diagonal element picks the component to take the root of, again
  // avoiding a tiny divisor. Half a turn about z has diagonal (-1, -1, 1): i is 2, s is 2, and the
  // result is (0, 0, 1, 0).
  int i = 0;
  if (M.m[1][1] > M.m[0][0]) i = 1;
  if (M.m[2][2] > M.m[i][i]) i = 2;
  const int j = kNext[i];
  const int k = kNext[j];
  const float s = std::sqrt(M.m[i][i] - (M.m[k][k] + M.m[j][j]) + 1.0f);
  const float r = 0.5f / s;
  float v[3];
  v[i] = s / 2.0f;
  v[j] = (M.m[j][i] + M.m[i][j]) * r;
  v[k] = (M.m[k][i] + M.m[i][k]) * r;
  return Vec4Set(q, v[0], v[1], v[2], (M.m[k][j] - M.m[j][k]) * r);
}

Quaternion QuatFromMatrix3(const Matrix3& M) {
  Quaternion q;
  QuatSetFromMatrix3(&q, M);
  return q;
}

Quaternion QuatFromBasis(const Vec3& xAxis, const Vec3& yAxis, const Vec3& zAxis) {
  Matrix3 M;
  Matrix3FromColumns(&M, xAxis, yAxis, zAxis);
  return QuatFromMatrix3(M);
}

Quaternion QuatFromLookAt(const Vec3& dir, const Vec3& up) {
  Matrix3 M;
  Matrix3LookAt(&M, dir, up);
  return QuatFromMatrix3(M);
}

Quaternion* QuatSlerp(Quaternion* result, const Quaternion& a, const Quaternion& b, float t) {
  float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  float sign = 1.0f;
  // q and -q are the same rotation, so flipping the sign of b's weight takes the shorter arc.
  if (d < 0.0f) {
    d = -d;
    sign = -1.0f;
  }
  float wa, wb;
  // Nearly equal inputs would divide by a sine close to zero, so they get linear weights. A dot
  // product rounded above 1 also goes there and never reaches acos.
  if (1.0f - d > 1.1920929e-7f) {
    const float omega = std::acos(d);
    const float k = 1.0f / std::sin(omega);
    wa = std::sin((1.0f - t) * omega) * k;
    wb = std::sin(t * omega) * k;
  } else {
    wa = 1.0f - t;
    wb = t;
  }
  wb *= sign;
  return Vec4Set(result, wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z,
                 wa * a.w + wb * b.w);
}
