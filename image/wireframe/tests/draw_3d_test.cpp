// 3D debug shapes: placement through frame and camera, the near plane, and
// the shapes' pixels.
#include "image/wireframe/draw_3d.h"

#include "image/pixel_access.h"
#include "math/frame.h"
#include "math/quaternion.h"
#include "view/projection/view_projection.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

// Camera at the origin looking down +z; 100 pixels per unit at depth 1,
// centre (50, 50), near 1, far 50.
ViewProjection TestView() {
  ViewProjection view;
  view.SetScales(100.0f, 100.0f);
  view.SetCentre(50.0f, 50.0f);
  view.SetNear(1.0f);
  view.SetFar(50.0f);
  return view;
}

// A frame placed in the world at `position`.
struct Placed {
  explicit Placed(const Vec3& position) : frame(WorldFrame(), position, Quaternion{0, 0, 0, 1}, 1.0f) {}
  Frame frame;
};

struct Canvas3d {
  Canvas3d() : image(100, 100, PixelFormatFromId(kFormatX8R8G8B8), 0, 1) {
    image.flags |= kImageLockWrite;
  }
  uint32_t Get(int x, int y) const { return ReadPixelValue<4>(image.PixelAddress(x, y)); }
  int Count(uint32_t v) const {
    int n = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x) n += Get(x, y) == v;
    return n;
  }
  MipImage image;
};

}  // namespace

TEST(Draw3D, PlacesThroughFrameAndCamera) {
  ViewProjection view = TestView();
  // Frame turned a quarter about y (local x goes to world -z), scaled by 2,
  // at (0, 0, 10); camera moved to (0, 0, 2) and scaled by 2.
  Frame frame(WorldFrame(), Vec3{0, 0, 10}, QuatFromAxisAngle(Vec3{0, 1, 0}, std::numbers::pi_v<float> / 2), 2.0f);
  FrameSetPosition(&view.viewFrame, WorldFrame(), Vec3{0, 0, 2});
  FrameSetScale(&view.viewFrame, WorldFrame(), 2.0f);
  const Vec3 v = PlaceInView(view, &frame, Vec3{1, 0.5f, 0});
  EXPECT_NEAR(v.x, 0.0f, 1e-6f);
  EXPECT_FLOAT_EQ(v.y, 0.5f);
  EXPECT_FLOAT_EQ(v.z, 3.0f);  // (10 - 2 - 2) / 2
}

TEST(Draw3D, NearPlaneDropsPointsAndSegments) {
  ViewProjection view = TestView();
  Placed origin(Vec3{0, 0, 0});
  Frame* world = &origin.frame;
  Canvas3d canvas;
  DrawPoint3D(canvas.image, view, world, Vec3{0, 0, 0.5f}, 0xFFFFFF);
  DrawLine3D(canvas.image, view, world, Vec3{0, 0, 0.5f}, Vec3{0.2f, 0, 5}, 0xFFFFFF);
  EXPECT_EQ(canvas.Count(0xFFFFFF), 0);
  // Beyond the far plane is still drawn.
  DrawLine3D(canvas.image, view, world, Vec3{-0.1f, 0, 60}, Vec3{0.1f, 0, 60}, 0xFFFFFF);
  EXPECT_EQ(canvas.Get(50, 50), 0xFFFFFFu);
  DrawPoint3D(canvas.image, view, world, Vec3{0.1f, 0.2f, 1}, 0x00FF00);
  EXPECT_EQ(canvas.Get(60, 70), 0x00FF00u);
}

TEST(Draw3D, AxesBoxSphereAndLabel) {
  ViewProjection view = TestView();
  Placed ahead(Vec3{0, 0, 40}), behind(Vec3{0, 0, -5}), origin(Vec3{0, 0, 0});
  Canvas3d axes;
  DrawFrameAxes(axes.image, view, &ahead.frame, "F");
  EXPECT_EQ(axes.Get(60, 50), 0xFF0000u);  // x axis: (10, 0, 40) projects to (75, 50)
  EXPECT_EQ(axes.Get(50, 60), 0x00FF00u);  // y axis
  EXPECT_GT(axes.Count(0xFFFFFF), 0);      // the label
  EXPECT_EQ(axes.Count(0x0000FF), 1);      // z axis seen end-on: one pixel
  Canvas3d hidden;
  DrawFrameAxes(hidden.image, view, &behind.frame, "F");
  EXPECT_EQ(hidden.Count(0), 100 * 100);

  Canvas3d box;
  const OrientedBox shape{Vec3{0, 0, 10}, 1.7320508f, {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}}, {1, 1, 1}};
  DrawBox3D(box.image, view, &origin.frame, shape, 0xFFFFFF);
  // Front face at depth 9: corners (50 +- 11.1, 50 +- 11.1); back face at 11.
  EXPECT_EQ(box.Get(61, 61), 0xFFFFFFu);
  EXPECT_EQ(box.Get(38, 38), 0xFFFFFFu);
  EXPECT_EQ(box.Get(59, 59), 0xFFFFFFu);
  EXPECT_EQ(box.Get(50, 50), 0u);

  Canvas3d sphere;
  DrawSpherePoints(sphere.image, view, &origin.frame, Vec3{0, 0, 20}, 8.0f, 0x0000FF);
  EXPECT_EQ(sphere.Get(50, 50), 0xFFFFFFu);  // the centre in white
  EXPECT_GT(sphere.Count(0x0000FF), 40);     // many of the 162 points, some coincide

  Canvas3d text;
  DrawText3D(text.image, view, &origin.frame, Vec3{0, 0, 5}, "x", 0xFFFFFF);
  EXPECT_GT(text.Count(0xFFFFFF), 0);
}
