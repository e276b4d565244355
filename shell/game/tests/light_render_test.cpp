// Lights as the game draws them, on the real OpenGL device headless at
// 320 x 240 (tests/goldens/light_*.tga), seen by the main camera held in
// place: the hero lit by the lamp of the room he stands in, and by two
// level lights of which a wall hides one, and
// the crate of the demo level's last room lit by a dynamic point light in
// its fade-in, its hold and its fade-out.
#include "shell/game/tests/level_render_fixture.h"

#include "characters/perso_placement.h"
#include "math/box_tree.h"
#include "math/frame.h"
#include "math/quaternion.h"
#include "render/light_accumulation.h"
#include "resources/level/level_tables.h"
#include "view/camera_tables.h"
#include "view/dynamic_lights.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int kWidth = 320, kHeight = 240;
constexpr float kLookEast = 1.5707964f;  // along +x, down the rooms
// Pixels on the hero and on the crate as the held cameras see them.
constexpr uint32_t kHeroX = 162, kHeroY = 80;
constexpr uint32_t kCrateX = 60, kCrateY = 180;

// The main camera (the chase camera's slot) held at `at`, looking east.
void HoldMainCamera(const Vec3& at) {
  CameraSlot& c = CameraTable[MainCameraIndex];
  c.mode = kCameraFixed;
  c.zoneCode[0] = '\0';
  FrameSetPosition(&c.view.viewFrame, WorldFrame(), at);
  FrameSetOrientation(&c.view.viewFrame, WorldFrame(), QuatFromAxisAngle(UnitY, kLookEast));
}

// A smooth-range point light of the level, reaching 400 around it.
void AddLevelPointLight(const Vec3& at, const Vec4& colour) {
  constexpr float kReach = 400.0f;
  Light light;
  light.kindFlags = kLightPoint | kLightSmoothRange;
  FrameSetPosition(&light.frame, WorldFrame(), at);
  light.colours[1] = colour;
  light.range = 50.0f;
  light.attenuation1 = kReach;
  LightBoxes.push_back(BBox{{at.x - kReach, at.y - kReach, at.z - kReach}, {at.x + kReach, at.y + kReach, at.z + kReach}});
  LightBoxIndices.push_back(static_cast<int32_t>(LevelLights.size()));
  LevelLights.push_back(light);
  LevelLightCopies.push_back(light);
  LightBoxTree = std::make_unique<BoxTree>();
  BuildBoxTree(LightBoxes, LightBoxTree.get(), 1);
}

int Red(uint32_t rgb) { return static_cast<int>(rgb >> 16 & 0xFF); }
int Green(uint32_t rgb) { return static_cast<int>(rgb >> 8 & 0xFF); }
int Blue(uint32_t rgb) { return static_cast<int>(rgb & 0xFF); }

class LightRender : public LevelRender {
 protected:
  void SetUp() override {
    LevelRender::SetUp();
    request_.width = kWidth;
    request_.height = kHeight;
  }
};

TEST_F(LightRender, TheHeroIsLitByTheLightsAWallDoesNotHide) {
  // The hero stands in the first room; the camera looks at him from the
  // room's west end. A red light between them; a blue one beyond the west
  // wall, behind the camera.
  auto prepare = [](const Vec3& blueAt) {
    return [blueAt] {
      HoldMainCamera(Vec3{-1680.0f, -90.0f, -2303.0f});
      AddLevelPointLight(Vec3{-1610.0f, -120.0f, -2240.0f}, Vec4{0.6f, 0.05f, 0.05f, 1.0f});
      AddLevelPointLight(blueAt, Vec4{0.05f, 0.05f, 0.6f, 1.0f});
    };
  };
  request_.prepare = prepare(Vec3{-1800.0f, -100.0f, -2303.0f});
  ExpectGolden("light_hero_one_blocked");
  const uint32_t hidden = PixelAt(kHeroX, kHeroY);
  EXPECT_GT(Red(hidden), Blue(hidden) + 40) << std::hex << hidden;

  // The blue light brought into the room, with nothing between: it lights him.
  request_.prepare = prepare(Vec3{-1650.0f, -100.0f, -2303.0f});
  ExpectGolden("light_hero_both_seen");
  const uint32_t seen = PixelAt(kHeroX, kHeroY);
  EXPECT_GT(Blue(seen), Blue(hidden) + 40) << std::hex << seen;
}

TEST_F(LightRender, TheHeroTakesTheLampOfTheRoomHeStandsIn) {
  // The first room's lamp is warm, the last room's cool; the camera looks
  // at the hero from 140 behind him.
  struct Case {
    const char* name;
    Vec3 at;
    bool warm;
  };
  const Case cases[] = {{"light_hero_first_room", {-1540.0f, 0.0f, -2420.0f}, true},
                        {"light_hero_last_room", {-900.0f, 0.0f, -2420.0f}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    request_.prepare = [c] {
      PlacePerso(0, c.at);
      HoldMainCamera(Vec3{c.at.x - 140.0f, -90.0f, c.at.z});
    };
    ExpectGolden(c.name);
    const uint32_t hero = PixelAt(kHeroX, kHeroY);
    if (c.warm)
      EXPECT_GT(Red(hero), Blue(hero) + 20) << std::hex << hero;
    else
      EXPECT_GT(Blue(hero), Red(hero) + 20) << std::hex << hero;
  }
}

TEST_F(LightRender, TheCrateIsLitByADynamicLightThroughItsEnvelope) {
  struct Case {
    const char* name;
    float fadeIn, hold, fadeOut;
  };
  // One second into each: half way in, holding, half way out.
  const Case cases[] = {{"light_crate_fade_in", 2.0f, 1.0f, 1.0f},
                        {"light_crate_hold", 0.25f, 5.0f, 1.0f},
                        {"light_crate_fade_out", 0.25f, 0.25f, 1.0f}};
  uint32_t crate[3] = {0, 0, 0};
  for (int k = 0; k < 3; ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(c.name);
    request_.prepare = [c] {
      // In the last room's west end; the light between the camera and the crate.
      HoldMainCamera(Vec3{-1080.0f, -120.0f, -2303.0f});
      DynamicLight* light = DynamicLightGroupsInstance->AddLight(Vec4{0.2f, 1.0f, 0.3f, 1.0f}, c.fadeIn, c.hold,
                                                                 c.fadeOut, kLightPoint, "R3");
      FrameSetPosition(&light->light.frame, WorldFrame(), Vec3{-980.0f, -100.0f, -2300.0f});
      light->light.range = 50.0f;
      light->light.attenuation1 = 400.0f;
    };
    ExpectGolden(c.name);
    crate[k] = PixelAt(kCrateX, kCrateY);
  }
  // Half way in and half way out are alike, and both below the hold.
  EXPECT_GT(Green(crate[1]), Green(crate[0]) + 20) << std::hex << crate[0] << " " << crate[1];
  EXPECT_NEAR(Green(crate[2]), Green(crate[0]), 4) << std::hex << crate[2] << " " << crate[0];
}

}  // namespace
