// The scripted demo level's surface effects and glare, in one process on
// the fake platform: Main leaves the flamethrower and its fuel in the first
// room, smoke rising from the fan and the glow under the lamp (its pass
// registered); the hero takes the flamethrower, draws it and sets the
// sentry on fire (flames over its body, life lost to the fire); a level
// change and the exit leave no pass, emitter or start record behind.
#include "characters/hero_aim_recenter.h"
#include "characters/hero_state.h"
#include "characters/perso.h"
#include "characters/perso_burn_state.h"
#include "characters/perso_placement.h"
#include "fx/fx_list_registry.h"
#include "fx/fx_managers.h"
#include "fx/fx_replay_list.h"
#include "fx/gen_manager_list.h"
#include "fx/mesh_surface_effects.h"
#include "fx/particle_sprays.h"
#include "fx/scene_glare.h"
#include "media/game/movie_task_state.h"
#include "platform/fake/fake_platform.h"
#include "platform/random.h"
#include "render/scene_passes.h"
#include "resources/level/bullet_defs.h"
#include "resources/level/weapon_defs.h"
#include "script/level_script_data.h"
#include "script/script_vm.h"
#include "shell/config/config_settings.h"
#include "shell/frame_state.h"
#include "shell/game/frame_task.h"
#include "shell/game/game_startup.h"
#include "shell/key_tables.h"
#include "weapons/hero_weapons.h"
#include "weapons/inventory.h"
#include "weapons/pickups.h"

#include "shell/game/tests/demo_game_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <initializer_list>

namespace {

constexpr double kGlareStep = 1.0 / 60.0;
constexpr int kFuelItem = 8;
constexpr int kFireRoundType = 9;

class DemoGlare : public DemoGameTest {
 protected:
  void SetUp() override {
    StartDemoGame("KVX_SCRIPTED_GAME_DIR", "Datas/Level25.gtz", [] { MovieState.path.clear(); });
    if (HasFatalFailure()) return;
    platform::SRand(61);
  }
  static int Control(int32_t code) { return KeyCodeTable[code & 0xFFFF]; }
  void Step(std::initializer_list<int> held = {}) {
    std::memset(KeyStateTable, 0, sizeof KeyStateTable);
    for (int code : held) KeyStateTable[code & 0xFF] = 0x80;
    platform::fake::AdvanceTime(kGlareStep);
    GameFrameTask(&FrameTask);
  }
  bool StepUntil(double seconds, const std::function<bool()>& until, std::initializer_list<int> held = {},
                 const std::function<void()>& before = {}) {
    for (int i = 0; i < int(seconds / kGlareStep); ++i) {
      if (before) before();
      Step(held);
      if (until()) return true;
    }
    return false;
  }
  static int PickupOf(int item) {
    for (int n = 0; n < kPickupCount; ++n)
      if (PickupTable[n].state != kPickupFree && PickupTable[n].item == item) return n;
    return -1;
  }
  static FXEmitter* EmitterNamed(const char* name) { return GenManagerList ? GenManagerList->FindEmitter(name) : nullptr; }
  static SceneGlareFXList* Glare() {
    return FXListRegistryInstance ? dynamic_cast<SceneGlareFXList*>(FXListRegistryInstance->FindList(
                                        SceneGlareFXList::kName))
                                  : nullptr;
  }
  // The scene pass entries of the glare: of the current list, and of any other.
  static void GlareEntries(int* current, int* others) {
    *current = *others = 0;
    for (ScenePassEntry* e = ScenePassListInstance ? ScenePassListInstance->head : nullptr; e; e = e->next) {
      if (!dynamic_cast<SceneGlareFXList*>(e->pass)) continue;
      ++(e->pass == static_cast<ScenePass*>(Glare()) ? *current : *others);
    }
  }
  // The live fire emitters on a character's skeleton.
  static int FiresOn(const Perso& p) {
    int n = 0;
    for (FXEmitter* e = GenManagerList ? GenManagerList->emitterHead : nullptr; e; e = e->next)
      if (auto* a = dynamic_cast<MeshFXAnyPassEmitter*>(e); a && a->object == &p.model) ++n;
    return n;
  }
  // Flame sprays started on the character's bones.
  static int FlamesOn(const Perso& p) {
    int n = 0;
    for (FXEmitter* e = GenManagerList ? GenManagerList->emitterHead : nullptr; e; e = e->next) {
      auto* spray = dynamic_cast<ParticuleSprayEmitter*>(e);
      if (!spray || !spray->generator || spray->generator->name != "FIRE") continue;
      for (const auto& node : p.model.nodes)
        if (spray->frameNode == &node->frame) ++n;
    }
    return n;
  }
};

TEST_F(DemoGlare, TheHeroSetsTheSentryOnFireAndNothingOutlivesTheLevel) {
  // Main's starts: the smoke on the fan, the lamp's glow, the pickups.
  ASSERT_TRUE(StepUntil(3.0, [] { return EmitterNamed("FAN_SMOKE") && PickupOf(kWeaponFlamethrower) >= 0; }))
      << "Main never started the fan's smoke or left the flamethrower";
  auto* smoke = dynamic_cast<MeshFXEmitter*>(EmitterNamed("FAN_SMOKE"));
  ASSERT_NE(smoke, nullptr);
  EXPECT_STREQ(smoke->passCode, "R3");
  ASSERT_NE(Glare(), nullptr);
  EXPECT_GT(Glare()->MeshCount(), 0) << "no glow under the lamp";
  int current = 0, others = 0;
  GlareEntries(&current, &others);
  EXPECT_EQ(current, 1);
  EXPECT_EQ(others, 0);
  ASSERT_NE(FxReplayListInstance, nullptr);
  EXPECT_EQ(FxReplayListInstance->Find(smoke->replayId) != nullptr, true);

  // The hero walks onto the flamethrower and its fuel and takes them.
  Perso& hero = *HeroPerso;
  const int gun = PickupOf(kWeaponFlamethrower);
  const int fuel = PickupOf(kFuelItem);
  ASSERT_GE(fuel, 0);
  PlacePerso(HeroRow, PickupTable[gun].position);
  ASSERT_TRUE(StepUntil(3.0, [&] { return IsWeaponInInventory(kWeaponFlamethrower) != 0; }))
      << "the flamethrower was never taken";
  PlacePerso(HeroRow, PickupTable[fuel].position);
  ASSERT_TRUE(StepUntil(3.0, [&] { return GetInventoryQuantity(kFuelItem) > 0; })) << "the fuel was never taken";

  // The weapon is put in his hands (drawing it is the firing test's
  // matter), and its trigger held as the game does, one round every 50 ms.
  hero.currentWeapon = kWeaponFlamethrower;
  ReloadHeroWeapon();
  ASSERT_GT(GetLoadedRounds(kWeaponFlamethrower), 0);

  // Its rounds are of the fire type, which burns what it hits.
  const int bullet = WeaponDefTable[kWeaponFlamethrower].bullet;
  ASSERT_GE(bullet, 0);
  EXPECT_EQ(BulletDefTable[bullet].bulletType, kFireRoundType);

  // The flames reach the sentry: each round's hit burns it as the damage
  // of a fire round does (the aim onto it is the fight test's matter).
  const int row = FindPersoRowByName("sentry_01");
  ASSERT_GE(row, 0);
  Perso& sentry = PersoTable[row];
  const int lifeBefore = sentry.life;
  auto inLine = [&] { PlacePerso(row, Vec3{hero.position.x, 0.0f, hero.position.z - 120.0f}); };
  int rounds = 0;
  ASSERT_TRUE(StepUntil(
      2.0, [&] { return FiresOn(sentry) > 0; }, {},
      [&] {
        inLine();
        if (++rounds % 3 == 0 && UseLoadedRound(kWeaponFlamethrower))
          ApplyBurnDamage(sentry.burnState, &sentry, row, float(BulletDefTable[bullet].hit));
      }))
      << "the sentry never caught fire";
  ASSERT_TRUE(StepUntil(2.0, [&] { return FlamesOn(sentry) > 0; }, {}, inLine)) << "no flames on its body";
  EXPECT_LT(sentry.life, lifeBefore) << "the fire took no life";

  // A level change: a new glare list and its pass, the fire and its records
  // gone; Main starts its effects again.
  RequestedLevel = CurrentLevel;
  LevelChangeRequested = 1;
  Step();
  EXPECT_EQ(LevelChangeRequested, 0);
  GlareEntries(&current, &others);
  EXPECT_EQ(current, 1);
  EXPECT_EQ(others, 0);
  EXPECT_EQ(FiresOn(sentry), 0);
  EXPECT_EQ(FlamesOn(sentry), 0);
  for (FXEmitter* e = GenManagerList->emitterHead; e; e = e->next) {
    if (auto* m = dynamic_cast<MeshFXEmitter*>(e)) {
      EXPECT_EQ(m->GetObjectPointer(), nullptr) << m->GetName();
    }
  }
  ASSERT_TRUE(StepUntil(3.0, [] { return EmitterNamed("FAN_SMOKE") != nullptr; }));
  int smokeRecords = 0;
  for (FxRecord* r = FxReplayListInstance->records; r; r = r->next)
    smokeRecords += r->type == kRecordMeshFXOnObject ? 1 : 0;
  EXPECT_EQ(smokeRecords, 1);

  // The exit: no pass, emitter or record stays.
  GameShutdown(nullptr);
  started_ = false;
  EXPECT_TRUE(!ScenePassListInstance || ScenePassListInstance->count == 0);
  EXPECT_TRUE(!GenManagerList || GenManagerList->emitterCount == 0);
  EXPECT_TRUE(!FxReplayListInstance || FxReplayListInstance->records == nullptr);
}

}  // namespace
