// The small value types of 3D math (vectors, colours) and their free
// functions. Functions that produce a vector write into a caller's record and
// return a pointer to it so calls can be chained; the result may alias an input.
#pragma once

#include <cstdint>

struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;
  Vec2() = default;
  Vec2(float x_, float y_) : x(x_), y(y_) {}

  // Texture-coordinate arithmetic: out = this + b, this - b, this x s. Each
  // returns out, which may be this or b.
  Vec2* Add(Vec2* out, const Vec2& b) const {
    *out = Vec2{x + b.x, y + b.y};
    return out;
  }
  Vec2* Sub(Vec2* out, const Vec2& b) const {
    *out = Vec2{x - b.x, y - b.y};
    return out;
  }
  Vec2* Scale(Vec2* out, float s) const {
    *out = Vec2{x * s, y * s};
    return out;
  }
};

struct Vec3 {
  float x, y, z;
};

inline constexpr Vec3 UnitX{1.0f, 0.0f, 0.0f};
inline constexpr Vec3 UnitY{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 UnitZ{0.0f, 0.0f, 1.0f};
inline constexpr Vec3 NegUnitY{0.0f, -1.0f, 0.0f};

// Also a rotation (see quaternion.h) and a floating-point RGBA colour
// (x red, y green, z blue, w alpha).
struct Vec4 {
  float x, y, z, w;
};
using Quaternion = Vec4;

// A packed 0xAARRGGBB colour.
using Color32 = uint32_t;

Vec3* Vec3Set(Vec3* v, float x, float y, float z);
Vec3* Vec3Zero(Vec3* v);
Vec3* Vec3Add(Vec3* result, const Vec3& a, const Vec3& b);
Vec3* Vec3Sub(Vec3* result, const Vec3& a, const Vec3& b);
Vec3* Vec3Scale(Vec3* result, const Vec3& a, float s);
Vec3* Vec3AddAssign(Vec3* a, const Vec3& b);
Vec3* Vec3ScaleAssign(Vec3* a, float s);
// a * (1/s): one reciprocal, three products.
Vec3* Vec3DivScalar(Vec3* result, const Vec3& a, const float& s);
Vec3* Vec3Div(Vec3* result, const Vec3& a, float s);
Vec3* Vec3Negated(Vec3* result, const Vec3& a);
float Vec3LengthSq(const Vec3& a);
float Vec3Dot(const Vec3& a, const Vec3& b);
Vec3* Vec3Cross(Vec3* result, const Vec3& a, const Vec3& b);
int Vec3Equal(const Vec3& a, const Vec3& b);
Vec3* Vec3Min(Vec3* result, const Vec3& a, const Vec3& b);
// v - 2 (v.n) n for a unit normal n. The result lives in one shared static
// record: the next call overwrites it.
Vec3* Vec3Reflect(const Vec3& n, const Vec3& v);
// The mirror image of p in the plane n.x = d.
Vec3* ReflectPointInPlane(Vec3* result, const Vec3& p, const Vec3& n, float d);

Vec4* Vec4Zero(Vec4* v);
Vec4* Vec4Set(Vec4* v, float x, float y, float z, float w);
Vec4* Vec4Add(Vec4* result, const Vec4& a, const Vec4& b);
Vec4* Vec4Sub(Vec4* result, const Vec4& a, const Vec4& b);
Vec4* Vec4MulComponents(Vec4* result, const Vec4& a, const Vec4& b);
Vec4* Vec4AddAssign(Vec4* a, const Vec4& b);
Vec4* Vec4Scale(Vec4* result, const Vec4& a, float s);
// a / |a| over all four components (quaternion re-normalisation). An all-zero
// (or non-finite length) value gives the identity rotation (0, 0, 0, 1).
Vec4* Vec4Normalized(Vec4* result, const Vec4& a);

// Packs four 0..255 components; 256 or more becomes 255.
Color32 Color32Set(uint32_t r, uint32_t g, uint32_t b, uint32_t a);
