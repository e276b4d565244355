// A shot of the hero's colt on the demo level, in one process on the fake
// platform with a seeded random stream, as a player fires it: the round's
// firing sequence lights the muzzle for the light's drawn time (0.05 s
// held, 0.15 s fading) and throws shell cases, which fall to the floor and
// are gone once their time has run out. The sequence plays on the round's
// own frame, so its spray throws from where the round is at its first step:
// one frame's flight (50 units) out of the muzzle.
#include "characters/action_table.h"
#include "characters/hero_state.h"
#include "characters/perso.h"
#include "fx/fx_list_registry.h"
#include "fx/mesh_effects.h"
#include "math/frame.h"
#include "platform/fake/fake_platform.h"
#include "platform/random.h"
#include "resources/level/weapon_defs.h"
#include "shell/config/config_settings.h"
#include "shell/game/frame_task.h"
#include "shell/key_tables.h"
#include "view/dynamic_lights.h"
#include "weapons/hero_weapons.h"
#include "weapons/inventory.h"
#include "weapons/projectiles.h"

#include "shell/game/tests/demo_game_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace {

constexpr double kFiringStep = 1.0 / 60.0;
// The muzzle light's colour in Light.GEN (255 170 60).
constexpr float kMuzzleGreen = 170.0f / 255.0f;
// The light sits 50 units out from the muzzle, and the cases leave 50
// units down the line of fire.
constexpr float kNearTheMuzzle = 60.0f;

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

}  // namespace
