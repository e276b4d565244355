// Vector helpers, packed colours and the fast square roots' exact outputs.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "math/fast_sqrt.h"
#include "math/vec.h"

namespace {

// Checks the vector helpers on small exact inputs and the fast square roots bit for bit, then by
// relative error. Exact comparisons are used where the arithmetic is exact or the bit pattern
// itself is the contract. Cases also cover results that overwrite inputs, the shared record behind
// Vec3Reflect, and zero-length vectors.
TEST(Vec, CrossAndSubtractMayWriteOverAnInput) {
  Vec3 a{1, 2, 3};
  Vec3Cross(&a, a, Vec3{4, 5, 6});
  EXPECT_EQ(a.x, 2 * 6 - 3 * 5);
  EXPECT_EQ(a.y, 3 * 4 - 1 * 6);
  EXPECT_EQ(a.z, 1 * 5 - 2 * 4);
  Vec3 b{1, 1, 1};
  Vec3Sub(&b, Vec3{5, 5, 5}, b);
  EXPECT_EQ(Vec3Equal(b, Vec3{4, 4, 4}), 1);
}

TEST(Vec, ReflectionsMirrorInThePlane) {
  Vec3 r;
  // The point is 5 - 3 = 2 above the plane, so it moves down by twice that, to y = 1.
  ReflectPointInPlane(&r, Vec3{1, 5, 2}, Vec3{0, 1, 0}, 3.0f);
  EXPECT_EQ(Vec3Equal(r, Vec3{1, 1, 2}), 1);
  // Vec3Reflect hands back one shared record.
  Vec3* first = Vec3Reflect(Vec3{0, 1, 0}, Vec3{1, -1, 0});
  EXPECT_EQ(Vec3Equal(*first, Vec3{1, 1, 0}), 1);
  Vec3* second = Vec3Reflect(Vec3{1, 0, 0}, Vec3{1, 0, 0});
  EXPECT_EQ(first, second);
  // Read through first, which now shows the second reflection: a caller must copy the result
  // before reflecting again.
  EXPECT_EQ(Vec3Equal(*first, Vec3{-1, 0, 0}), 1);
}

// Clamping comes before shifting, so 256 becomes 255 and doesn't spill into the neighbouring byte.
// The bytes run alpha, red, green, blue from the top.
TEST(Vec, Color32SetPacksAndClampsEachComponent) {
  struct Case {
    uint32_t r, g, b, a;
    Color32 packed;
  } cases[] = {
      {300, 0, 0, 255, 0xFFFF0000u},
      {1, 2, 3, 4, 0x04010203u},
      {255, 256, 1000, 0, 0x00FFFFFFu},
      {0, 0, 0, 0x7FFFFFFF, 0xFF000000u},
  };
  for (const Case& c : cases) EXPECT_EQ(Color32Set(c.r, c.g, c.b, c.a), c.packed) << c.r;
}

TEST(Vec, Vec4NormalizedOfZeroIsTheIdentityRotation) {
  Vec4 q;
  Vec4Normalized(&q, Vec4{0, 0, 0, 0});
  EXPECT_EQ(q.x, 0.0f);
  EXPECT_EQ(q.w, 1.0f);
  Vec4Normalized(&q, Vec4{0, 3, 0, 4});
  EXPECT_FLOAT_EQ(q.y, 0.6f);
  EXPECT_FLOAT_EQ(q.w, 0.8f);
}

// Bit patterns worked out independently from the table definition.
TEST(FastSqrt, ExactOutputs) {
  struct Case {
    float x;
    uint32_t sqrtBits;
    uint32_t rsqrtBits;
  } cases[] = {
      {1.0f, 0x3F800000, 0x3F7FFF80},  // 1, and 0.99999237 just below 1
      {2.0f, 0x3FB50480, 0x3F350480},  // 1.4141998
      {4.0f, 0x40000000, 0x3EFFFF80},  // exactly 2; 1/2 from just below
      {9.0f, 0x40400000, 0x3EAAAA80},
      {0.5f, 0x3F350480, 0x3FB50480},
      {3.0f, 0x3FDDB380, 0x3F13CD00},
      {10.0f, 0x404A6280, 0x3EA1E880},
      {0.001f, 0x3D018580, 0x41FCFD80},
      {12345.678f, 0x42DE3500, 0x3C137700},
      {1e-30f, 0x26901C00, 0x58636100},
      {3.0e30f, 0x58C4E500, 0x26266C00},
      {0.75f, 0x3F5DB380, 0x3F93CD00},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(std::bit_cast<uint32_t>(FastSqrt(c.x)), c.sqrtBits) << c.x;
    EXPECT_EQ(std::bit_cast<uint32_t>(FastRSqrt(c.x)), c.rsqrtBits) << c.x;
  }
  EXPECT_EQ(FastSqrt(0.0f), 0.0f);
  EXPECT_EQ(FastSqrt(2.0f), 1.4141998f);
  // The renderer's normalisation: 100 gives 0.09999943, a zero length 0.
  EXPECT_FLOAT_EQ(FastRSqrt(100.0f), 0.09999943f);
  EXPECT_EQ(std::bit_cast<uint32_t>(FastRSqrt(0.0f)), 0u);
  // Negative zero must give positive zero too, so the bits are compared; == would not tell the two
  // apart.
  EXPECT_EQ(std::bit_cast<uint32_t>(FastRSqrt(-0.0f)), 0u);
}

TEST(FastSqrt, StaysWithinElevenBitsOverManyMagnitudes) {
  // The factor isn't a power of two, so the mantissa varies along with the exponent. Comparing
  // ratios makes the bound relative, and one limit fits tiny and huge inputs.
  for (float x = 1e-20f; x < 1e20f; x *= 1.37f) {
    EXPECT_NEAR(FastSqrt(x) / std::sqrt(x), 1.0f, 1.0f / 2048) << x;
    EXPECT_NEAR(FastRSqrt(x) * std::sqrt(x), 1.0f, 1.0f / 2048) << x;
  }
}

TEST(FastSqrt, NormalizedFastKeepsDirectionAndGuardsZero) {
  Vec3 n;
  Vec3NormalizedFast(&n, Vec3{3, 0, 4});
  EXPECT_NEAR(std::sqrt(Vec3LengthSq(n)), 1.0f, 0.001f);
  // All components share one factor, so their ratio is far more precise than the length.
  EXPECT_NEAR(n.x / n.z, 0.75f, 1e-6f);
  Vec3NormalizedFast(&n, Vec3{0, 0, 0});
  EXPECT_EQ(Vec3Equal(n, Vec3{0, 0, 0}), 1);
}

}  // namespace
