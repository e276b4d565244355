// Quaternion conventions: Hamilton products, q v q*, Euler order, matrix
// conversions, look-at and slerp.
#include "math/tests/vec_expect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "math/quaternion.h"

namespace {

// Fixes the quaternion conventions by comparing results with hand-worked values and with
// equivalent routes through matrices or products. Components are ordered x, y, z, w, and this
// helper compares them one by one, so q and -q count as different although they rotate alike.
// Tests whose result may come back with either sign must align it first.
void ExpectQuatNear(const Quaternion& q, const Quaternion& e, float tol = 1e-6f) {
  EXPECT_NEAR(q.x, e.x, tol);
  EXPECT_NEAR(q.y, e.y, tol);
  EXPECT_NEAR(q.z, e.z, tol);
  EXPECT_NEAR(q.w, e.w, tol);
}

// The integer inputs are exact in float, so the tolerance is zero. For the last row w = 4 * 8 - (5
// + 12 + 21) = -6, and x = 4 * 5 + 8 * 1 + (2 * 7 - 3 * 6) = 24.
TEST(Quaternion, HamiltonProducts) {
  const Quaternion i{1, 0, 0, 0}, j{0, 1, 0, 0}, k{0, 0, 1, 0};
  struct Case {
    Quaternion a, b, product;
  } cases[] = {
      {i, j, k},
      {j, i, {0, 0, -1, 0}},
      {j, k, i},
      {k, i, j},
      {i, i, {0, 0, 0, -1}},
      {{1, 2, 3, 4}, {5, 6, 7, 8}, {24, 48, 48, -6}},
  };
  for (const Case& c : cases) {
    Quaternion r;
    QuatMultiply(&r, c.a, c.b);
    ExpectQuatNear(r, c.product, 0.0f);
  }
  Quaternion r;
  // The first factor is the conjugated one: w = 32 + 38 = 70 and x = 20 - 8 + 4 = 16. Conjugating
  // the second instead would give x = -8.
  QuatConjMultiply(&r, Quaternion{1, 2, 3, 4}, Quaternion{5, 6, 7, 8});
  ExpectQuatNear(r, Quaternion{16, 0, 8, 70}, 0.0f);
}

// Each case is checked by quaternion, by the inverse applied to the result, and by matrix, so the
// three must agree on the direction of turn. The axis of length 3 shows that QuatFromAxisAngle
// accepts an axis that isn't normalised.
TEST(Quaternion, RotationIsQVQConjugateAndMatchesItsMatrix) {
  struct Case {
    Vec3 axis;
    float angle;
    Vec3 v, rotated;
  } cases[] = {
      {{0, 0, 1}, kPi / 2, {1, 0, 0}, {0, 1, 0}},
      {{0, 0, 1}, kPi / 2, {0, 1, 0}, {-1, 0, 0}},
      {{1, 0, 0}, kPi / 2, {0, 1, 0}, {0, 0, 1}},
      {{0, 1, 0}, kPi / 2, {0, 0, 1}, {1, 0, 0}},
      {{0, 3, 0}, kPi, {1, 2, 3}, {-1, 2, -3}},
  };
  for (const Case& c : cases) {
    const Quaternion q = QuatFromAxisAngle(c.axis, c.angle);
    Vec3 r, back, viaMatrix;
    ExpectVecNear(*QuatRotateVec3(&r, q, c.v), c.rotated, 1e-6f);
    ExpectVecNear(*QuatRotateVec3Inverse(&back, q, r), c.v, 1e-6f);
    Matrix3 M;
    Matrix3FromQuat(&M, q);
    ExpectVecNear(*Matrix3MulVec3(&viaMatrix, M, c.v), c.rotated, 1e-6f);
  }
}

TEST(Quaternion, AxisAngleEdgeCases) {
  // A zero axis has no direction to normalise, so the angle is ignored and the identity comes
  // back.
  ExpectQuatNear(QuatFromAxisAngle(Vec3{0, 0, 0}, 1.0f), Quaternion{0, 0, 0, 1}, 0.0f);
  ExpectQuatNear(QuatFromAxisAngle(Vec3{0, 2, 0}, kPi), Quaternion{0, 1, 0, 0});
}

TEST(Quaternion, EulerRotatesAboutXThenYThenZ) {
  ExpectQuatNear(QuatFromEuler(0, 0, 0.7f), QuatFromAxisAngle(Vec3{0, 0, 1}, 0.7f));
  // x first takes y to z, then y takes z to x; the other order would give z.
  Vec3 r;
  QuatRotateVec3(&r, QuatFromEuler(kPi / 2, kPi / 2, 0), Vec3{0, 1, 0});
  ExpectVecNear(r, Vec3{1, 0, 0}, 1e-6f);
  const float ax = 0.3f, ay = -1.1f, az = 2.0f;
  Quaternion composed;
  // The right-hand factor acts first, so this is x then y, and the next product puts z last. That
  // product also writes over its own input, so QuatMultiply must read both factors before storing.
  QuatMultiply(&composed, QuatFromAxisAngle(Vec3{0, 1, 0}, ay), QuatFromAxisAngle(Vec3{1, 0, 0}, ax));
  QuatMultiply(&composed, QuatFromAxisAngle(Vec3{0, 0, 1}, az), composed);
  ExpectQuatNear(QuatFromEuler(ax, ay, az), composed);
}

// The identity has trace 3. The three half turns have trace -1, which makes w zero and useless as
// a divisor, and each has its largest diagonal element in a different place. For the first half
// turn, 4x^2 = 1 + 1 + 1 + 1 gives x = 1.
TEST(Quaternion, FromMatrixTakesTheTraceOrTheLargestDiagonal) {
  struct Case {
    Matrix3 M;
    Quaternion q;
  } cases[] = {
      {{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {0, 0, 0, 1}},
      {{{{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}}, {1, 0, 0, 0}},
      {{{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}}, {0, 1, 0, 0}},
      {{{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}, {0, 0, 1, 0}},
  };
  for (const Case& c : cases) ExpectQuatNear(QuatFromMatrix3(c.M), c.q, 0.0f);
  // Round trips through the matrix, up to the sign of the whole quaternion.
  for (const Quaternion& q : {QuatFromEuler(0.1f, 0.2f, 0.3f), QuatFromEuler(3.0f, -0.5f, 1.0f),
                              QuatFromAxisAngle(Vec3{1, 1, 0}, 3.1f)}) {
    Matrix3 M;
    Quaternion back = QuatFromMatrix3(*Matrix3FromQuat(&M, q));
    // Both signs describe the same rotation. The turn of 3.1 has w = cos(1.55), about 0.02, too
    // small to settle the sign by itself, so the x product is added.
    if (back.w * q.w + back.x * q.x < 0) Vec4Scale(&back, back, -1.0f);
    ExpectQuatNear(back, q, 1e-5f);
  }
}

void ExpectOrthonormal(const Matrix3& M) {
  for (int a = 0; a < 3; ++a) {
    for (int b = 0; b < 3; ++b) {
      // This is the dot product of columns a and b, which must be 1 for a column with itself and 0
      // for two different ones.
      const float dot = M.m[0][a] * M.m[0][b] + M.m[1][a] * M.m[1][b] + M.m[2][a] * M.m[2][b];
      EXPECT_NEAR(dot, a == b ? 1.0f : 0.0f, 1e-5f) << a << b;
    }
  }
}

// The z column is the normalised direction, the y column is the negated up made perpendicular to
// it, and x = y cross z. In the last row up is parallel to dir and (1,0,0) takes its place, which
// gives y = (-1,0,0).
TEST(Quaternion, LookAtColumns) {
  struct Case {
    Vec3 dir, up;
    Vec3 x, y, z;  // expected columns
  } cases[] = {
      {{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
      {{0, 0, 5}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, -1, 0}, {1, 0, 0}},
      // dir along up: the up vector with rotated components is used.
      {{0, -1, 0}, {0, 1, 0}, {0, 0, 1}, {-1, 0, 0}, {0, -1, 0}},
  };
  for (const Case& c : cases) {
    Matrix3 M;
    Matrix3LookAt(&M, c.dir, c.up);
    ExpectVecNear(Vec3{M.m[0][0], M.m[1][0], M.m[2][0]}, c.x, 1e-6f);
    ExpectVecNear(Vec3{M.m[0][1], M.m[1][1], M.m[2][1]}, c.y, 1e-6f);
    ExpectVecNear(Vec3{M.m[0][2], M.m[1][2], M.m[2][2]}, c.z, 1e-6f);
    // The orientation carries local z onto dir.
    Vec3 z, dir;
    QuatRotateVec3(&z, QuatFromLookAt(c.dir, c.up), Vec3{0, 0, 1});
    ExpectVecNear(z, *Vec3Div(&dir, c.dir, std::sqrt(Vec3LengthSq(c.dir))), 1e-5f);
  }
}

// For dir (1,1,1) and up (2,2,2), reordering the components of up changes nothing, so yet another
// vector is needed to obtain a perpendicular one.
TEST(Quaternion, LookAtDegenerateInputsStayOrthonormal) {
  struct Case {
    Vec3 dir, up;
  } cases[] = {
      {{0, 0, 0}, {0, 1, 0}},   // no direction: identity
      {{0, 0, 1}, {0, 0, 0}},   // no up
      {{1, 1, 1}, {2, 2, 2}},   // up and its rotated form both along dir
      {{0, 2, 0}, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    Matrix3 M;
    Matrix3LookAt(&M, c.dir, c.up);
    ExpectOrthonormal(M);
  }
  Matrix3 M;
  // Being orthonormal would admit any rotation, so the identity promised for a zero direction is
  // checked separately.
  Matrix3LookAt(&M, Vec3{0, 0, 0}, Vec3{0, 1, 0});
  EXPECT_EQ(M.m[0][0], 1.0f);
  EXPECT_EQ(M.m[1][1], 1.0f);
}

// Negating b leaves its rotation unchanged but makes the dot product negative, so slerp has to
// flip one sign to take the short arc. For a and -a the flipped inputs coincide, and dividing by
// the sine of the angle between them would be 0 / 0. The result keeps the sign of the first
// argument, even at t = 1.
TEST(Quaternion, Slerp) {
  const Quaternion identity{0, 0, 0, 1};
  const Quaternion quarter = QuatFromAxisAngle(Vec3{0, 0, 1}, kPi / 2);
  const Quaternion eighth = QuatFromAxisAngle(Vec3{0, 0, 1}, kPi / 4);
  const Quaternion a = QuatFromEuler(0.4f, -0.2f, 1.0f);
  const Quaternion minusA{-a.x, -a.y, -a.z, -a.w};
  const Quaternion minusQuarter{-quarter.x, -quarter.y, -quarter.z, -quarter.w};
  struct Case {
    Quaternion a, b;
    float t;
    Quaternion expected;
  } cases[] = {
      {identity, quarter, 0.0f, identity},
      {identity, quarter, 1.0f, quarter},
      {identity, quarter, 0.5f, eighth},
      {identity, minusQuarter, 0.5f, eighth},  // the shorter arc
      {a, minusA, 0.0f, a},                    // opposite signs: linear weights
      {a, minusA, 0.3f, a},
      {a, minusA, 1.0f, a},
      {a, a, 0.7f, a},
  };
  for (const Case& c : cases) {
    Quaternion r;
    QuatSlerp(&r, c.a, c.b, c.t);
    ExpectQuatNear(r, c.expected, 2e-6f);
  }
}

}  // namespace
