// Angle units, yaw and pitch between points, lerps and turn directions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "math/angles.h"

namespace {

TEST(Angles, LerpClamped) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float t, expected;
  } cases[] = {{0.5f, 3.0f}, {-1.0f, 2.0f}, {7.0f, 4.0f}, {0.0f, 2.0f}, {1.0f, 4.0f}, {nan, 2.0f}};
  // The last case pins down that a NaN t yields the start value instead of spreading into the
  // result.
  for (const Case& c : cases) EXPECT_EQ(LerpClamped(2.0f, 4.0f, c.t), c.expected) << c.t;
  Vec3 r;
  Vec3LerpClamped(&r, Vec3{0, 10, -2}, Vec3{4, 20, 2}, 0.25f);
  EXPECT_EQ(r.x, 1.0f);
  EXPECT_EQ(r.y, 12.5f);
  EXPECT_EQ(r.z, -1.0f);
  // The ratio comes as two numbers: 2 + (4 - 2) * 1 / 4 = 2.5.
  EXPECT_EQ(LerpRatio(2.0f, 4.0f, 1.0f, 4.0f), 2.5f);
}

TEST(Angles, Distances) {
  EXPECT_EQ(Distance2D(1, 1, 4, 5), 5.0f);
  EXPECT_EQ(DistanceWithDelta(Vec3{1, 2, 3}, Vec3{1, 5, 7}), 5.0f);
  EXPECT_EQ(FloatAbs(-2.5f), 2.5f);
}

TEST(Angles, YawAndPitchBetweenPoints) {
  struct Case {
    Vec3 from, to;
    int32_t yaw, pitch;
  } cases[] = {
      {{0, 0, 10}, {0, 0, 0}, 1024, 1024},
      {{0, 0, -10}, {0, 0, 0}, 1024, 1024},  // dz < 0: 2048 - 1024
      {{10, 0, 1}, {0, 0, 0}, 64, 1024},     // close to 0
      {{10, 0, -1}, {0, 0, 0}, 1983, 1024},  // close to half a turn
      {{-10, 0, 0}, {0, 0, 0}, 0, 1024},     // acos(-1) = 2048, and 2048 - 2048
      {{0, 5, 0}, {0, 0, 0}, 0, 0},          // straight along y
      {{0, -5, 0}, {0, 0, 0}, 0, 2048},
      {{0, 0, 0}, {0, 0, 0}, 0, 0},          // coinciding points
      {{10, 10, 0}, {0, 0, 0}, 2048, 512},   // dz = 0 takes the 2048 - theta branch
  };
  for (const Case& c : cases) {
    // No case expects -1, so a yaw left over from the previous case cannot pass for a new one.
    LastYaw = -1;
    EXPECT_EQ(GetYawPitch(c.from, c.to), c.pitch) << c.from.x << "," << c.from.y << "," << c.from.z;
    EXPECT_EQ(LastPitch, c.pitch);
    EXPECT_EQ(LastYaw, c.yaw) << c.from.x << "," << c.from.y << "," << c.from.z;
  }
}

TEST(Angles, RatiosJustAboveOneAreClamped) {
  // The square of a tiny dx loses precision, so dx / h comes out a hair
  // above 1; acos of it would not be a number.
  const float dx = 1.3522988e-20f;
  const float h = std::sqrt(dx * dx);
  // Without a ratio above 1 on this platform the checks below would pass without reaching the
  // clamp.
  ASSERT_GT(dx / h, 1.0f);
  // The square of this tiny dz underflows to zero, so h stays as computed above while the sign of
  // dz still selects the 2048 - theta branch.
  GetYawPitch(Vec3{dx, 0, -1e-45f}, Vec3{0, 0, 0});
  EXPECT_EQ(LastYaw, 2048);  // 2048 - acos(1)
  EXPECT_EQ(LastPitch, 1024);
  GetYawPitch(Vec3{-dx, 0, 1e-45f}, Vec3{0, 0, 0});
  EXPECT_EQ(LastYaw, 2048);  // acos(-1)
  EXPECT_EQ(GetYawPitch(Vec3{0, -dx, 0}, Vec3{0, 0, 0}), 2048);
}

TEST(Angles, NonFiniteDeltasGiveAnglesNotGarbage) {
  const float inf = std::numeric_limits<float>::infinity();
  // Infinite deltas lead to inf / inf, which is NaN, so the test asks for results within one turn
  // and not for particular angles.
  const Vec3 froms[] = {{inf, 0, 1}, {1, inf, 1}, {0, 0, inf}, {inf, inf, inf}};
  for (const Vec3& from : froms) {
    const int32_t pitch = GetYawPitch(from, Vec3{0, 0, 0});
    EXPECT_GE(pitch, 0);
    EXPECT_LE(pitch, 4095);
    EXPECT_GE(LastYaw, 0);
    EXPECT_LE(LastYaw, 4095);
  }
}

TEST(Angles, GetYawLeavesThePitch) {
  // 77 is a marker: GetYaw must write LastYaw and leave LastPitch alone.
  LastPitch = 77;
  GetYaw(Vec3{0, 3, 10}, Vec3{0, 0, 0});
  EXPECT_EQ(LastYaw, 1024);
  EXPECT_EQ(LastPitch, 77);
}

// The result is -1 when the shorter way from a to b goes up and 1 when it goes down: 100 to 4000
// is 3900 up but 196 down through zero, hence 1. At exactly half a turn the sign flips compared
// with 2047.
TEST(Angles, TurnDirection) {
  struct Case {
    int32_t a, b;
    int direction;
  } cases[] = {{10, 20, -1}, {20, 10, 1}, {0, 2048, 1}, {2048, 0, -1}, {100, 4000, 1},
               {4000, 100, -1}, {5, 5, 0}, {0, 2047, -1}, {2047, 0, 1}};
  for (const Case& c : cases) EXPECT_EQ(AngleTurnDirection(c.a, c.b), c.direction) << c.a << " " << c.b;
}

TEST(Angles, ActionPredicates) {
  // A match returns the action number itself, not 1; IsPersoStanding below returns 1.
  EXPECT_EQ(IsPersoStickingUp(134), 134);
  EXPECT_EQ(IsPersoStickingUp(133), 0);
  for (int32_t action = 83; action <= 87; ++action) EXPECT_EQ(GetPersoStickAction(action), action);
  EXPECT_EQ(GetPersoStickAction(82), 0);
  EXPECT_EQ(GetPersoStickAction(88), 0);
  for (int32_t action : {0, 78, 79}) EXPECT_EQ(IsPersoStanding(action), 1);
  for (int32_t action : {-1, 1, 77, 80}) EXPECT_EQ(IsPersoStanding(action), 0);
}

}  // namespace
