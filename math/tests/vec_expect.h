// Component-wise comparison of vectors for the math tests, and pi.
#pragma once

#include "math/vec.h"

#include <gtest/gtest.h>

#include <numbers>

inline constexpr float kPi = std::numbers::pi_v<float>;

inline void ExpectVecNear(const Vec3& v, const Vec3& e, float tol = 1e-5f) {
  EXPECT_NEAR(v.x, e.x, tol);
  EXPECT_NEAR(v.y, e.y, tol);
  EXPECT_NEAR(v.z, e.z, tol);
}
