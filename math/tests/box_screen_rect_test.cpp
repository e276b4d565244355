// The screen rectangle of an oriented box, including boxes that cross the
// near plane and boxes behind the camera.
#include <gtest/gtest.h>

#include <cmath>

#include "math/box_screen_rect.h"

namespace {

// A perspective view from the camera frame along +z: screen = x/z * 100 +
// (320, 240), near 1, far 1000, sides where |x| or |y| exceeds 2z.
class TestView : public BoxScreenView {
 public:
  Frame camera;
  Frame* CameraFrame() override { return &camera; }
  float ScaleX() const override { return 100.0f; }
  float ScaleY() const override { return 100.0f; }
  float CentreX() const override { return 320.0f; }
  float CentreY() const override { return 240.0f; }
  float Near() const override { return 1.0f; }
  uint32_t PointOutcode(const Vec3& p) const override {
    uint32_t code = 0;
    if (p.z < 1.0f) code |= 16;
    if (p.z > 1000.0f) code |= 32;
    if (p.x < -2 * p.z) code |= 1;
    if (p.x > 2 * p.z) code |= 4;
    if (p.y < -2 * p.z) code |= 2;
    if (p.y > 2 * p.z) code |= 8;
    return code;
  }
  uint32_t TestTransformedBox(const Transform& T, const OrientedBox& box) const override {
    uint32_t all = 0x3F, any = 0;
    for (int c = 0; c < 8; ++c) {
      Vec3 p = box.centre;
      const float h[3] = {box.halfSizes.x, box.halfSizes.y, box.halfSizes.z};
      for (int k = 0; k < 3; ++k) {
        Vec3 step;
        Vec3Scale(&step, box.axes[k], (c & (1 << k)) ? h[k] : -h[k]);
        Vec3AddAssign(&p, step);
      }
      TransformApply(&p, T, p);
      const uint32_t code = PointOutcode(p);
      all &= code;
      any |= code;
    }
    return all != 0 ? 0x40 : any;
  }
  Vec3* Project(Vec3* result, const Vec3& p) const override {
    return Vec3Set(result, p.x / p.z * 100.0f + 320.0f, p.y / p.z * 100.0f + 240.0f, 1.0f / p.z);
  }
};

OrientedBox UnitCube(const Vec3& centre) {
  return OrientedBox{centre, std::sqrt(3.0f), {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {1, 1, 1}};
}

TEST(BoxScreenRect, Cases) {
  struct Case {
    const char* name;
    Vec3 centre;
    int32_t top, bottom, right, left;
    uint8_t visible;
  } cases[] = {
      // x/z and y/z span +-1/9: 320 +- 11.1 and 240 +- 11.1, widened by a pixel.
      {"in front", {0, 0, 10}, 227, 252, 332, 307, 1},
      {"behind the camera", {0, 0, -10}, 0, 0, 0, 0, 0},
      // Front corners alone span 270..370; the edges cross the near plane at
      // x, y = +-1, which project to 220..420 and 140..340.
      {"across the near plane", {0, 0, 1}, 139, 341, 421, 219, 1},
  };
  for (const Case& c : cases) {
    TestView view;
    Frame boxFrame;
    BoxScreenRect r;
    ComputeBoxScreenRect(&r, view, &boxFrame, UnitCube(c.centre));
    EXPECT_EQ(r.visible, c.visible) << c.name;
    EXPECT_EQ(r.rect.top, c.top) << c.name;
    EXPECT_EQ(r.rect.bottom, c.bottom) << c.name;
    EXPECT_EQ(r.rect.right, c.right) << c.name;
    EXPECT_EQ(r.rect.left, c.left) << c.name;
  }
}

TEST(BoxScreenRect, BoxFrameIsCarriedIntoViewSpace) {
  TestView view;
  FrameSetPosition(&view.camera, WorldFrame(), Vec3{0, 0, -10});
  Frame boxFrame(WorldFrame(), Vec3{0, 0, 0}, Quaternion{0, 0, 0, 1}, 1.0f);
  BoxScreenRect r;
  ComputeBoxScreenRect(&r, view, &boxFrame, UnitCube(Vec3{0, 0, 0}));
  EXPECT_EQ(r.visible, 1);
  EXPECT_EQ(r.rect.left, 307);
  EXPECT_EQ(r.rect.right, 332);
}

}  // namespace
