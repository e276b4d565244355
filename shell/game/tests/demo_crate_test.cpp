// The demo level's destructible crate under fire, in one process on the fake
// platform: the game starts in a copy of the demo game directory, a new game
// loads level 25, the hero draws his colt in the first room facing the crate
// in its corner and shoots it; each round lodges in it and, once it takes
// effect, lowers its 50 points; the one that takes the last destroys it: it
// leaves the drawing and the collision, the rounds stuck in it drop, and the
// aim passes where it stood.
#include "characters/hero_aim_recenter.h"
#include "characters/hero_state.h"
#include "characters/perso.h"
#include "characters/perso_placement.h"
#include "math/frame.h"
#include "media/game/movie_task.h"
#include "platform/fake/fake_platform.h"
#include "resources/level/object_queries.h"
#include "resources/level/weapon_defs.h"
#include "shell/clock.h"
#include "shell/config_file.h"
#include "shell/frame_state.h"
#include "shell/game/frame_task.h"
#include "shell/game/game_flow.h"
#include "shell/game/game_startup.h"
#include "shell/key_tables.h"
#include "shell/scheduler.h"
#include "weapons/destructible_objects.h"
#include "weapons/hero_weapons.h"
#include "weapons/inventory.h"
#include "weapons/projectiles.h"

#include "shell/game/tests/demo_game_fixture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <string>

namespace {

constexpr double kCrateStep = 1.0 / 60.0;
constexpr int kCrateColt = 0;
constexpr int kCrateColtAmmo = 1;
constexpr const char* kCrateName = "R1_PMI_050";
constexpr int kCratePoints = 50;

class DemoCrate : public DemoGameTest {
 protected:
  void SetUp() override {
    StartDemoGame("KVX_GAME_DIR", "");
  }

  static int BoundKey(int32_t code) { return KeyCodeTable[code & 0xFFFF]; }
  static void Step(std::initializer_list<int> held = {}) {
    std::memset(KeyStateTable, 0, sizeof KeyStateTable);
    for (int code : held) KeyStateTable[code & 0xFF] = 0x80;
    platform::fake::AdvanceTime(kCrateStep);
    GameFrameTask(&FrameTask);
  }
  static void Steps(double seconds) {
    for (int i = 0; i < int(seconds / kCrateStep); ++i) Step();
  }
  // The hero standing at `at`, facing +z (his model looks along its -z).
  static void StandHero(const Vec3& at) {
    Perso& hero = *HeroPerso;
    PlacePerso(HeroRow, at);
    FrameSetOrientation(&hero.model.frame, WorldFrame(), QuatFromAxisAngle(Vec3{0, 1, 0}, std::numbers::pi_v<float>));
  }
  static bool AimOnCrate() {
    return HeroState.aimRecord.hitKind == 1 && HeroState.aimRecord.hitObject == FindObjectIndexByName(kCrateName);
  }

};

TEST_F(DemoCrate, ShotsLowerTheCratesPointsAndTheLastDestroysIt) {
  const int crate = FindDestructibleObject(kCrateName);
  ASSERT_GE(crate, 0);
  ASSERT_EQ(DestructibleObjectTable[size_t(crate)].hitPoints, kCratePoints);
  MeshNode* node = FindObjectByName(kCrateName);
  ASSERT_NE(node, nullptr);
  Vec3 target;
  GetWorldPosition(&target, &node->frame);

  // The hero draws the colt and loads it, 120 to the crate's south (the
  // other crate of the corner stands in the way from the east).
  Perso& hero = *HeroPerso;
  StandHero(Vec3{target.x, 0.0f, target.z - 120.0f});
  Steps(0.2);
  Step({KeyCodeTable[2 + kCrateColt]});
  for (int i = 0; i < 60 && hero.currentWeapon != kCrateColt; ++i) Step();
  ASSERT_EQ(hero.currentWeapon, kCrateColt) << "the colt was never drawn";
  Steps(1.0);
  AddToInventory(kCrateColtAmmo, 48);
  Step({BoundKey(ConfigSettings.reload)});
  Steps(1.0);
  ASSERT_GT(GetLoadedRounds(kCrateColt), 0);
  // The colt in line with the crate, looking down at its middle.
  const Vec3 gun = HeroState.aimRecord.eyePoint;
  StandHero(Vec3{hero.position.x + (target.x - gun.x), 0.0f, hero.position.z});
  // The mouse look's aim pitch, with the head already at it (the aim eases
  // the head toward the target every frame).
  HeroAimPitch = hero.headPitch = std::atan2(target.y - gun.y, std::fabs(gun.z - target.z));
  Steps(0.1);
  ASSERT_TRUE(AimOnCrate()) << "the aim is on " << HeroState.aimRecord.hitName << " at "
                            << HeroState.aimRecord.aimPoint.x << " " << HeroState.aimRecord.aimPoint.y << " "
                            << HeroState.aimRecord.aimPoint.z;

  // One round at a time until the crate goes.
  int points = kCratePoints;
  int shots = 0;
  for (; shots < 30 && DestructibleObjectTable[size_t(crate)].hitPoints > 0; ++shots) {
    if (GetLoadedRounds(kCrateColt) == 0) {
      Step({BoundKey(ConfigSettings.reload)});
      Steps(1.0);
    }
    Step({BoundKey(ConfigSettings.fire)});
    // A lodged round takes effect after its delay.
    for (int k = 0; k < int(3.5 / kCrateStep) && DestructibleObjectTable[size_t(crate)].hitPoints == points; ++k) Step();
    const int now = DestructibleObjectTable[size_t(crate)].hitPoints;
    EXPECT_LT(now, points) << "shot " << shots << " did not lower the crate's points";
    points = now;
  }
  ASSERT_EQ(DestructibleObjectTable[size_t(crate)].hitPoints, 0) << "the crate still stands after " << shots << " shots";
  EXPECT_GT(shots, 1);  // one round does not take 50 points
  // Gone from the drawing and the collision: the aim now passes it.
  EXPECT_EQ(node->objectFlags & 0x3u, 0u);
  const int crateIndex = FindObjectIndexByName(kCrateName);
  for (const Projectile& p : ProjectilePool)
    EXPECT_FALSE(p.state == kProjectileResting && p.hitKind == 1 && p.hitIndex == crateIndex);
  Steps(0.1);
  EXPECT_FALSE(AimOnCrate());
}

}  // namespace
