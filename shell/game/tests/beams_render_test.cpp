// Light and beam effects as the game draws them, on the real OpenGL device
// headless at 320 x 240 (tests/goldens/beams_*.tga), with the definitions
// of the demo's Light, Laser, Eclairs and HaloDef files and the main camera
// held in place: a halo with its lens flare in the first room, a laser with
// its pointer and end halo on a wall, a lightning bolt, and the muzzle
// light on a wall.
#include "shell/game/tests/level_render_fixture.h"

#include "fx/eclair_effects.h"
#include "fx/fx_managers.h"
#include "fx/halo_lights.h"
#include "fx/laser_effects.h"
#include "fx/light_effects.h"
#include "math/frame.h"
#include "math/quaternion.h"
#include "platform/random.h"
#include "view/camera_tables.h"
#include "view/dynamic_lights.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int kWidth = 320, kHeight = 240;
constexpr float kLookEast = 1.5707964f;  // along +x, down the rooms
const Vec3 kCamera{-1680.0f, -90.0f, -2303.0f};
// The frame the crate comes between the camera and the halo.
constexpr int kHaloHiddenFrame = 20;

// The camera held, and the random stream seeded so that the effects'
// draws are the same in every run.
void HoldCamera() {
  platform::SRand(54);
  CameraSlot& c = CameraTable[MainCameraIndex];
  c.mode = kCameraFixed;
  c.zoneCode[0] = '\0';
  FrameSetPosition(&c.view.viewFrame, WorldFrame(), kCamera);
  FrameSetOrientation(&c.view.viewFrame, WorldFrame(), QuatFromAxisAngle(UnitY, kLookEast));
}

template <typename T>
T* Manager(const char* name) {
  return static_cast<T*>(GenManagerList->FindManager(name));
}
template <typename T>
T* List(const char* name) {
  return static_cast<T*>(FXListRegistryInstance->FindList(name));
}

int Brightness(uint32_t rgb) { return int((rgb >> 16) & 0xFF) + int((rgb >> 8) & 0xFF) + int(rgb & 0xFF); }

class BeamsRender : public LevelRender {
 protected:
  void SetUp() override {
    LevelRender::SetUp();
    request_.width = kWidth;
    request_.height = kHeight;
  }
};

TEST_F(BeamsRender, AHaloWithItsLensFlare) {
  request_.prepare = [] {
    HoldCamera();
    HaloInstance* halo = Manager<HaloGenManager>(HaloGenManager::kName)->CreateHaloByName("LAMP");
    ASSERT_NE(halo, nullptr);
    halo->position = Vec3{-1450.0f, -150.0f, -2270.0f};
    List<HaloLightFXList>(HaloLightFXList::kName)->AddHalo(halo, "XX");
  };
  ExpectGolden("beams_halo_lamp");
  EXPECT_EQ(PixelAt(131, 67), 0xFFFFFFu);  // the halo's centre, white over the wall
}

// The lamp's halo seen beside the first room's crate, then moved behind
// it: the occlusion ray finds the crate and the halo fades out over its
// TimeAttenuate; the picture is about half way.
TEST_F(BeamsRender, AHaloHalfFadedBehindACrate) {
  static HaloInstance* halo = nullptr;
  halo = nullptr;
  const Vec3 camera{-1680.0f, -25.0f, -2303.0f};
  const Vec3 crate{-1600.0f, -25.0f, -2200.0f};  // r1_cai_01, 50 wide
  const Vec3 behind{crate.x + 0.6f * (crate.x - camera.x), crate.y, crate.z + 0.6f * (crate.z - camera.z)};
  request_.prepare = [&] {
    HoldCamera();
    CameraSlot& c = CameraTable[MainCameraIndex];
    FrameSetPosition(&c.view.viewFrame, WorldFrame(), camera);
    FrameSetOrientation(&c.view.viewFrame, WorldFrame(),
                        QuatFromAxisAngle(UnitY, std::atan2(crate.x - camera.x, crate.z - camera.z)));
    halo = Manager<HaloGenManager>(HaloGenManager::kName)->CreateHaloByName("LAMP");
    ASSERT_NE(halo, nullptr);
    halo->position = Vec3{behind.x + 50.0f, behind.y, behind.z - 40.0f};  // beside the crate
    List<HaloLightFXList>(HaloLightFXList::kName)->AddHalo(halo, "XX");
  };
  static float lastVisibility = -1.0f;
  lastVisibility = -1.0f;
  request_.beforeFrame = [&](int frame) {
    if (frame == kHaloHiddenFrame) halo->position = behind;
    if (frame == request_.frames) lastVisibility = halo->visibility;
  };
  ExpectGolden("beams_halo_behind_crate");
  EXPECT_GT(lastVisibility, 0.3f);
  EXPECT_LT(lastVisibility, 0.7f);
}

TEST_F(BeamsRender, ALaserWithItsPointerAndEndHaloOnAWall) {
  request_.prepare = [] {
    HoldCamera();
    auto* laser = static_cast<LaserGenerator*>(Manager<LaserGenManager>(LaserGenManager::kName)->FindGenerator("SENTRYBEAM"));
    ASSERT_NE(laser, nullptr);
    laser->CreateLaser(nullptr, Vec3{-1600.0f, -120.0f, -2380.0f}, Vec3{-1400.0f, -110.0f, -2200.0f}, "XX");
  };
  ExpectGolden("beams_laser_wall");
}

TEST_F(BeamsRender, ALightningBolt) {
  request_.prepare = [] {
    HoldCamera();
    auto* arc = static_cast<EclairGenerator*>(Manager<EclairsGenManager>(EclairGenerator::kManagerName)->FindGenerator("ARC"));
    ASSERT_NE(arc, nullptr);
    arc->CreateEclairAt("XX", Vec3{-1500.0f, -60.0f, -2360.0f}, Vec3{-1480.0f, -170.0f, -2303.0f},
                        Vec3{-1500.0f, -60.0f, -2250.0f}, true);
  };
  ExpectGolden("beams_bolt");
}

TEST_F(BeamsRender, TheMuzzleLightOnAWall) {
  request_.prepare = [] {
    HoldCamera();
    auto* muzzle = static_cast<LightGenerator*>(Manager<LightGenManager>("LightGenManager")->FindGenerator("MUZZLE"));
    ASSERT_NE(muzzle, nullptr);
    FXSpawnInfo spawn;
    spawn.position = Vec3{-1550.0f, -100.0f, -2303.0f};
    spawn.shotDirection = Vec3{1.0f, 0.0f, 0.0f};
    DynamicLight* light = muzzle->CreateLight(&spawn);
    ASSERT_NE(light, nullptr);
    light->permanent |= kDynamicLightPermanent;  // held for the picture
  };
  ExpectGolden("beams_muzzle_light");
  const uint32_t lit = PixelAt(200, 75);
  // The same wall without the light: about (155, 150, 136).
  EXPECT_GT(Brightness(lit), 441 + 30) << std::hex << lit;
  EXPECT_GT(int((lit >> 16) & 0xFF), int(lit & 0xFF) + 25) << std::hex << lit;  // warm
}

}  // namespace
