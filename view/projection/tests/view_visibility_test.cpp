// Spheres, boxes and oriented boxes against the view volume: inside,
// crossing which planes, or wholly outside.
#include "view/projection/view_projection.h"

#include "math/quaternion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// Near 10, far 1000, 640 x 480 with the centre in the middle.
ViewProjection TestView() {
  ViewProjection view;
  ScreenRect clip;
  view.SetClipRect(*ScreenRectSet(&clip, 0, 0, 639, 479));
  view.SetCentre(320.0f, 240.0f);
  view.SetNear(10.0f);
  view.SetFar(1000.0f);
  return view;
}

TEST(ViewVisibility, Spheres) {
  const ViewProjection view = TestView();
  // On the view axis at depth 100 the bottom and top planes are nearer
  // (240 and 241 pixels) than the right and left ones (320 and 321).
  const Vec3 axis{0, 0, 100};
  const float toTop = -Vec3Dot(view.topPlane, axis);
  const float toRight = -Vec3Dot(view.rightPlane, axis);
  struct Case {
    const char* name;
    Vec3 centre;
    float radius;
    uint32_t result;
  } cases[] = {
      {"inside", axis, 5, 0},
      {"centre at near - r/2", {0, 0, 8}, 4, kOutcodeNear},
      {"centre at near - r", {0, 0, 6}, 4, kOutsideView},
      {"touching near from inside", {0, 0, 14}, 4, kOutcodeNear},
      {"crossing far", {0, 0, 998}, 4, kOutcodeFar},
      {"centre beyond far, reaching in", {0, 0, 1002}, 4, kOutcodeFar},
      {"beyond far", {0, 0, 1005}, 4, kOutsideView},
      {"wider than the top and bottom distances", axis, (toTop + toRight) / 2, kOutcodeTop | kOutcodeBottom},
      {"wider than all four", axis, toRight * 1.01f, kOutcodeSides},
      {"across the left side", {-100 * 320.0f / view.scaleX, 0, 100}, 5, kOutcodeLeft},
      {"across the bottom side", {0, 100 * 240.0f / view.scaleY, 100}, 5, kOutcodeBottom},
      {"left of the view", {-1000, 0, 100}, 5, kOutsideView},
  };
  for (const Case& c : cases) EXPECT_EQ(view.TestSphere(c.centre, c.radius), c.result) << c.name;
}

OrientedBox Box(const Vec3& centre, const Vec3& half) {
  return OrientedBox{centre, std::sqrt(Vec3LengthSq(half)), {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, half};
}

TEST(ViewVisibility, BoxesThroughFrames) {
  ViewProjection view = TestView();
  FrameSetPosition(&view.viewFrame, WorldFrame(), Vec3{0, 0, -100});
  Frame frame(WorldFrame(), Vec3{0, 0, 0}, Quaternion{0, 0, 0, 1}, 2.0f);

  // Bounding sphere of the axis-aligned box: radius |max - min| / 2 x scale.
  EXPECT_EQ(view.TestBox(&frame, Vec3{-1, -1, -1}, Vec3{1, 1, 1}), 0u);
  EXPECT_EQ(view.TestBox(&frame, Vec3{0, 0, -45}, Vec3{0, 0, -45}), kOutcodeNear);  // point box: radius 1 x 2
  EXPECT_EQ(view.TestBox(&frame, Vec3{0, 0, -60}, Vec3{0, 0, -58}), kOutsideView);

  // A long thin box along x, turned a quarter about y so that it runs along
  // the view axis: it reaches the near plane only once turned.
  const OrientedBox rod = Box(Vec3{0, 0, 0}, Vec3{50, 1, 1});
  EXPECT_EQ(view.TestOrientedBox(&frame, rod) & (kOutcodeNear | kOutcodeFar), 0u);
  FrameSetOrientation(&frame, WorldFrame(), QuatFromAxisAngle(Vec3{0, 1, 0}, std::numbers::pi_v<float> / 2));
  const uint32_t turned = view.TestOrientedBox(&frame, rod);
  EXPECT_EQ(turned & (kOutcodeNear | kOutcodeFar), kOutcodeNear);

  // The transformed form gives the same answer from the relative transform.
  Transform T;
  GetRelativeTransform(&T, &view.viewFrame, &frame, kTransformFull);
  EXPECT_EQ(view.TestTransformedBox(T, rod), turned);
  FrameSetPosition(&frame, WorldFrame(), Vec3{0, 0, -300});
  GetRelativeTransform(&T, &view.viewFrame, &frame, kTransformFull);
  EXPECT_EQ(view.TestTransformedBox(T, rod), kOutsideView);
  // Centred on the eye and reaching past far both ways: with the centre at
  // or before near the far test is not made.
  FrameSetPosition(&frame, WorldFrame(), Vec3{0, 0, -100});
  GetRelativeTransform(&T, &view.viewFrame, &frame, kTransformFull);
  EXPECT_EQ(view.TestTransformedBox(T, Box(Vec3{0, 0, 0}, Vec3{750, 1, 1})) & (kOutcodeNear | kOutcodeFar),
            kOutcodeNear);
}

}  // namespace
