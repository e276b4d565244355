// Action-point effects as the game draws them, on the real OpenGL device
// headless at 160 x 120 (tests/goldens/marks_*.tga), with the demo's
// effect definitions and a seeded random generator: the glint that shows
// where a dropped item lies.
#include "shell/game/tests/level_render_fixture.h"

#include "fx/action_point_effects.h"
#include "math/frame.h"
#include "math/quaternion.h"
#include "platform/random.h"
#include "view/camera_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMarksWidth = 160, kMarksHeight = 120;
constexpr uint32_t kMarksSeed = 5353u;

// The main camera held at `at`, looking at `target`.
void HoldMarksCamera(const Vec3& at, const Vec3& target) {
  CameraSlot& c = CameraTable[MainCameraIndex];
  c.mode = kCameraFixed;
  c.zoneCode[0] = '\0';
  FrameSetPosition(&c.view.viewFrame, WorldFrame(), at);
  const Vec3 look{target.x - at.x, target.y - at.y, target.z - at.z};
  FrameSetOrientation(&c.view.viewFrame, WorldFrame(), QuatFromLookAt(look, Vec3{0.0f, -1.0f, 0.0f}));
}

int MarksBrightness(uint32_t p) { return int(p >> 16 & 0xFF) + int(p >> 8 & 0xFF) + int(p & 0xFF); }

class MarksRender : public LevelRender {
 protected:
  void SetUp() override {
    LevelRender::SetUp();
    request_.width = kMarksWidth;
    request_.height = kMarksHeight;
  }
};

TEST_F(MarksRender, AGlintShowsWhereAnItemLies) {
  const Vec3 item{-1560.0f, -8.0f, -2420.0f};
  request_.frames = 3;
  request_.prepare = [item] {
    HoldMarksCamera(Vec3{-1560.0f, -60.0f, -2340.0f}, item);
    platform::SRand(kMarksSeed);
    StartActionPointFXAt("SHOWITEM", item, "R1", "");
  };
  ExpectGolden("marks_glint");
  // A small spark where the item lies (the camera looks at it: the
  // picture's centre), well above the floor around it; the brightest
  // pixel of the picture is in it.
  const auto at = [this](int x, int y) { return MarksBrightness(PixelAt(uint32_t(x), uint32_t(y))); };
  constexpr int cx = kMarksWidth / 2, cy = kMarksHeight / 2;
  const int floor = at(cx, cy + 10);
  int glowing = 0, brightest = 0;
  for (int y = cy - 3; y <= cy + 3; ++y)
    for (int x = cx - 3; x <= cx + 3; ++x) {
      glowing += at(x, y) > floor + 100;
      brightest = std::max(brightest, at(x, y));
    }
  EXPECT_GE(glowing, 4) << "no glint";
  int elsewhere = 0;
  for (uint32_t p : picture_) elsewhere = std::max(elsewhere, MarksBrightness(p));
  EXPECT_EQ(elsewhere, brightest) << "a brighter spot away from the item";
}

}  // namespace
