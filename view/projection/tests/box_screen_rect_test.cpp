// The screen rectangle of an oriented box, including boxes that cross the
// near plane and boxes behind the camera.
#include <gtest/gtest.h>

#include <cmath>

#include "view/projection/box_screen_rect.h"
#include "view/projection/view_projection.h"

namespace {

// A perspective view from the camera frame along +z: screen = x/z * 100 +
// (320, 240), near 1, far 1000, sides where |x| or |y| exceeds 2z.
class BoxTestView : public ViewProjection {
 public:
  BoxTestView() {
    ScreenRect clip;
    SetClipRect(*ScreenRectSet(&clip, 121, 41, 519, 439));
    SetScales(100.0f, 100.0f);
    SetCentre(320.0f, 240.0f);
    SetNear(1.0f);
    SetFar(1000.0f);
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
    BoxTestView view;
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
  BoxTestView view;
  FrameSetPosition(&view.viewFrame, WorldFrame(), Vec3{0, 0, -10});
  Frame boxFrame(WorldFrame(), Vec3{0, 0, 0}, Quaternion{0, 0, 0, 1}, 1.0f);
  BoxScreenRect r;
  ComputeBoxScreenRect(&r, view, &boxFrame, UnitCube(Vec3{0, 0, 0}));
  EXPECT_EQ(r.visible, 1);
  EXPECT_EQ(r.rect.left, 307);
  EXPECT_EQ(r.rect.right, 332);
}

}  // namespace
