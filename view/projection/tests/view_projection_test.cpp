// The view projection's defaults and setters, outcodes on the frustum's
// boundaries, and the mappings to the screen and back.
#include "view/projection/view_projection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The 640 x 480 screen with its centre in the middle.
ViewProjection ScreenView() {
  // Near, far and field of view stay at their defaults; tests that need other depths set them
  // afterwards.
  ViewProjection view;
  ScreenRect clip;
  view.SetClipRect(*ScreenRectSet(&clip, 0, 0, 639, 479));
  view.SetCentre(320.0f, 240.0f);
  return view;
}

TEST(ViewProjection, Defaults) {
  const ViewProjection view;
  // Half the viewport width over the tangent of half the angle: 320 / tan(38 degrees) is about
  // 409.58.
  const float scale = 640.0f / (2.0f * std::tan(kDefaultFieldOfView / 2.0f));
  EXPECT_FLOAT_EQ(kDefaultFieldOfView, 1.3264502f);
  EXPECT_NEAR(view.scaleX, 409.58f, 0.01f);
  EXPECT_EQ(view.scaleX, scale);
  EXPECT_EQ(view.scaleY, view.scaleX);
  EXPECT_EQ(view.inverseScaleX, 1.0f / scale);
  EXPECT_EQ(view.nearDistance, 1.0f);
  EXPECT_EQ(view.farDistance, 32000.0f);
  // The scale is far / (far - near) and the offset is near times that, so the two agree only
  // because near is 1.
  EXPECT_EQ(view.depthScale, 32000.0f / 31999.0f);
  EXPECT_EQ(view.depthOffset, 32000.0f / 31999.0f);
  EXPECT_EQ(view.viewportWidth, 640);
  EXPECT_EQ(view.viewportHeight, 480);
  EXPECT_EQ(view.aspectWidth, 4);
  EXPECT_EQ(view.aspectHeight, 3);
  // A new view has an empty-looking clip rectangle and its centre at the origin; ScreenView sets
  // both before projecting.
  EXPECT_EQ(view.clipRect.left, 0);
  EXPECT_EQ(view.clipRect.bottom, 0);
  EXPECT_EQ(view.centreX, 0.0f);
  EXPECT_EQ(view.viewFrame.parent, WorldFrame());
}

TEST(ViewProjection, NearFarAndScales) {
  ViewProjection view;
  const float scale = view.scaleX;
  // Near is held at 1 or more, and NaN ends at the same limit instead of spreading into the depth
  // terms.
  view.SetNear(0.5f);
  EXPECT_EQ(view.nearDistance, 1.0f);
  view.SetNear(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(view.nearDistance, 1.0f);
  view.SetNear(5.0f);
  EXPECT_EQ(view.nearDistance, 5.0f);
  EXPECT_EQ(view.depthScale, 32000.0f / 31995.0f);
  EXPECT_EQ(view.depthOffset, 5.0f * view.depthScale);
  // Changing near must leave the horizontal scale alone, as it depends on the angle and the
  // viewport.
  EXPECT_EQ(view.scaleX, scale);

  // Far at or below near would divide by zero or turn depth round.
  view.SetFar(5.0f);
  // Far is kept at least one unit beyond near: near is 5 here, so 5 and -100 both become 6.
  EXPECT_EQ(view.farDistance, 6.0f);
  EXPECT_TRUE(std::isfinite(view.depthScale));
  view.SetFar(-100.0f);
  EXPECT_EQ(view.farDistance, 6.0f);
  view.SetFar(1000.0f);
  view.SetNear(2000.0f);
  // The same gap holds when near moves past far: near 2000 pushes far from 1000 to 2001.
  EXPECT_EQ(view.farDistance, 2001.0f);
  EXPECT_GT(view.depthScale, 0.0f);

  // Scales set by hand hold until the next Recompute.
  view.SetScales(100.0f, 50.0f);
  // Moving the centre between setting the scales and checking them shows that this setter does not
  // rebuild them.
  view.SetCentre(10.0f, 20.0f);
  EXPECT_EQ(view.scaleX, 100.0f);
  EXPECT_EQ(view.inverseScaleY, 1.0f / 50.0f);
  view.Recompute();
  EXPECT_EQ(view.scaleX, scale);
}

TEST(ViewProjection, FieldOfViewAndAspect) {
  ViewProjection view;
  const float angle = 1.0f;
  view.SetFov(angle, -1, 0, 0, 0);  // the angle alone, the old viewport
  EXPECT_EQ(view.fieldOfView, angle);
  EXPECT_EQ(view.viewportWidth, 640);
  EXPECT_EQ(view.scaleX, 640.0f / (2.0f * std::tan(0.5f)));
  // The scene-glare target: 128 x 128 meant for 3 : 4.
  view.SetFov(angle, 128, 128, 3, 4);
  // The horizontal scale comes from the width alone; the 3 : 4 aspect on a square target stretches
  // only the vertical one, by 4/3.
  EXPECT_EQ(view.scaleX, 128.0f / (2.0f * std::tan(0.5f)));
  EXPECT_FLOAT_EQ(view.scaleY, view.scaleX * 4.0f / 3.0f);
}

TEST(ViewProjection, OutcodesOnAndAcrossTheBoundaries) {
  ViewProjection view = ScreenView();
  view.SetNear(2.0f);
  view.SetFar(100.0f);
  // Points at depth 10, x and y taken from the slopes or the scale so that
  // they project to a chosen screen x' or y'.
  const float s = view.scaleX;
  struct Case {
    const char* name;
    Vec3 p;
    uint32_t code;
  } cases[] = {
      {"centre", {0, 0, 10}, 0},
      {"on the near plane", {0, 0, 2}, 0},
      {"nearer than near", {0, 0, 1.999f}, kOutcodeNear},
      {"on the far plane", {0, 0, 100}, 0},
      {"beyond far", {0, 0, 100.01f}, kOutcodeFar},
      {"x' = -1 at depth 10", {view.leftSlope * 10, 0, 10}, 0},
      {"x' = -1.5", {-321.5f / s * 10, 0, 10}, kOutcodeLeft},
      {"x' = 640", {view.rightSlope * 10, 0, 10}, 0},
      {"x' = 640.5", {320.5f / s * 10 + 0.01f, 0, 10}, kOutcodeRight},
      {"above the top", {0, -300.0f / s * 10, 10}, kOutcodeTop},
      {"below the bottom", {0, 300.0f / s * 10, 10}, kOutcodeBottom},
      {"behind the eye (sides mirror)", {5, -5, -10}, kOutcodeNear | kOutcodeLeft | kOutcodeTop},
      {"far top right", {1000, -1000, 200}, kOutcodeFar | kOutcodeRight | kOutcodeTop},
  };
  // Codes are compared whole, so an extra bit fails as well as a missing one. Points exactly on a
  // plane count as inside.
  for (const Case& c : cases) EXPECT_EQ(view.PointOutcode(c.p), c.code) << c.name;
  // The frustum is one pixel wider than the rectangle on every side.
  Vec3 edge;
  // Slopes are x/z and y/z at the frustum's sides, so multiplying by the depth gives a point on
  // the edge.
  view.Project(&edge, Vec3{view.leftSlope * 10, view.topSlope * 10, 10});
  EXPECT_NEAR(edge.x, -1.0f, 1e-3f);
  EXPECT_NEAR(edge.y, -1.0f, 1e-3f);
}

TEST(ViewProjection, ProjectUnprojectAndScreenVertices) {
  ViewProjection view = ScreenView();
  view.SetNear(2.0f);
  view.SetFar(1000.0f);
  const Vec3 p{3.0f, -4.0f, 20.0f};
  Vec3 s;
  view.Project(&s, p);
  EXPECT_EQ(s.x, 3.0f / 20.0f * view.scaleX + 320.0f);
  EXPECT_EQ(s.y, -4.0f / 20.0f * view.scaleY + 240.0f);
  // The third component is the reciprocal depth, not the depth; Unproject needs it to recover z =
  // 20 from 0.05.
  EXPECT_EQ(s.z, 1.0f / 20.0f);
  Vec3 back;
  view.Unproject(&back, s);
  EXPECT_NEAR(back.x, 3.0f, 1e-4f);
  EXPECT_NEAR(back.y, -4.0f, 1e-4f);
  EXPECT_NEAR(back.z, 20.0f, 1e-4f);

  Vec4 v;
  view.ProjectVertex(&v, Vec3{0, 0, 2});
  // Depth is depthScale - depthOffset / z. With near 2 and far 1000 the scale is 1000/998 and the
  // offset twice that, which gives 0 at z = 2 and 1 at z = 1000.
  EXPECT_NEAR(v.z, 0.0f, 1e-6f);
  EXPECT_EQ(v.w, 0.5f);
  view.ProjectVertex(&v, Vec3{0, 0, 1000});
  EXPECT_NEAR(v.z, 1.0f, 1e-6f);
  view.ProjectVertex(&v, p);
  EXPECT_FLOAT_EQ(v.x, s.x);
  EXPECT_FLOAT_EQ(v.y, s.y);
  EXPECT_EQ(v.w, 1.0f / 20.0f);

  // A bias moves depth and rhw only.
  Vec4 biased;
  // The bias is added to z for depth and w only, 20 + 5 = 25, while x and y are still divided by
  // 20; the point shifts in depth without moving on screen.
  view.ProjectBiased(&biased, p, 5.0f);
  EXPECT_EQ(biased.x, v.x);
  EXPECT_EQ(biased.y, v.y);
  EXPECT_EQ(biased.w, 1.0f / 25.0f);
  EXPECT_EQ(biased.z, view.depthScale - view.depthOffset / 25.0f);
}

TEST(ViewProjection, CopyTakesTheFramePlacement) {
  ViewProjection view = ScreenView();
  FrameSetPosition(&view.viewFrame, WorldFrame(), Vec3{1, 2, 3});
  // The view is changed from its defaults first, so a copy that merely built a fresh view would
  // fail on the position and the centre.
  const ViewProjection copy = view;
  EXPECT_EQ(copy.viewFrame.parent, view.viewFrame.parent);
  EXPECT_EQ(copy.viewFrame.localPos.z, 3.0f);
  EXPECT_EQ(copy.centreX, 320.0f);
  EXPECT_EQ(copy.rightSlope, view.rightSlope);
}

TEST(ScreenRect, SetTakesLeftTopRightBottom) {
  ScreenRect r;
  // Four different values, so that any two swapped arguments show up. The expectations name the
  // fields because the argument order is easily confused with another.
  ScreenRectSet(&r, 10, 20, 30, 40);
  EXPECT_EQ(r.top, 20);
  EXPECT_EQ(r.bottom, 40);
  EXPECT_EQ(r.right, 30);
  EXPECT_EQ(r.left, 10);
  ScreenRect copy;
  // The destination comes first, as in ScreenRectSet.
  ScreenRectCopy(&copy, r);
  EXPECT_EQ(copy.left, 10);
  EXPECT_EQ(copy.bottom, 40);
}

}  // namespace
