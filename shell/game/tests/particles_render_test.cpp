// Particles as the game draws them over the demo level, with the demo's own
// spray definitions and textures, on the real OpenGL device headless at
// 160 x 120 (tests/goldens/particles_*.tga), the random stream seeded and
// every frame 1/30 s: a spray of each system kind one second after it
// started on the first room's floor (blood, water, rain, smoke, sparkle,
// fire, blood rain, left to right), and rain falling from the ceiling seen
// from the side.
#include "shell/game/tests/level_render_fixture.h"

#include "characters/perso.h"
#include "characters/perso_placement.h"
#include "fx/fx_generator.h"
#include "fx/gen_manager_list.h"
#include "fx/particle_sprays.h"
#include "math/vec.h"
#include "platform/random.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr uint32_t kParticlesSeed = 52u;

class ParticlesRender : public LevelRender {
 protected:
  void SetUp() override {
    LevelRender::SetUp();
    request_.width = 160;
    request_.height = 120;
  }
  // Out of the pictures: the hero waits in the room's south-east corner.
  static void HeroAside() { PlacePerso(HeroRow, Vec3{-1340.0f, 0.0f, -2470.0f}); }
  // Starts the demo's spray `name` at `at`, its normal `normal`, in room 1.
  static void Spray(const char* name, const Vec3& at, const Vec3& normal) {
    FXGenerator* g = GenManagerList->FindManager(ParticuleSprayGenManager::kName)->FindGenerator(name);
    ASSERT_NE(g, nullptr) << name;
    FXSpawnInfo spawn;
    spawn.position = at;
    spawn.normal = spawn.bounceDirection = spawn.shotDirection = normal;
    spawn.passCode = "R1";
    g->Generate(&spawn);
  }
};

TEST_F(ParticlesRender, EachKindOneSecondAfterItsSprayStartedOnTheFloor) {
  request_.frames = 30;
  request_.prepare = [&] {
    HeroAside();
    HoldMainCameraLooking(Vec3{-1470.0f, -70.0f, -2450.0f}, Vec3{-1470.0f, -50.0f, -2300.0f});
    platform::SRand(kParticlesSeed);
    const char* kinds[] = {"BLOODSPRAY", "WATERJET", "RAIN", "WALLSMOKE", "METALSPARKLE", "FIRE", "BLOODRAIN"};
    float x = -1560.0f;
    for (const char* name : kinds) {
      // Rain falls from the ceiling, the others rise from the floor.
      const bool fromAbove = std::strstr(name, "RAIN") != nullptr;
      Spray(name, Vec3{x, fromAbove ? -190.0f : -1.0f, -2300.0f}, Vec3{0.0f, fromAbove ? 1.0f : -1.0f, 0.0f});
      x += 30.0f;
    }
  };
  ExpectGolden("particles_kinds_floor");
}

TEST_F(ParticlesRender, RainFromTheCeilingSeenFromTheSide) {
  request_.frames = 20;
  request_.prepare = [&] {
    HeroAside();
    HoldMainCameraLooking(Vec3{-1500.0f, -100.0f, -2460.0f}, Vec3{-1500.0f, -100.0f, -2300.0f});
    platform::SRand(kParticlesSeed);
    for (float x : {-1560.0f, -1500.0f, -1440.0f}) Spray("RAIN", Vec3{x, -190.0f, -2300.0f}, Vec3{0.0f, 1.0f, 0.0f});
  };
  ExpectGolden("particles_rain_room");
}

}  // namespace
