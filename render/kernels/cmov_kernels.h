// The CMOV kernel set: the reference arithmetic in single precision with
// exact reciprocals, the table reciprocal square root of the reference,
// clip codes from six independent strict comparisons built without
// branches (compares and set-on-condition), back faces in object space when
// dot < d and front faces in view space when s <= 0.
#pragma once

#include "math/fast_sqrt.h"
#include "render/kernels/kernel_cache.h"
#include "render/kernels/kernel_frame.h"
#include "render/kernels/scalar_kernels.h"

#include <cmath>

struct CmovArithmetic {
  static constexpr ScaleReciprocal kScaleReciprocal = ExactReciprocal;
  static float Add(float a, float b) { return a + b; }
  static float Sub(float a, float b) { return a - b; }
  static float Mul(float a, float b) { return a * b; }
  static float Abs(float a) { return std::fabs(a); }
  static bool Greater(float a, float b) { return a > b; }
  static float Reciprocal(float a) { return 1.0f / a; }
  static uint32_t ClipCode(float x, float y, float z, const KernelViewConstants& c) {
    return uint32_t{x < z * c.leftSlope} | uint32_t{y < z * c.topSlope} << 1 | uint32_t{x > z * c.rightSlope} << 2 |
           uint32_t{y > z * c.bottomSlope} << 3 | uint32_t{z < c.nearZ} << 4 | uint32_t{z > c.farZ} << 5;
  }
  static bool BackFaceObject(float dot, float d) { return dot < d; }
  static bool FrontFaceView(float s) { return s <= 0.0f; }
  static float NormalScale(float lengthSq) { return FastRSqrt(lengthSq); }
};

using CmovKernels = ScalarKernelSet<CmovArithmetic>;
extern template struct ScalarKernelSet<CmovArithmetic>;
