// A shot of the hero's colt on the demo level, in one process on the fake
// platform with a seeded random stream, as a player fires it: the round's
// firing sequence lights the muzzle for the light's drawn time (0.05 s
// held, 0.15 s fading) and throws shell cases, which fall to the floor and
// are gone once their time has run out. The sequence plays on the round's
// own frame, so its spray throws from where the round is at its first step:
// one frame's flight (50 units) out of the muzzle. Every weapon the demo
// gives the hero is drawn by its key, aimed and fired.
#include "characters/action_table.h"
#include "characters/hero_state.h"
#include "characters/perso.h"
#include "fx/fx_list_registry.h"
#include "fx/mesh_effects.h"
#include "math/frame.h"
#include "platform/fake/fake_platform.h"
#include "platform/random.h"
#include "resources/level/bullet_defs.h"
#include "resources/level/weapon_defs.h"
#include "shell/config/config_settings.h"
#include "shell/game/frame_task.h"
#include "shell/key_tables.h"
#include "view/dynamic_lights.h"
#include "weapons/hero_weapons.h"
#include "weapons/inventory.h"
#include "weapons/projectiles.h"
#include "weapons/shot_math.h"

#include "shell/game/tests/demo_game_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

constexpr double kFiringStep = 1.0 / 60.0;
// The muzzle light's colour in Light.GEN (255 170 60).
constexpr float kMuzzleGreen = 170.0f / 255.0f;
// The light sits 50 units out from the muzzle, and the cases leave 50
// units down the line of fire.
constexpr float kNearTheMuzzle = 60.0f;
// The flamethrower's fuel (its weapon lies in the scripted level's first
// room with it).
constexpr int kDemoFuel = 8;

class DemoFiring : public DemoGameTest {
 protected:
  void SetUp() override {
    StartDemoGame("KVX_GAME_DIR", "");
    if (HasFatalFailure()) return;
    platform::SRand(37);
  }
  static int Control(int32_t code) { return KeyCodeTable[code & 0xFFFF]; }
  static void Frame(std::initializer_list<int> held = {}) {
    std::memset(KeyStateTable, 0, sizeof KeyStateTable);
    for (int code : held) KeyStateTable[code & 0xFF] = 0x80;
    platform::fake::AdvanceTime(kFiringStep);
    GameFrameTask(&FrameTask);
  }
  static float Distance(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }
  // The orange muzzle lights of the hero's zone near `at`.
  static std::vector<DynamicLight*> MuzzleLights(const Vec3& at) {
    std::vector<DynamicLight*> found;
    for (DynamicLight* l = DynamicLightGroupsInstance->FirstLight(HeroPerso->zoneCode); l; l = l->next) {
      Vec3 where;
      GetWorldPosition(&where, &l->light.frame);
      if (std::fabs(l->baseColour.y - kMuzzleGreen) < 0.01f && Distance(where, at) < kNearTheMuzzle)
        found.push_back(l);
    }
    return found;
  }
  // The thrown meshes (the physics kind) of the mesh effect list.
  static std::vector<PhysicsMeshInstance*> ThrownMeshes() {
    std::vector<PhysicsMeshInstance*> found;
    auto* list = static_cast<MeshFXList*>(FXListRegistryInstance->FindList(MeshFXList::kName));
    for (MeshPassGroup* g = list ? list->groups : nullptr; g; g = g->next)
      for (MeshInstance* m = g->head; m; m = m->next)
        if (m->GetKind() == kPhysicsMesh) found.push_back(static_cast<PhysicsMeshInstance*>(m));
    return found;
  }
};

TEST_F(DemoFiring, AShotLightsTheMuzzleAndThrowsShellCasesThatFallAndGo) {
  Perso& hero = *HeroPerso;
  ASSERT_NE(DynamicLightGroupsInstance, nullptr);
  // The hero draws (weapon key 1) and loads a box of rounds.
  Frame({KeyCodeTable[2 + kColt]});
  for (int i = 0; i < 60 && hero.currentWeapon != kColt; ++i) Frame();
  ASSERT_EQ(hero.currentWeapon, kColt) << "the colt was never drawn";
  for (int i = 0; i < 60 && hero.stateCode != A_STAT; ++i) Frame();
  AddToInventory(kColtAmmo, 24);
  Frame({Control(ConfigSettings.reload)});
  for (int i = 0; i < 60; ++i) Frame();
  ASSERT_GT(GetLoadedRounds(kColt), 0);
  ASSERT_TRUE(ThrownMeshes().empty());

  // He fires: the round leaves the muzzle.
  const int loaded = GetLoadedRounds(kColt);
  int round = -1;
  for (int i = 0; i < 30 && round < 0; ++i) {
    Frame({Control(ConfigSettings.fire)});
    for (int n = 0; n < kProjectileCount; ++n)
      if (ProjectilePool[n].state != 0 && ProjectilePool[n].ownerRow == HeroRow) round = n;
  }
  ASSERT_GE(round, 0) << "no round left the colt";
  EXPECT_EQ(GetLoadedRounds(kColt), loaded - 1);
  const Vec3 muzzle = ProjectilePool[round].startPosition;

  // The muzzle lights up in the hero's zone ...
  const std::vector<DynamicLight*> lights = MuzzleLights(muzzle);
  ASSERT_EQ(lights.size(), 1u) << "no muzzle light near the colt";
  DynamicLight* light = lights.front();
  EXPECT_NEAR(light->holdLeft + light->fadeOutLeft, 0.2f, 2 * kFiringStep);
  // ... and shell cases fly from the gun.
  std::vector<PhysicsMeshInstance*> cases = ThrownMeshes();
  for (int i = 0; i < 6 && cases.empty(); ++i) {
    Frame();
    cases = ThrownMeshes();
  }
  ASSERT_FALSE(cases.empty()) << "no shell case was thrown";
  PhysicsMeshInstance* shell = cases.front();
  EXPECT_LT(Distance(shell->body.position, muzzle), kNearTheMuzzle) << "the case left far from the gun";
  const float startHeight = shell->body.position.y;

  // A tenth of a second on the light still shines; by 0.3 s it is out.
  for (int i = 0; i < 6; ++i) Frame();
  EXPECT_EQ(MuzzleLights(muzzle).size(), 1u) << "the muzzle light went out early";
  for (int i = 0; i < 12; ++i) Frame();
  EXPECT_TRUE(MuzzleLights(muzzle).empty()) << "the muzzle light outlived its time";
  // The case falls (down is +y) to the floor ...
  float lowest = startHeight;
  auto live = [&] {
    for (PhysicsMeshInstance* m : ThrownMeshes())
      if (m == shell) return true;
    return false;
  };
  // ... and every case is gone once its 1.5 to 2 s and 0.5 s fade are over.
  int frames = 0;
  for (; !ThrownMeshes().empty() && frames < 240; ++frames) {
    if (live()) lowest = std::max(lowest, shell->body.position.y);
    Frame();
  }
  EXPECT_GT(lowest, startHeight + 30.0f) << "the shell case did not fall";
  EXPECT_NEAR(lowest, 0.0f, 5.0f) << "the shell case did not come to the floor";
  EXPECT_TRUE(ThrownMeshes().empty()) << "the shell cases outlived their time";
  EXPECT_GT(frames * kFiringStep, 1.0) << "the shell cases went too early";
}

// The colt he starts with and the flamethrower the level leaves lying in
// its first room: each is drawn by its key once (the draw plays one
// A_DEGAINE and puts the weapon in his hand), his posture then has the
// stance and shot poses that the aim turns his torso from, and a round
// leaves for the aim point.
TEST_F(DemoFiring, EveryWeaponTheDemoGivesIsDrawnAimedAndFired) {
  Perso& hero = *HeroPerso;
  struct Case {
    int weapon, ammo;
    const char* bullet;
  };
  AddToInventory(kWeaponFlamethrower, 1);
  for (const Case& c : {Case{kColt, kColtAmmo, "COLT_BULLET"}, Case{kWeaponFlamethrower, kDemoFuel, "FLAME"}}) {
    SCOPED_TRACE(c.bullet);
    AddToInventory(c.ammo, 24);
    const size_t linesBefore = platform::fake::DebugWrites().size();
    // The weapon in the hand is holstered first; then the draw.
    for (int i = 0; i < 180 && hero.currentWeapon != c.weapon; ++i) Frame({KeyCodeTable[2 + c.weapon]});
    ASSERT_EQ(hero.currentWeapon, c.weapon) << "never drawn; posture " << hero.posture;
    for (int i = 0; i < 60 && hero.stateCode != A_STAT; ++i) Frame();
    for (int i = 0; i < 30; ++i) Frame();
    int draws = 0;
    const std::vector<std::string>& lines = platform::fake::DebugWrites();
    for (size_t n = linesBefore; n < lines.size(); ++n) draws += lines[n].rfind("Hero plays A_DEGAINE", 0) == 0;
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(hero.posture, 2 * (c.weapon + 1));
    EXPECT_GE(hero.animHandles[hero.posture][A_STAT], 0);
    EXPECT_GE(hero.animHandles[hero.posture][A_SHOOT], 0);

    // Fired: a round of its own leaves the muzzle towards the aim point.
    const int bullet = FindBulletDefByName(c.bullet);
    ASSERT_GE(bullet, 0);
    bool flying[kProjectileCount];
    for (int n = 0; n < kProjectileCount; ++n) flying[n] = ProjectilePool[n].state != 0;
    int round = -1;
    Vec3 aim{};
    for (int i = 0; i < 30 && round < 0; ++i) {
      aim = HeroState.aimRecord.aimPoint;
      Frame({Control(ConfigSettings.fire)});
      for (int n = 0; n < kProjectileCount; ++n) {
        const Projectile& p = ProjectilePool[n];
        if (!flying[n] && p.state != 0 && p.ownerRow == HeroRow && p.bulletKind == bullet) round = n;
      }
    }
    ASSERT_GE(round, 0) << "no round left the weapon";
    Projectile& p = ProjectilePool[round];
    const Vec3 way = shot::Rotate(&p.frame, Vec3{0.0f, 0.0f, 1.0f});
    const Vec3 to{aim.x - p.startPosition.x, aim.y - p.startPosition.y, aim.z - p.startPosition.z};
    const float cosine = (way.x * to.x + way.y * to.y + way.z * to.z) / std::hypot(to.x, to.y, to.z);
    EXPECT_GT(cosine, std::cos(0.12f)) << "the round flies away from the aim point";
    for (int i = 0; i < 60; ++i) Frame();
  }
}

}  // namespace
