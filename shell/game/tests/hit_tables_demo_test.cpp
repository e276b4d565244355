// The body and foot hit tables on the demo level, in one process on the
// fake platform with a seeded random stream: a round into the sentry
// splashes blood (sheets and drops) from the default body table, and none
// when Config.ini sets the parental lock to level 1, whose table has no
// blood; the hero's steps on the stone floor raise dust with one of the
// foot table's grit sounds, while standing still plays none.
#include "characters/perso.h"
#include "characters/perso_placement.h"
#include "characters/perso_record.h"
#include "characters/perso_types.h"
#include "fx/effect_material.h"
#include "fx/fx_list_registry.h"
#include "fx/fx_managers.h"
#include "fx/gen_manager_list.h"
#include "fx/gerbe_effects.h"
#include "fx/hit_tables.h"
#include "fx/particle_system.h"
#include "math/frame.h"
#include "math/quaternion.h"
#include "platform/fake/fake_platform.h"
#include "platform/fake/fake_sound.h"
#include "platform/random.h"
#include "resources/level/bullet_defs.h"
#include "shell/config/config_settings.h"
#include "shell/config_file.h"
#include "shell/frame_state.h"
#include "shell/key_tables.h"
#include "shell/game/frame_task.h"
#include "weapons/projectiles.h"

#include "shell/game/tests/demo_game_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>

namespace {

constexpr double kTableStep = 1.0 / 60.0;
constexpr int kShotSentry = 1;
constexpr float kPi = 3.14159265f;
// A round lodged in a body draws up to this much more time there.
constexpr float kLongestLifetimeDraw = 1.0f;

// The hero's foot-table draws, seeded at the step where his feet touch the
// floor (the frame task's step observer is a plain function): while set,
// every frame's collision step starts from this seed, whose first draw is
// 0, so a step that reaches the table plays every effect it gives a chance.
uint32_t FootDrawSeed = 0;

void SeedTheFootDraws(const char* step) {
  if (FootDrawSeed != 0 && std::strcmp(step, "GereColPerso") == 0) platform::SRand(FootDrawSeed);
}

uint32_t SeedDrawingZeroFirst() {
  for (uint32_t seed = 1;; ++seed) {
    platform::SRand(seed);
    if (platform::Rand() == 0) return seed;
  }
}

class DemoHitTables : public DemoGameTest {
 protected:
  // A new game whose Config.ini carries the parental-lock level (0: none).
  void Start(int lockLevel) {
    if (lockLevel > 0)
      beforeStartup_ = [lockLevel] {
        SetDefaultConfig();
        ConfigSettings.lockLevel = lockLevel;
        ASSERT_TRUE(WriteConfigFile(kConfigFileName));
      };
    StartDemoGame("KVX_GAME_DIR", "");
    if (HasFatalFailure()) return;
    platform::SRand(53);
    FootDrawSeed = 0;
    FrameStepObserver = SeedTheFootDraws;
  }
  void TearDown() override {
    FrameStepObserver = nullptr;
    FootDrawSeed = 0;
    DemoGameTest::TearDown();
  }
  void Step(std::initializer_list<int> held = {}) {
    std::memset(KeyStateTable, 0, sizeof KeyStateTable);
    for (int code : held) KeyStateTable[code & 0xFF] = 0x80;
    platform::fake::AdvanceTime(kTableStep);
    GameFrameTask(&FrameTask);
  }
  // The live spray sheets drawn with the named sheet's material.
  static int Sheets(const char* name) {
    auto* kind = static_cast<GerbeGenManager*>(GenManagerList->FindManager("GerbeGenManager"));
    auto* gen = kind ? static_cast<GerbeGenerator*>(kind->FindGenerator(name)) : nullptr;
    auto* list = dynamic_cast<GerbeFXList*>(FXListRegistryInstance->FindList(GerbeFXList::kName));
    if (!gen || !list) return 0;
    Material* material = GetEffectMaterial(kind->mapDir, gen->texture, gen->blend);
    int n = 0;
    for (GerbeSheet* s = list->live; s; s = s->next) n += s->material == material;
    return n;
  }
  static int Control(int32_t code) { return KeyCodeTable[code & 0xFFFF]; }
  static int Plays(const std::string& wave) {
    int n = 0;
    for (const std::string& call : platform::fake::SoundCallsStartingWith("Play "))
      n += call.find(wave) != std::string::npos;
    return n;
  }
  // The live particles coloured as blood drops are (dark to bright red).
  static int RedParticles() {
    ParticulesFXList* list = ParticulesFXList::Find();
    int n = 0;
    for (PartSys* system = list ? list->live : nullptr; system; system = system->next)
      for (ParticlePool* pool = system->pools; pool; pool = pool->next)
        for (Particle* p = pool->particles; p; p = p->next)
          n += p->colour.x > 0.2f && p->colour.y < 0.25f * p->colour.x && p->colour.z < 0.25f * p->colour.x;
    return n;
  }
  // Fires a colt round into the sentry's torso from 60 units in front of
  // it. The round lodges in the body and takes effect when its time there
  // is out (the bullet's lifetime and a draw of up to a second more); from
  // then the blood is watched for a second. Returns the most blood sheets
  // seen and, in `drops`, the most blood-red particles (not the dust that
  // the shots raise).
  int ShootTheSentry(int* drops) {
    LoadPerso(kShotSentry, "sentry_01", "Sentry");
    const Vec3 start = HeroPerso->position;
    PlacePerso(kShotSentry, Vec3{start.x, 0.0f, start.z - 150.0f});
    for (int i = 0; i < 5; ++i) Step();
    Perso& sentry = PersoTable[kShotSentry];
    Vec3 torso;
    GetWorldPosition(&torso, sentry.bodyNodes[kBodyNodeTorso]);
    Frame origin;
    FrameSetPosition(&origin, WorldFrame(), Vec3{torso.x, torso.y, torso.z + 60.0f});
    FrameSetOrientation(&origin, WorldFrame(), QuatFromAxisAngle(UnitY, kPi));  // flying along -z
    const int lifeBefore = sentry.life;
    const int bullet = FindBulletDefByName("COLT_BULLET");
    EXPECT_GE(FireProjectile(HeroRow, bullet, &origin, 0), 0);
    // Its flight of 60 units takes a frame.
    const int longestWait = int((BulletDefTable[bullet].lifetime + kLongestLifetimeDraw) / kTableStep) + 2;
    int blood = 0;
    *drops = 0;
    for (int i = 0; i < longestWait && sentry.life == lifeBefore; ++i) Step();
    EXPECT_LT(sentry.life, lifeBefore) << "the round did not hurt the sentry";
    EXPECT_GT(Plays("HIT_FLESH_1"), 0) << "the body table was not asked";
    for (int i = 0; i < int(1.0 / kTableStep); ++i) {
      blood = std::max(blood, Sheets("BLOOD"));
      *drops = std::max(*drops, RedParticles());
      Step();
    }
    return blood;
  }
};

TEST_F(DemoHitTables, ARoundIntoTheSentrySplashesBlood) {
  Start(0);
  if (HasFatalFailure()) return;
  int drops = 0;
  EXPECT_GT(ShootTheSentry(&drops), 0) << "no blood sheet";
  EXPECT_GT(drops, 0) << "no blood drops";
}

TEST_F(DemoHitTables, TheParentalLockAtLevelOneLeavesNoBlood) {
  Start(1);
  if (HasFatalFailure()) return;
  ASSERT_EQ(ParentalLevel, 1);
  EXPECT_EQ(PersoType->FindByName("SENTRY")->impactBody,
            FindLoadedImpactFile(static_cast<BulletHitBodyGenManager*>(GenManagerList->FindManager(BulletHitBodyGenManager::kName)),
                                 "ImpactBodyNoBlood.Gen"));
  int drops = 0;
  EXPECT_EQ(ShootTheSentry(&drops), 0) << "blood under the parental lock";
  EXPECT_EQ(drops, 0) << "blood drops under the parental lock";
}

TEST_F(DemoHitTables, TheHerosStepsRaiseDustWithTheFootTablesSounds) {
  Start(0);
  if (HasFatalFailure()) return;
  // Standing, both feet stay down: after the first touch nothing plays.
  for (int i = 0; i < 30; ++i) Step();
  const int settled = Plays("STEP_GRIT_");
  const int notesBefore = Plays("STEP_CONCRETE_");
  for (int i = 0; i < 60; ++i) Step();
  EXPECT_EQ(Plays("STEP_GRIT_"), settled) << "a step played while the hero stood still";

  // Walking, each foot lifts and comes down again: one of the foot table's
  // grit sounds per step, as often as the walk's own step notes, and dust
  // when the step's draw gives it (one step in two; the walk's first step
  // that reaches the table draws it, the others draw as they come).
  int dust = 0;
  const int forward = Control(ConfigSettings.forwardMove);
  FootDrawSeed = SeedDrawingZeroFirst();
  for (int i = 0; i < 120; ++i) {
    Step({forward});
    dust = std::max(dust, Sheets("DUST"));
    if (Plays("STEP_GRIT_") > settled) FootDrawSeed = 0;
  }
  const int steps = Plays("STEP_GRIT_") - settled;
  const int notes = Plays("STEP_CONCRETE_") - notesBefore;
  EXPECT_GE(steps, 3) << "the hero's steps played no foot-table sound";
  EXPECT_NEAR(steps, notes, 2) << "not one foot-table sound per step of the walk";
  EXPECT_GT(dust, 0) << "no dust from the hero's steps";
}

}  // namespace
