// The scene glare as the game draws it, on the
// real OpenGL device headless at 320 x 240 (tests/goldens/glare_*.tga),
// seeded, at fixed 1/30 s frames: the glow of the first
// room's lamp one frame and ten frames after it was first rendered (the
// feedback blur spreads it); and from where the hero's chase camera stands
// at the start, a glow around the lamp that leaves the rest of the room as
// it was, whole when the camera looks straight at the lamp.
#include "shell/game/tests/level_render_fixture.h"

#include "characters/perso_placement.h"
#include "fx/gen_manager_list.h"
#include "fx/mesh_effects.h"
#include "math/frame.h"
#include "math/quaternion.h"
#include "platform/random.h"
#include "view/camera_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int kGlareWidth = 320, kGlareHeight = 240;
// The glow hangs under the first room's lamp.
const Vec3 kLampGlareAt{-1500.0f, -170.0f, -2300.0f};
// Where the glow falls in the picture, and a point beside it that only the
// spread reaches.
constexpr uint32_t kGlowX = 120, kGlowY = 80;
constexpr uint32_t kSpreadX = 120, kSpreadY = 60;

int Luma(uint32_t rgb) { return int(rgb >> 16 & 0xFF) + int(rgb >> 8 & 0xFF) + int(rgb & 0xFF); }

void StartLampGlare() {
  FXGenManager* meshes = GenManagerList ? GenManagerList->FindManager(MeshGenerator::kManagerName) : nullptr;
  auto* glare = meshes ? static_cast<MeshGenerator*>(meshes->FindGenerator("LAMPGLARE")) : nullptr;
  ASSERT_NE(glare, nullptr);
  FXSpawnInfo spawn;
  spawn.position = kLampGlareAt;
  spawn.shotDirection = spawn.normal = spawn.bounceDirection = Vec3{0.0f, 1.0f, 0.0f};
  ASSERT_NE(glare->CreateMesh(&spawn), nullptr);
}

// Where the chase camera stands behind the hero at the start of the level,
// at the lamp's height a few steps from it, and a point it looks at (the
// lamp in the upper part of the picture).
const Vec3 kChaseCameraAt{-1542.0f, -130.0f, -2167.0f};
const Vec3 kChaseCameraLooksAt{-1530.0f, -140.0f, -2263.0f};
// Brightened by the glare: more than this much light summed over the three
// channels, against the same frame without it.
constexpr int kLitByGlare = 30;

class GlareRender : public LevelRender {
 protected:
  void SetUp() override {
    LevelRender::SetUp();
    request_.width = kGlareWidth;
    request_.height = kGlareHeight;
  }

  // The same 16 frames without and with the lamp glare, from the chase
  // camera's place looking at `looksAt`: pictures_[0] and pictures_[1].
  void RenderWithoutAndWithGlare(const Vec3& looksAt, const std::string& name) {
    for (int glare = 0; glare < 2; ++glare) {
      request_.frames = 16;
      request_.prepare = [glare, looksAt] {
        platform::SRand(56);
        PlacePerso(0, Vec3{-1300.0f, 0.0f, -2420.0f});
        HoldMainCameraLooking(kChaseCameraAt, looksAt);
        if (glare) StartLampGlare();
      };
      RenderPicture(name + (glare ? "_on" : "_off"));
      pictures_[glare] = picture_;
    }
    ASSERT_EQ(pictures_[0].size(), pictures_[1].size());
  }
  std::vector<uint32_t> pictures_[2];
};

TEST_F(GlareRender, TheLampGlowSpreadsFrameAfterFrame) {
  // The glow is first rendered in the frame after the one that drew its
  // pass: 2 frames show it once, 11 frames ten times.
  struct Case {
    const char* name;
    int frames;
  };
  const Case cases[] = {{"glare_r1_frame1", 2}, {"glare_r1_frame10", 11}};
  int glow[2] = {0, 0}, beside[2] = {0, 0};
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(cases[k].name);
    request_.frames = cases[k].frames;
    request_.prepare = [] {
      platform::SRand(56);
      PlacePerso(0, Vec3{-1300.0f, 0.0f, -2420.0f});
      HoldMainCameraLooking(kChaseCameraAt, kChaseCameraLooksAt);
      StartLampGlare();
    };
    ExpectGolden(cases[k].name);
    glow[k] = Luma(PixelAt(kGlowX, kGlowY));
    beside[k] = Luma(PixelAt(kSpreadX, kSpreadY));
  }
  // The glow is bright from the first frame; the blur carries it outwards.
  EXPECT_GT(glow[0], 600);
  EXPECT_GT(beside[1], beside[0] + 100);
}

TEST_F(GlareRender, SeenFromTheChaseCameraTheLampGlowsWithoutCoveringTheRoom) {
  // The same frames with and without the glare, from where the chase camera
  // stands: the glow is bright at the lamp and soft around it; it does not
  // wash over the room (a glare mesh is drawn white at full alpha, so a
  // large one near the camera fills the view).
  ASSERT_NO_FATAL_FAILURE(RenderWithoutAndWithGlare(kChaseCameraLooksAt, "glare_chase"));
  const auto& pictures = pictures_;
  size_t lit = 0;
  for (size_t i = 0; i < pictures[0].size(); ++i)
    if (Luma(pictures[1][i]) - Luma(pictures[0][i]) > kLitByGlare) ++lit;
  int brightest = 0;
  for (size_t i = 0; i < pictures[0].size(); ++i)
    brightest = std::max(brightest, Luma(pictures[1][i]) - Luma(pictures[0][i]));
  EXPECT_GT(brightest, 150) << "no glow at the lamp";
  EXPECT_GT(lit, pictures[0].size() / 200) << "the glow spreads around the lamp";
  EXPECT_LT(lit, pictures[0].size() / 5) << "the glare covers much of the view";
}

TEST_F(GlareRender, LookedStraightAtTheLampGlowsOverTheFartherRoom) {
  // From the chase camera's place straight at the lamp: every wall and the
  // ceiling behind the glow are farther than it, so none may hide it. The
  // glow sits at the middle of the picture.
  ASSERT_NO_FATAL_FAILURE(RenderWithoutAndWithGlare(kLampGlareAt, "glare_straight"));
  const auto& pictures = pictures_;
  const auto brightening = [&](uint32_t x, uint32_t y) {
    const size_t i = size_t{y} * kGlareWidth + x;
    return Luma(pictures[1][i]) - Luma(pictures[0][i]);
  };
  int centre = 0;
  size_t lit = 0;
  for (uint32_t y = kGlareHeight / 2 - 8; y < kGlareHeight / 2 + 8; ++y)
    for (uint32_t x = kGlareWidth / 2 - 8; x < kGlareWidth / 2 + 8; ++x) {
      centre = std::max(centre, brightening(x, y));
      if (brightening(x, y) > kLitByGlare) ++lit;
    }
  EXPECT_GT(centre, 150) << "no glow at the lamp";
  EXPECT_GT(lit, 16u * 16u / 2) << "the glow is cut around the lamp";
}

}  // namespace
