// The scene glare as the game draws it, on the
// real OpenGL device headless at 320 x 240 (tests/goldens/glare_*.tga),
// seeded, at fixed 1/30 s frames: the glow of the first
// room's lamp one frame and ten frames after it was first rendered (the
// feedback blur spreads it).
#include "shell/game/tests/level_render_fixture.h"

#include "characters/perso_placement.h"
#include "fx/gen_manager_list.h"
#include "fx/mesh_effects.h"
#include "math/frame.h"
#include "math/quaternion.h"
#include "platform/random.h"
#include "view/camera_tables.h"

#include <gtest/gtest.h>

namespace {

constexpr int kGlareWidth = 320, kGlareHeight = 240;
constexpr float kGlareLookEast = 1.5707964f;
// The glow hangs under the first room's lamp.
const Vec3 kLampGlareAt{-1500.0f, -170.0f, -2300.0f};
// Where the glow falls in the picture, and a point beside it that only the
// spread reaches.
constexpr uint32_t kGlowX = 160, kGlowY = 130;
constexpr uint32_t kSpreadX = 140, kSpreadY = 98;

int Luma(uint32_t rgb) { return int(rgb >> 16 & 0xFF) + int(rgb >> 8 & 0xFF) + int(rgb & 0xFF); }

void HoldGlareCamera(const Vec3& at) {
  CameraSlot& c = CameraTable[MainCameraIndex];
  c.mode = kCameraFixed;
  c.zoneCode[0] = '\0';
  FrameSetPosition(&c.view.viewFrame, WorldFrame(), at);
  FrameSetOrientation(&c.view.viewFrame, WorldFrame(), QuatFromAxisAngle(UnitY, kGlareLookEast));
}

void StartLampGlare() {
  FXGenManager* meshes = GenManagerList ? GenManagerList->FindManager(MeshGenerator::kManagerName) : nullptr;
  auto* glare = meshes ? static_cast<MeshGenerator*>(meshes->FindGenerator("LAMPGLARE")) : nullptr;
  ASSERT_NE(glare, nullptr);
  FXSpawnInfo spawn;
  spawn.position = kLampGlareAt;
  spawn.shotDirection = spawn.normal = spawn.bounceDirection = Vec3{0.0f, 1.0f, 0.0f};
  ASSERT_NE(glare->CreateMesh(&spawn), nullptr);
}

class GlareRender : public LevelRender {
 protected:
  void SetUp() override {
    LevelRender::SetUp();
    request_.width = kGlareWidth;
    request_.height = kGlareHeight;
  }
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
      HoldGlareCamera(Vec3{-1690.0f, -90.0f, -2300.0f});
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

}  // namespace
