// What one light adds at one lit vertex: its diffuse light by the kind of
// light (directional, point, spot, attenuated, smooth-range) and its
// specular highlight. Colours are floats on the 0..255 scale; the light is
// a LightEntry already moved into the space the vertex is given in.
#pragma once

#include "math/vec.h"

#include <cstdint>

struct LightEntry;

// Light kind flags.
enum : uint32_t {
  kLightAmbient = 0x1,             // only its ambient colour counts
  kLightDirectional = 0x2,
  kLightObjectDirectional = 0x4,   // a point light taken as directional per drawn node
  kLightPoint = 0x8,
  kLightSpot = 0x10,
  kLightSpecular = 0x100,          // also adds a highlight
  kLightConstantAttenuation = 0x1000,
  kLightLinearAttenuation = 0x2000,
  kLightQuadraticAttenuation = 0x4000,
  kLightAttenuation = 0x7000,
  kLightSmoothRange = 0x20000000,  // full inside the inner radius, none beyond the outer
  // The bits that choose the diffuse case and the highlight case.
  kLightDiffuseCaseBits = 0x2000707F,
  kLightSpecularCaseBits = 0x7100,
};

// colour += the light's weight at P (normal N) x its diffuse term. A case
// the light's kind has no row for adds nothing; so does a light at the
// vertex itself, and an attenuation that sums to 0 counts as 1.
void AccumulateDiffuseLight(Vec4& colour, const LightEntry& entry, const Vec3& position, const Vec3& normal);
// colour += the highlight seen from the eye E at P (normal N) x the
// specular term, for specular lights (with or without attenuation).
void AccumulateSpecularLight(Vec4& colour, const LightEntry& entry, const Vec3& eye, const Vec3& position,
                             const Vec3& normal);
