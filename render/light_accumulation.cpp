// One light's diffuse weight and highlight at one vertex. Distances use the
// table square roots except where an attenuation wants the exact one; the
// power function is the only full-precision transcendental.
#include "render/light_accumulation.h"

#include "math/fast_sqrt.h"
#include "render/mesh_renderer_base.h"

#include <cmath>

namespace {

// The diffuse cases by kind & kLightDiffuseCaseBits.
enum : uint32_t {
  kCasePointConstant = 0x1008,
  kCasePointLinear = 0x3008,
  kCasePointQuadratic = 0x5008,
  kCasePointFull = 0x7008,
  kCaseSpotConstant = 0x1010,
  kCaseSpotLinear = 0x3010,
  kCaseSpotQuadratic = 0x5010,
  kCaseSpotFull = 0x7010,
  kCaseObjectDirectionalLinear = 0x3004,
  kCaseObjectDirectionalQuadratic = 0x5004,
  kCaseObjectDirectionalFull = 0x7004,
  kCaseSmoothPoint = kLightSmoothRange | kLightPoint,
  kCaseSmoothSpot = kLightSmoothRange | kLightSpot,
};

inline float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Minus(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 Plus(const Vec3& a, const Vec3& b) { return Vec3{a.x + b.x, a.y + b.y, a.z + b.z}; }
// Scaled by the table reciprocal square root of its squared length; the
// zero vector stays zero.
inline Vec3 Unit(const Vec3& a) {
  const float r = FastRSqrt(Dot(a, a));
  return Vec3{a.x * r, a.y * r, a.z * r};
}
inline void AddScaled(Vec4& colour, const Vec4& term, float w) {
  colour.x += w * term.x;
  colour.y += w * term.y;
  colour.z += w * term.z;
  colour.w += w * term.w;
}
// An attenuation that sums to 0 would divide by zero: it counts as 1.
inline float Attenuation(float sum) { return sum != 0.0f ? sum : 1.0f; }

// a0 + D (a1 + D a2), or a0 + a2 D^2 for the quadratic-only kinds; 1 for
// the plain ones.
float PointAttenuation(uint32_t kind, const LightEntry& e, float distance) {
  switch (kind & kLightAttenuation) {
    case 0x1000:
    case 0x3000:
    case 0x7000:
      return Attenuation(e.a0 + distance * (e.a1 + distance * e.a2));
    case 0x5000:
      return Attenuation(e.a0 + e.a2 * distance * distance);
    default:
      return 1.0f;
  }
}

}  // namespace

void AccumulateDiffuseLight(Vec4& colour, const LightEntry& e, const Vec3& p, const Vec3& n) {
  const uint32_t kind = e.kindFlags & kLightDiffuseCaseBits;
  switch (kind) {
    case kLightDirectional:
    case kLightObjectDirectional: {
      const float nd = Dot(n, e.direction);
      if (nd > 0.0f) AddScaled(colour, e.diffuseTerm, nd);
      return;
    }
    case kCaseObjectDirectionalLinear:
    case kCaseObjectDirectionalQuadratic:
    case kCaseObjectDirectionalFull: {
      const float nd = Dot(n, e.direction);
      if (!(nd > 0.0f)) return;
      const Vec3 l = Minus(e.position, p);
      const float distance = std::sqrt(Dot(l, l));
      AddScaled(colour, e.diffuseTerm, nd / Attenuation(e.a0 + e.a1 * distance + e.a2 * distance * distance));
      return;
    }
    case kLightPoint:
    case kCasePointConstant:
    case kCasePointLinear:
    case kCasePointQuadratic:
    case kCasePointFull:
    case kCaseSmoothPoint:
    case kLightSpot:
    case kCaseSpotConstant:
    case kCaseSpotLinear:
    case kCaseSpotQuadratic:
    case kCaseSpotFull:
    case kCaseSmoothSpot:
      break;
    default:
      return;  // ambient lights, attenuated directional lights
  }

  const Vec3 l = Minus(e.position, p);
  const float d = Dot(n, l);
  if (!(d > 0.0f)) return;
  const float distance = FastSqrt(Dot(l, l));
  // A vertex at the light itself has no direction to it.
  if (!(distance > 0.0f)) return;
  const bool spot = kind & kLightSpot;
  const float c = spot ? Dot(e.direction, l) / distance : 0.0f;
  if (spot && !(c > e.coneCosine)) return;

  float w;
  if (kind & kLightSmoothRange) {
    if (!(distance < e.a1)) return;
    if (spot) {
      // Full inside the inner cone, fading to nothing at the outer one, and
      // falling off linearly to the outer radius.
      const float g = c > e.a2 ? 1.0f : (c - e.coneCosine) * e.exponent;
      w = (d / distance) * c * g * (1.0f - distance * e.reciprocalOuterRadius);
    } else {
      // Full inside the inner radius, a smooth step down to the outer one.
      float f = 1.0f;
      if (distance > e.a0) {
        const float s = (distance - e.a0) * e.a2;
        f = 1.0f - s * s * (3.0f - 2.0f * s);
      }
      w = (d / distance) * f;
    }
  } else {
    w = d / (distance * PointAttenuation(kind, e, distance));
    if (spot) w = std::pow(c, e.exponent) * w;
  }
  AddScaled(colour, e.diffuseTerm, w);
}

void AccumulateSpecularLight(Vec4& colour, const LightEntry& e, const Vec3& eye, const Vec3& p, const Vec3& n) {
  const uint32_t kind = e.kindFlags & kLightSpecularCaseBits;
  const bool attenuated = kind == 0x1100 || kind == 0x3100 || kind == 0x5100 || kind == 0x7100;
  if (kind != kLightSpecular && !attenuated) return;
  const Vec3 toLight = Minus(e.position, p);
  const Vec3 lu = Unit(toLight);
  if (!(Dot(n, lu) > 0.0f)) return;
  const Vec3 h = Unit(Plus(Unit(Minus(eye, p)), Unit(lu)));
  const float s = Dot(n, h);
  if (!(s > 0.0f)) return;
  float weight = std::pow(s, e.specularPower);
  if (attenuated) {
    const float distance = std::sqrt(Dot(toLight, toLight));
    float sum = 0.0f;
    if (kind & kLightConstantAttenuation) sum += e.a0;
    if (kind & (kLightConstantAttenuation | kLightLinearAttenuation)) sum += e.a1 * distance;
    if (kind & (kLightConstantAttenuation | kLightQuadraticAttenuation)) sum += e.a2 * distance * distance;
    weight *= sum == 0.0f ? 1.0f : 1.0f / sum;
  }
  AddScaled(colour, e.specularTerm, weight);
}
