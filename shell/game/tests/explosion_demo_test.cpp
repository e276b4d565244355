// The demo level's action-point effects as its scripts start them, in one
// process on the fake platform with a seeded random stream: Main lights a
// fire with its smoke at the vent of the corridor's wall (opcode 214 on an
// action point of the wall), which rises and throws embers while the hero
// looks at it; once the sentry is dead Main sets off a blast in the first
// room's far corner that marks its floor and walls and shakes the screen;
// and every effect-start record goes once its effect has ended.
#include "characters/perso.h"
#include "characters/perso_placement.h"
#include "frontend/menus.h"
#include "fx/action_point_effects.h"
#include "fx/fx_list_registry.h"
#include "fx/fx_managers.h"
#include "fx/fx_replay_list.h"
#include "fx/gen_manager_list.h"
#include "fx/particle_system.h"
#include "fx/spark_effects.h"
#include "fx/stain_effects.h"
#include "media/game/movie_task.h"
#include "media/game/movie_task_state.h"
#include "platform/fake/fake_platform.h"
#include "platform/random.h"
#include "render/fx_polygon_store.h"
#include "resources/level/level_tables.h"
#include "resources/level/object_queries.h"
#include "script/script_vm.h"
#include "shell/frame_state.h"
#include "shell/game/frame_task.h"
#include "shell/key_tables.h"
#include "view/screen_shake.h"
#include "weapons/damage.h"

#include "shell/game/tests/demo_game_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

namespace {

constexpr double kBlastStep = 1.0 / 60.0;
// In the corridor, facing its south wall and the vent on it.
const Vec3 kBeforeTheVent{-1200.0f, 0.0f, -2270.0f};

class DemoActionPoints : public DemoGameTest {
 protected:
  void SetUp() override {
    // The full level: its Main starts the effects.
    StartDemoGame("KVX_SCRIPTED_GAME_DIR", "Datas/Level25.gtz", [] { MovieState.path.clear(); });
    if (HasFatalFailure()) return;
    DestroyMenus();
    platform::SRand(53);
    HeroPerso->flags |= kPersoFlagInvulnerable;
  }
  void Step() {
    std::memset(KeyStateTable, 0, sizeof KeyStateTable);
    platform::fake::AdvanceTime(kBlastStep);
    GameFrameTask(&FrameTask);
  }
  template <typename Until>
  bool StepUntil(double seconds, Until until) {
    for (int i = 0; i < int(seconds / kBlastStep); ++i) {
      Step();
      if (until()) return true;
    }
    return false;
  }
  // The records of action-point effects on objects that `script` started
  // (the level starts others: the lamp's glare, the corridor's alarm).
  static int Records(const char* script) {
    int n = 0;
    for (FxRecord* r = FxReplayListInstance ? FxReplayListInstance->records : nullptr; r; r = r->next)
      n += r->type == kRecordActionPointOnObject && r->arguments.size() > 1 && r->arguments[1].text == script;
    return n;
  }
  static int Kinds(int type) {
    int n = 0;
    for (FxRecord* r = FxReplayListInstance ? FxReplayListInstance->records : nullptr; r; r = r->next)
      n += r->type == type;
    return n;
  }
  // The stain polygons per object name, over every group of the list.
  static std::map<std::string, int> StainPolygons() {
    std::map<std::string, int> out;
    auto* list = FXListRegistryInstance
                     ? dynamic_cast<TachesFXList*>(FXListRegistryInstance->FindList(TachesFXList::kName))
                     : nullptr;
    for (StainGroup* g = list ? list->groups : nullptr; g; g = g->next)
      for (StainEntry* e = g->entries; e; e = e->next)
        if (e->store && e->store->owner) out[e->store->owner->name] += int(e->polygons.size());
    return out;
  }
  static int Sparks() {
    auto* list = FXListRegistryInstance
                     ? dynamic_cast<EtincelleFXList*>(FXListRegistryInstance->FindList(EtincelleFXList::kName))
                     : nullptr;
    return list ? list->liveCount : 0;
  }
};

TEST_F(DemoActionPoints, TheVentBurnsTheSentrysDeathSetsOffABlastAndTheRecordsGoWithTheirEffects) {
  ASSERT_TRUE(StepUntil(1.0, [] { return !MovieState.path.empty(); })) << "no level movie";
  MoviePlaybackTask.Stop();
  ASSERT_TRUE(StepUntil(1.0, [] { return FindPersoRowByName("sentry_01") >= 1; })) << "no sentry";

  // The vent's fire: an emitter on the wall's action point, in the
  // corridor's passes, carrying its fire and smoke sprays, recorded.
  auto* vent = static_cast<ActionPointFXEmitter*>(GenManagerList->FindEmitter("VENT_FIRE"));
  ASSERT_NE(vent, nullptr) << "Main lit no fire";
  MeshNode* point = FindObjectFrameByName(LevelRenderObject, "R2_MUR_01_VENT");
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(vent->node, &point->frame);
  EXPECT_STREQ(vent->passCode, "R2");
  EXPECT_EQ(vent->sprayParts.size(), 2u);  // fire and smoke
  EXPECT_EQ(Records("VENT_FIRE"), 1);
  // The fan's endless smoke in the last room would keep particles live to
  // the end; this run watches the vent's.
  FXEmitter* fan = GenManagerList->FindEmitter("FAN_SMOKE");
  ASSERT_NE(fan, nullptr);
  fan->SetLife(0.0f);
  // Seen from the corridor it burns: particles rise and embers fly.
  PlacePerso(HeroRow, kBeforeTheVent);
  int mostParticles = 0, mostSparks = 0;
  for (int i = 0; i < 90; ++i) {
    Step();
    mostParticles = std::max(mostParticles, ParticlesInUse());
    mostSparks = std::max(mostSparks, Sparks());
  }
  EXPECT_GT(mostParticles, 10) << "no fire or smoke";
  EXPECT_GT(mostSparks, 0) << "no embers";

  // The sentry dies: Main's blast in the corner of the first room shakes
  // the screen; its one-shot emitter is stopped at once.
  const int sentry = FindPersoRowByName("sentry_01");
  DamageCharacter(sentry, 1000);
  bool shook = false;
  ASSERT_TRUE(StepUntil(1.0, [&] { return shook = ScreenShake.phase != kShakeOff; })) << "the screen did not shake";
  // Its scorch marks lie on the corner's floor and walls, in the first
  // room only (the blast's pass code).
  const auto marks = StainPolygons();
  EXPECT_GT(marks.count("R1_SOL_PART"), 0u) << "no mark on the floor";
  EXPECT_GT(marks.count("R1_MUR_01") + marks.count("R1_MUR_03"), 0u) << "no mark on the corner's walls";
  for (const auto& [object, polygons] : marks) EXPECT_EQ(object.substr(0, 2), "R1") << object;
  StepUntil(0.1, [] { return false; });
  EXPECT_EQ(GenManagerList->FindEmitter("SENTRY_BLAST"), nullptr);
  EXPECT_EQ(Records("SENTRY_BLAST"), 0);
  EXPECT_EQ(Records("VENT_FIRE"), 1);

  // The vent is put out: its record goes at once, its sprays fade with it
  // (and the sentry's body has crumbled to dust and settled meanwhile).
  vent->SetLife(0.0f);
  EXPECT_EQ(Records("VENT_FIRE"), 0);
  EXPECT_TRUE(StepUntil(3.0, [] { return GenManagerList->FindEmitter("VENT_FIRE") == nullptr; }))
      << "the vent's emitter never ended";
  EXPECT_TRUE(StepUntil(12.0, [] { return ParticlesInUse() == 0; })) << ParticlesInUse() << " particles still live";
  // Left: the records of what still runs, the lamp's glare and halo, the
  // arc while it strikes, and what the hero's visit to the corridor
  // started, the alarm and the beacon.
  EXPECT_EQ(Kinds(kRecordHaloLight), 1);
  EXPECT_EQ(FxReplayListInstance->count, 4 + Kinds(kRecordEclair));
  EXPECT_EQ(Records("LAMP_GLARE"), 1);
  EXPECT_EQ(Records("ALARM"), 1);
}

}  // namespace
