// Plain single-precision vector arithmetic. Every function computes into
// locals before writing, so a result may be one of its inputs.
#include "math/vec.h"

#include <cmath>

// Builds the vector operations on Vec3Set and Vec4Set, which take their components by value. The
// arguments are therefore evaluated before the first store, which is what permits a result to
// overwrite an input. The setters return the pointer they were given, so calls can be nested or
// chained.
Vec3* Vec3Set(Vec3* v, float x, float y, float z) {
  v->x = x;
  v->y = y;
  v->z = z;
  return v;
}

Vec3* Vec3Zero(Vec3* v) { return Vec3Set(v, 0.0f, 0.0f, 0.0f); }

Vec3* Vec3Add(Vec3* result, const Vec3& a, const Vec3& b) {
  return Vec3Set(result, a.x + b.x, a.y + b.y, a.z + b.z);
}

Vec3* Vec3Sub(Vec3* result, const Vec3& a, const Vec3& b) {
  return Vec3Set(result, a.x - b.x, a.y - b.y, a.z - b.z);
}

Vec3* Vec3Scale(Vec3* result, const Vec3& a, float s) {
  return Vec3Set(result, a.x * s, a.y * s, a.z * s);
}

Vec3* Vec3AddAssign(Vec3* a, const Vec3& b) { return Vec3Add(a, *a, b); }

Vec3* Vec3ScaleAssign(Vec3* a, float s) { return Vec3Scale(a, *a, s); }

Vec3* Vec3DivScalar(Vec3* result, const Vec3& a, const float& s) {
  // The reciprocal is taken before the write, so s may refer to a component of result. A zero s
  // yields infinities, or NaN for components that are zero.
  const float r = 1.0f / s;
  return Vec3Set(result, a.x * r, a.y * r, a.z * r);
}

Vec3* Vec3Div(Vec3* result, const Vec3& a, float s) { return Vec3DivScalar(result, a, s); }

Vec3* Vec3Negated(Vec3* result, const Vec3& a) { return Vec3Set(result, -a.x, -a.y, -a.z); }

float Vec3LengthSq(const Vec3& a) { return a.x * a.x + a.y * a.y + a.z * a.z; }

float Vec3Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vec3* Vec3Cross(Vec3* result, const Vec3& a, const Vec3& b) {
  return Vec3Set(result, a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

int Vec3Equal(const Vec3& a, const Vec3& b) {
  // Exact comparison without tolerance: 0 equals -0, and a NaN component makes the vectors
  // unequal.
  return (a.x == b.x && a.y == b.y && a.z == b.z) ? 1 : 0;
}

Vec3* Vec3Min(Vec3* result, const Vec3& a, const Vec3& b) {
  // When either component is NaN the comparison fails and b's value is taken, so the argument
  // order matters.
  return Vec3Set(result, a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z);
}

Vec3* Vec3Reflect(const Vec3& n, const Vec3& v) {
  // One record serves every call, so the next reflection overwrites the last. The n passed in must
  // have unit length.
  static Vec3 reflected;
  const float k = 2.0f * Vec3Dot(v, n);
  return Vec3Set(&reflected, v.x - k * n.x, v.y - k * n.y, v.z - k * n.z);
}

Vec3* ReflectPointInPlane(Vec3* result, const Vec3& p, const Vec3& n, float d) {
  // The plane is the set of points with dot(p, n) = d. With unit n the bracket is the signed
  // distance, and twice that distance crosses to the other side.
  const float k = 2.0f * (Vec3Dot(p, n) - d);
  return Vec3Set(result, p.x - k * n.x, p.y - k * n.y, p.z - k * n.z);
}

Vec4* Vec4Zero(Vec4* v) { return Vec4Set(v, 0.0f, 0.0f, 0.0f, 0.0f); }

Vec4* Vec4Set(Vec4* v, float x, float y, float z, float w) {
  v->x = x;
  v->y = y;
  v->z = z;
  v->w = w;
  return v;
}

Vec4* Vec4Add(Vec4* result, const Vec4& a, const Vec4& b) {
  return Vec4Set(result, a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w);
}

Vec4* Vec4Sub(Vec4* result, const Vec4& a, const Vec4& b) {
  return Vec4Set(result, a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w);
}

Vec4* Vec4MulComponents(Vec4* result, const Vec4& a, const Vec4& b) {
  return Vec4Set(result, a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w);
}

Vec4* Vec4AddAssign(Vec4* a, const Vec4& b) { return Vec4Add(a, *a, b); }

Vec4* Vec4Scale(Vec4* result, const Vec4& a, float s) {
  return Vec4Set(result, a.x * s, a.y * s, a.z * s, a.w * s);
}

Vec4* Vec4Normalized(Vec4* result, const Vec4& a) {
  const float length = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z + a.w * a.w);
  // The negated test also catches a NaN length, and the second one a length that overflowed to
  // infinity. These inputs give the identity rotation instead of a division by zero or infinity.
  if (!(length > 0.0f) || !std::isfinite(length)) return Vec4Set(result, 0.0f, 0.0f, 0.0f, 1.0f);
  return Vec4Scale(result, a, 1.0f / length);
}

Color32 Color32Set(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  // The parameters are unsigned, so a negative int passed in arrives as a huge value and becomes
  // 255, not 0.
  auto clamp = [](uint32_t c) { return c > 255u ? 255u : c; };
  return (clamp(a) << 24) | (clamp(r) << 16) | (clamp(g) << 8) | clamp(b);
}
