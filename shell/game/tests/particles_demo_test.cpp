// Particles on the demo level, in one process on the fake platform with a
// seeded random stream: the killed sentry crumbles to dust (its dust
// system's particles rise, then go, and the system is retired), a level
// change while it dissolves leaves no particle record in use, and the
// demo's wall sprays raise dust and smoke that settle and go.
#include "characters/draw_styles.h"
#include "characters/perso.h"
#include "characters/perso_placement.h"
#include "characters/perso_record.h"
#include "fx/fx_list_registry.h"
#include "fx/fx_managers.h"
#include "fx/gen_manager_list.h"
#include "fx/mesh_to_dust.h"
#include "fx/particle_sprays.h"
#include "fx/particle_system.h"
#include "platform/fake/fake_platform.h"
#include "platform/random.h"
#include "shell/frame_state.h"
#include "shell/game/frame_task.h"
#include "shell/key_tables.h"
#include "weapons/damage.h"

#include "shell/game/tests/demo_game_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

constexpr double kStep = 1.0 / 60.0;
constexpr int kSentry = 1;

class DemoParticles : public DemoGameTest {
 protected:
  void SetUp() override {
    StartDemoGame("KVX_GAME_DIR", "");
    if (HasFatalFailure()) return;
    platform::SRand(52);
  }
  void Step() {
    std::memset(KeyStateTable, 0, sizeof KeyStateTable);
    platform::fake::AdvanceTime(kStep);
    GameFrameTask(&FrameTask);
  }
  bool StepUntil(double seconds, const std::function<bool()>& until) {
    for (int i = 0; i < int(seconds / kStep); ++i) {
      Step();
      if (until()) return true;
    }
    return false;
  }
  // The sentry ahead of the hero, in view.
  void SentryAhead() {
    LoadPerso(kSentry, "sentry_01", "Sentry");
    const Vec3 start = HeroPerso->position;
    PlacePerso(kSentry, Vec3{start.x, 0.0f, start.z - 150.0f});
    for (int i = 0; i < 10; ++i) Step();
  }
  // The particles of the live (and retired) systems of a class.
  static int Particles(const char* className, bool* exists = nullptr) {
    int n = 0;
    if (exists) *exists = false;
    ParticulesFXList* list = ParticulesFXList::Find();
    if (!list) return 0;
    for (PartSys* s : {list->live, list->retired})
      for (; s; s = s->next)
        if (std::strcmp(s->GetClassName(), className) == 0) {
          n += s->CountParticles();
          if (exists) *exists = true;
        }
    return n;
  }
  static bool DustRetired() {
    ParticulesFXList* list = ParticulesFXList::Find();
    for (PartSys* s = list ? list->retired : nullptr; s; s = s->next)
      if (std::strcmp(s->GetClassName(), MeshToPoussiere::kClassName) == 0) return true;
    return false;
  }
};

TEST_F(DemoParticles, TheKilledSentryCrumblesToDust) {
  SentryAhead();
  ASSERT_NE(PersoTable[kSentry].drawStyle, nullptr);
  EXPECT_EQ(PersoTable[kSentry].drawStyle->kind, DrawStyleKind::kParticleDissolve);  // Drawing : DUST
  EXPECT_EQ(ParticlesInUse(), 0);
  KillCharacter(kSentry);
  int most = 0;
  bool exists = false;
  ASSERT_TRUE(StepUntil(3.0, [&] {
    most = std::max(most, Particles(MeshToPoussiere::kClassName, &exists));
    return exists;
  })) << "no dust system was made";
  EXPECT_TRUE(StepUntil(4.0, [&] {
    most = std::max(most, Particles(MeshToPoussiere::kClassName));
    return DustRetired();
  })) << "the dust never settled";
  EXPECT_GT(most, 20) << "the body hardly crumbled";
  EXPECT_LE(most, 300 + 21 + 21);  // the budget, and one call's worth over it
  EXPECT_EQ(Particles(MeshToPoussiere::kClassName), 0);
  EXPECT_EQ(ParticlesInUse(), 0);
  FreeAllGenManagers();  // the level ends
  EXPECT_EQ(ParticlesInUse(), 0);
}

TEST_F(DemoParticles, ALevelChangeWhileTheBodyDissolvesLeavesNoParticle) {
  SentryAhead();
  KillCharacter(kSentry);
  ASSERT_TRUE(StepUntil(3.0, [&] { return Particles(MeshToPoussiere::kClassName) > 0; }));
  CreateFXLists(0);  // what a level change does first
  EXPECT_EQ(ParticlesInUse(), 0);
  EXPECT_EQ(Particles(MeshToPoussiere::kClassName), 0);
  for (int i = 0; i < 120; ++i) Step();  // the rest of the dissolve, without its dust
  EXPECT_EQ(ParticlesInUse(), 0);
  if (RazoveDraw* style = PersoTable[kSentry].drawStyle) style->PrintStyleState();
}

TEST_F(DemoParticles, WallSpraysRaiseDustAndSmokeThatSettle) {
  auto* sprays = static_cast<ParticuleSprayGenManager*>(GenManagerList->FindManager(ParticuleSprayGenManager::kName));
  ASSERT_NE(sprays, nullptr);
  for (const char* name : {"WALLDUST", "WALLSMOKE", "METALSPARKLE", "RAIN", "WATERJET", "BLOODSPRAY", "BLOODRAIN",
                           "FIRE"}) {
    auto* spray = static_cast<ParticuleSprayGenerator*>(sprays->FindGenerator(name));
    ASSERT_NE(spray, nullptr) << name;
    EXPECT_FALSE(spray->particleDefs.empty()) << name;
  }
  const Vec3 start = HeroPerso->position;
  FXSpawnInfo hit;
  hit.position = Vec3{start.x, -40.0f, start.z - 150.0f};
  hit.normal = Vec3{0.0f, 0.0f, 1.0f};
  hit.shotDirection = Vec3{0.0f, 0.0f, -1.0f};
  hit.bounceDirection = Vec3{0.0f, -0.5f, 1.0f};
  sprays->FindGenerator("WALLDUST")->Generate(&hit);
  sprays->FindGenerator("WALLSMOKE")->Generate(&hit);
  int dust = 0, smoke = 0;
  for (int i = 0; i < 6; ++i) {
    Step();
    dust = std::max(dust, Particles("SmokePartSys"));
  }
  smoke = Particles("SmokePartSys");
  EXPECT_GT(dust, 5);
  EXPECT_GT(smoke, 0);
  EXPECT_TRUE(StepUntil(5.0, [] { return ParticlesInUse() == 0; })) << ParticlesInUse() << " still in use";
  ParticulesFXList* list = ParticulesFXList::Find();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->liveCount, 0);
  EXPECT_EQ(list->retiredCount, 2);  // kept for the next sprays
}

}  // namespace
