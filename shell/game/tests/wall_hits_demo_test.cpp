// Wall hits over a game of the demo: the hero, given rounds for his colt,
// shoots a concrete wall of the first room and a wooden crate; each shot
// answers with the flash, the decal, the sparks and the hit sound of its
// entry of the demo's wall table (ImpactWall.GEN), the wall and the crate
// also with their dust (and the wall with smoke). The any/any entry shows
// on a surface no other entry names, and the shot that destroys the
// destructible crate starts nothing.
#include "characters/hero_aim_recenter.h"
#include "characters/hero_state.h"
#include "characters/perso.h"
#include "characters/perso_placement.h"
#include "fx/flash_effects.h"
#include "fx/fx_managers.h"
#include "fx/impact_effects.h"
#include "fx/particle_sprays.h"
#include "fx/particle_system.h"
#include "fx/spark_effects.h"
#include "fx/wall_hit_table.h"
#include "math/frame.h"
#include "view/projection/view_projection.h"
#include "view/view_services.h"
#include "platform/fake/fake_platform.h"
#include "platform/fake/fake_sound.h"
#include "resources/level/object_queries.h"
#include "shell/config_file.h"
#include "shell/frame_state.h"
#include "shell/game/frame_task.h"
#include "shell/key_tables.h"
#include "weapons/destructible_objects.h"
#include "weapons/hero_weapons.h"
#include "weapons/inventory.h"

#include "shell/game/tests/demo_game_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr double kHitsStep = 1.0 / 60.0;
constexpr int kHitsColt = 0;
constexpr int kHitsColtAmmo = 1;
constexpr int kHitsBall = 0;     // BulletDefs.GEN
constexpr int kHitsWindow = 5;   // WallDefs.GEN
constexpr int kHitsGlass = 3;    // MaterialDefs.GEN
constexpr int kHitsConcrete = 0;
constexpr int kHitsStone = 0;
constexpr int kHitsCrate = 12;
constexpr int kHitsWood = 4;

// What one shot left in the effect lists and the sound log.
struct HitSeen {
  int flashes = 0;
  int decals = 0;
  int sparks = 0;
  std::vector<std::string> sounds;  // the hit sounds played
  int dustSprays = 0, smokeSprays = 0;  // the wall sprays started
  int particles = 0;                  // the most particles of the sprays' systems at once
};

class WallHitsDemo : public DemoGameTest {
 protected:
  void SetUp() override { StartDemoGame("KVX_GAME_DIR", ""); }

  static int BoundKey(int32_t code) { return KeyCodeTable[code & 0xFFFF]; }
  static void Step(std::initializer_list<int> held = {}) {
    std::memset(KeyStateTable, 0, sizeof KeyStateTable);
    for (int code : held) KeyStateTable[code & 0xFF] = 0x80;
    platform::fake::AdvanceTime(kHitsStep);
    GameFrameTask(&FrameTask);
  }
  static void Steps(double seconds) {
    for (int i = 0; i < int(seconds / kHitsStep); ++i) Step();
  }
  template <class List>
  static List* Find(const char* name) {
    return static_cast<List*>(FXListRegistryInstance->FindList(name));
  }
  static int Decals() {
    int n = 0;
    for (ImpactGroup* g = Find<ImpactsFXList>(ImpactsFXList::kName)->groups; g; g = g->next) n += g->count;
    return n;
  }
  static int Flashes() { return Find<FlashFXList>(FlashFXList::kName)->count; }
  static int Sparks() { return Find<EtincelleFXList>(EtincelleFXList::kName)->liveCount; }
  // The live spray emitters started from the definition `name`.
  static int Sprays(const char* name) {
    int n = 0;
    for (FXEmitter* e = GenManagerList->emitterHead; e; e = e->next)
      if (auto* spray = dynamic_cast<ParticuleSprayEmitter*>(e))
        n += spray->generator && spray->generator->name == name;
    return n;
  }
  static int SprayParticles() {
    int n = 0;
    if (ParticulesFXList* list = ParticulesFXList::Find())
      for (PartSys* s = list->live; s; s = s->next) n += s->CountParticles();
    return n;
  }
  static std::vector<std::string> HitSounds() {
    std::vector<std::string> hits;
    for (const std::string& call : platform::fake::SoundCalls())
      if (call.rfind("Play", 0) == 0 && call.find("IMPACTS/") != std::string::npos) hits.push_back(call);
    return hits;
  }

  // The hero with the colt drawn and loaded.
  static void ArmHero() {
    Perso& hero = *HeroPerso;
    Steps(0.2);
    Step({KeyCodeTable[2 + kHitsColt]});
    for (int i = 0; i < 60 && hero.currentWeapon != kHitsColt; ++i) Step();
    ASSERT_EQ(hero.currentWeapon, kHitsColt);
    Steps(1.0);
    AddToInventory(kHitsColtAmmo, 24);
    Step({BoundKey(ConfigSettings.reload)});
    Steps(1.0);
    ASSERT_GT(GetLoadedRounds(kHitsColt), 0);
  }
  // The hero 'away' in front of `target` along z (toward +z when `north`),
  // his colt in line with it and the aim pitched at it.
  static void AimAt(const Vec3& target, float away, bool north) {
    Perso& hero = *HeroPerso;
    const float angle = north ? std::numbers::pi_v<float> : 0.0f;  // his model looks along its -z
    const float z = north ? target.z - away : target.z + away;
    auto stand = [&](float x) {
      PlacePerso(HeroRow, Vec3{x, 0.0f, z});
      FrameSetOrientation(&hero.model.frame, WorldFrame(), QuatFromAxisAngle(Vec3{0, 1, 0}, angle));
    };
    stand(target.x);
    Steps(0.1);
    const Vec3 gun = HeroState.aimRecord.eyePoint;
    stand(hero.position.x + (target.x - gun.x));
    HeroAimPitch = hero.headPitch = std::atan2(target.y - gun.y, std::fabs(gun.z - target.z));
    Steps(0.1);
  }
  // The flashes the entry for (bullet, wall, material) starts between the
  // camera and the hero: the shots' own flashes are mostly hidden, since
  // the hero stands between the camera and what he hits, and characters
  // stop the flash's sight line.
  static int FlashesOfEntry(int bullet, int wall, int material) {
    Vec3 camera;
    GetWorldPosition(&camera, &CurrentViewProjection->viewFrame);
    const Vec3 chest{HeroPerso->position.x, -100.0f, HeroPerso->position.z};
    const Vec3 point{camera.x + 0.4f * (chest.x - camera.x), camera.y + 0.4f * (chest.y - camera.y),
                     camera.z + 0.4f * (chest.z - camera.z)};
    auto* table = static_cast<BulletHitWallGenManager*>(GenManagerList->FindManager(BulletHitWallGenManager::kName));
    const int before = Flashes();
    FXSpawnInfo spawn;
    spawn.position = point;
    table->GenerateHit(bullet, wall, material, &spawn);
    return Flashes() - before;
  }
  // Fires once and watches the effects until a round lodged takes effect
  // (some seconds) and a second more.
  static HitSeen Fire() {
    Steps(1.0);  // the effects before are over
    platform::fake::ClearSoundCalls();
    const int decalsBefore = Decals();
    const int flashesBefore = Flashes();
    HitSeen seen;
    Step({BoundKey(ConfigSettings.fire)});
    int quiet = int(4.0 / kHitsStep);
    for (int i = 0; i < quiet; ++i) {
      seen.flashes = std::max(seen.flashes, Flashes() - flashesBefore);
      seen.sparks = std::max(seen.sparks, Sparks());
      seen.decals = std::max(seen.decals, Decals() - decalsBefore);
      seen.dustSprays = std::max(seen.dustSprays, Sprays("WALLDUST"));
      seen.smokeSprays = std::max(seen.smokeSprays, Sprays("WALLSMOKE"));
      seen.particles = std::max(seen.particles, SprayParticles());
      if (seen.decals + seen.sparks > 0 && quiet > i + int(1.0 / kHitsStep)) quiet = i + int(1.0 / kHitsStep);
      Step();
    }
    seen.sounds = HitSounds();
    return seen;
  }
};

TEST_F(WallHitsDemo, AWallAndACrateAnswerWithTheirEntriesTheDestroyingShotWithNothing) {
  ASSERT_NO_FATAL_FAILURE(ArmHero());

  // The destructible crate with one point left: the shot that takes it
  // starts no effect.
  const int destructible = FindDestructibleObject("R1_PMI_050");
  ASSERT_GE(destructible, 0);
  MeshNode* small = FindObjectByName("R1_PMI_050");
  Vec3 at;
  GetWorldPosition(&at, &small->frame);
  AimAt(at, 120.0f, true);
  ASSERT_EQ(HeroState.aimRecord.hitName, std::string("R1_PMI_050"));
  DestructibleObjectTable[size_t(destructible)].hitPoints = 1;
  HitSeen last = Fire();
  for (int i = 0; i < int(3.0 / kHitsStep) && DestructibleObjectTable[size_t(destructible)].hitPoints > 0; ++i) Step();
  EXPECT_EQ(DestructibleObjectTable[size_t(destructible)].hitPoints, 0);
  EXPECT_EQ(last.flashes, 0);
  EXPECT_EQ(last.decals, 0);
  EXPECT_EQ(last.sparks, 0);
  EXPECT_EQ(last.dustSprays + last.smokeSprays, 0);
  EXPECT_TRUE(last.sounds.empty());


  // The north wall of the first room (CONCRETE, stone): the wall entry for
  // BALL: a flash, a bullet hole, sparks and one of the two ricochets.
  AimAt(Vec3{-1450.0f, -60.0f, -2105.0f}, 150.0f, true);
  ASSERT_EQ(HeroState.aimRecord.hitName, std::string("R1_MUR_02"));
  HitSeen wall = Fire();
  EXPECT_EQ(FlashesOfEntry(kHitsBall, kHitsConcrete, kHitsStone), 1);
  EXPECT_EQ(wall.decals, 1);
  EXPECT_GE(wall.sparks, 3);
  EXPECT_EQ(wall.dustSprays, 1);  // dust and smoke rise from the wall
  EXPECT_EQ(wall.smokeSprays, 1);
  EXPECT_GT(wall.particles, 5);
  ASSERT_EQ(wall.sounds.size(), 1u);  // exactly one exclusive sound
  EXPECT_NE(wall.sounds[0].find("IMPACTS/RICOCHET_"), std::string::npos) << wall.sounds[0];

  // A wooden crate (wall CRATE, material WOOD): no wall entry, so the
  // material entry: flash, hole, wood chips and the wood knock.
  MeshNode* crate = FindObjectByName("R1_CAI_01");
  ASSERT_NE(crate, nullptr);
  GetWorldPosition(&at, &crate->frame);
  AimAt(at, 120.0f, true);
  ASSERT_EQ(HeroState.aimRecord.hitName, std::string("R1_CAI_01"));
  HitSeen wood = Fire();
  EXPECT_EQ(FlashesOfEntry(kHitsBall, kHitsCrate, kHitsWood), 1);
  EXPECT_EQ(wood.decals, 1);
  EXPECT_GE(wood.sparks, 2);
  EXPECT_EQ(wood.dustSprays, 1);
  EXPECT_EQ(wood.smokeSprays, 0);
  ASSERT_EQ(wood.sounds.size(), 1u);
  EXPECT_NE(wood.sounds[0].find("IMPACTS/HIT_WOOD_1"), std::string::npos) << wood.sounds[0];

  // A window's glass: no wall or material entry names it, so any/any.
  auto* table = static_cast<BulletHitWallGenManager*>(GenManagerList->FindManager(BulletHitWallGenManager::kName));
  ASSERT_NE(table, nullptr);
  platform::fake::ClearSoundCalls();
  FXSpawnInfo spawn;
  spawn.position = at;
  table->GenerateHit(kHitsBall, kHitsWindow, kHitsGlass, &spawn);
  EXPECT_GT(Sparks(), 0);
  ASSERT_EQ(HitSounds().size(), 1u);
  EXPECT_NE(HitSounds()[0].find("IMPACTS/HIT_ANY_1"), std::string::npos);

}

}  // namespace
