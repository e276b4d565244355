// Action-point effects as the game draws them, on the real OpenGL device
// headless at 160 x 120 (tests/goldens/marks_*.tga), with the demo's
// effect definitions and a seeded random generator: the glint that shows
// where a dropped item lies, and the scorch marks of the blast that the
// level's script sets off in the first room's far corner.
#include "shell/game/tests/level_render_fixture.h"

#include "characters/perso.h"
#include "characters/perso_placement.h"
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

// The first room's far corner, where the camera looks from above the
// room's middle. The blast goes off at the floor object's action point,
// 20 units above the floor, 30 units from one wall and 80 from the other.
const Vec3 kBlastCorner{-1700.0f, -20.0f, -2500.0f};
const Vec3 kBlastCamera{-1420.0f, -140.0f, -2300.0f};
constexpr int kBlastFrames = 30;  // one second: the flash is out, the marks at full strength

TEST_F(MarksRender, TheBlastScorchesTheFloorAndTheWallsOfItsCorner) {
  request_.frames = kBlastFrames;
  const auto look = [](bool blast) {
    return [blast] {
      PlacePerso(HeroRow, Vec3{-1340.0f, 0.0f, -2150.0f});  // behind the camera
      HoldMainCameraLooking(kBlastCamera, kBlastCorner);
      platform::SRand(kMarksSeed);
      // As the level's script starts it when the sentry dies.
      if (blast) StartActionPointFXOnObject("R1_SOL_PART", "SENTRY_BLAST", "SENTRYEXPLOSION", 0.0f, 0.0f, 0.0f,
                                            "R1_SOL_PART_BLAST", "");
    };
  };
  request_.prepare = look(false);
  RenderPicture("blast_room");
  ASSERT_FALSE(HasFatalFailure());
  const std::vector<uint32_t> room = picture_;
  request_.prepare = look(true);
  ExpectGolden("marks_blast_corner");
  ASSERT_FALSE(HasFatalFailure());

  // The corner is at the picture's centre, behind the crate: the floor
  // below, the wall 30 units behind the blast to the left and the one 80
  // units beside it to the right. Scorched pixels are darker than the
  // room alone: deeply on the floor and the near wall, faintly on the far
  // wall (the marks fade with their distance from the blast). Nothing is
  // brighter: the flash has gone out.
  constexpr int kScorched = 45, kFaint = 10;
  int floor = 0, nearWall = 0, farWall = 0, brighter = 0, edges = 0;
  for (int y = 0; y < kMarksHeight; ++y)
    for (int x = 0; x < kMarksWidth; ++x) {
      const size_t i = size_t(y) * kMarksWidth + x;
      const int change = MarksBrightness(room[i]) - MarksBrightness(picture_[i]);
      brighter += change < -6;
      if (x < 2 || x >= kMarksWidth - 2) edges += change >= kScorched;
      if (y > kMarksHeight / 2 + 8)
        floor += change >= kScorched;
      else if (x < kMarksWidth / 2 - 4)
        nearWall += change >= kScorched;
      else if (x > kMarksWidth / 2 + 4)
        farWall += change >= kFaint;
    }
  EXPECT_GT(floor, 1000) << "no scorch on the floor";
  EXPECT_GT(nearWall, 1500) << "no scorch on the near wall";
  EXPECT_GT(farWall, 500) << "no mark on the far wall";
  EXPECT_EQ(brighter, 0) << "brighter pixels: the flash still shows";
  // The marks stay about the corner, not over the whole picture.
  EXPECT_EQ(edges, 0) << "marks at the picture's side edges";
}

}  // namespace
