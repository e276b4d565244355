// The 3DNow! kernel set over the portable model of that unit's arithmetic
// (amd3dnow_model.h): reciprocals of about 14 bits (the view scale and
// rhw), a reciprocal square root of about 15 bits for the normals, clip
// codes with the far bit at z >= far and the other five strict, back faces
// in object space when dot < d, front faces in view space when the sign bit
// of s is set (so -0 is in front). The 3DNow! instructions themselves are
// not built: no current processor runs them.
#pragma once

#include "render/kernels/amd3dnow_model.h"
#include "render/kernels/kernel_cache.h"
#include "render/kernels/kernel_frame.h"
#include "render/kernels/scalar_kernels.h"

#include <cmath>

struct Amd3DNowArithmetic {
  static constexpr ScaleReciprocal kScaleReciprocal = amd3dnow::Reciprocal;
  static float Add(float a, float b) { return amd3dnow::Add(a, b); }
  static float Sub(float a, float b) { return amd3dnow::Sub(a, b); }
  static float Mul(float a, float b) { return amd3dnow::Mul(a, b); }
  static float Abs(float a) { return std::fabs(amd3dnow::Held(a)); }
  static bool Greater(float a, float b) { return amd3dnow::Greater(a, b); }
  static float Reciprocal(float a) { return amd3dnow::Reciprocal(a); }
  static uint32_t ClipCode(float x, float y, float z, const KernelViewConstants& c) {
    using namespace amd3dnow;
    return uint32_t{Greater(Mul(z, c.leftSlope), x)} | uint32_t{Greater(Mul(z, c.topSlope), y)} << 1 |
           uint32_t{Greater(x, Mul(z, c.rightSlope))} << 2 | uint32_t{Greater(y, Mul(z, c.bottomSlope))} << 3 |
           uint32_t{Greater(c.nearZ, z)} << 4 | uint32_t{GreaterOrEqual(z, c.farZ)} << 5;
  }
  static bool BackFaceObject(float dot, float d) { return !amd3dnow::GreaterOrEqual(dot, d); }
  static bool FrontFaceView(float s) { return std::signbit(amd3dnow::Held(s)); }
  // A zero length gives a zero normal (the unit's reciprocal of 0 is the
  // largest value, not an infinity, but a tiny normal would still blow up).
  static float NormalScale(float lengthSq) {
    const float held = amd3dnow::Held(lengthSq);
    return held == 0.0f ? 0.0f : amd3dnow::ReciprocalSqrt(held);
  }
};

using Amd3DNowKernels = ScalarKernelSet<Amd3DNowArithmetic>;
extern template struct ScalarKernelSet<Amd3DNowArithmetic>;
