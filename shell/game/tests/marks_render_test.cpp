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
  int glowing = 0;
  for (uint32_t p : picture_) glowing += MarksBrightness(p) > 650;
  EXPECT_GT(glowing, 3) << "no glint";
}

}  // namespace
