// The demo level's sentry under its own AI, in one process on the fake
// platform with a seeded random stream: the game starts in a copy of the
// demo game directory, a new game loads level 25, the sentry walks its
// patrol in the first room while the hero stands two rooms away, notices
// him when he steps into the room, turns to him and fights, runs for the
// room's hideouts when its life is lowered, and flees to another when its
// morale breaks after it has left the first. A friend of the sentry of
// another class stands by and never takes the hero for an enemy. Every
// 0.25 s a line of both characters' places, modes and targets is compared
// with the committed log (tests/logs/ai_sentry.log).
#include "characters/ai_modes.h"
#include "characters/cachettes.h"
#include "characters/perso.h"
#include "characters/perso_placement.h"
#include "characters/perso_record.h"
#include "characters/traject_players.h"
#include "media/game/movie_task.h"
#include "platform/fake/fake_platform.h"
#include "platform/random.h"
#include "resources/level/trajectories.h"
#include "shell/clock.h"
#include "shell/frame_state.h"
#include "shell/game/frame_task.h"
#include "shell/game/game_flow.h"
#include "shell/game/game_startup.h"
#include "shell/key_tables.h"
#include "shell/scheduler.h"
#include "tools/testing/golden_files.h"

#include "shell/game/tests/demo_game_fixture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr double kStepSeconds = 1.0 / 60.0;
constexpr int kLogEvery = 15;  // frames: 0.25 s
constexpr double kLogTolerance = 1e-3;
constexpr int kSentry = 1;
constexpr int kFriend = 2;
// The run's seed: the committed log is of this run. The decision the run's
// checks depend on (the sentry leaving its hideout) is seeded where it is
// made, whatever the draws before it.
constexpr uint32_t kSeed = 26;
// A hidden character seen by the hero draws a whole number below 100: below
// this it leaves its hideout, otherwise it runs for another while it has
// hides left.
constexpr int kLeavesItsHideoutBelow = 33;

// The sentry's decision in its hideout, seeded at the step that makes it
// (the frame task's step observer is a plain function): while the run
// wants it out, every frame the AI steps it hidden starts from a seed whose
// first draw has it leave when the hero sees it.
struct SentryHideoutDraw {
  bool wantedOut = false;
  uint32_t seed = 0;
};
SentryHideoutDraw SentryOuting;

void SeedTheSentrysOuting(const char* step) {
  if (SentryOuting.wantedOut && std::strcmp(step, "ManageMode") == 0 && PersoTable[kSentry].aiMode == kAiHidden)
    platform::SRand(SentryOuting.seed);
}

// The first seed whose first draw has a hidden character seen by the hero
// leave its hideout.
uint32_t SeedLeavingTheHideout() {
  for (uint32_t seed = 1;; ++seed) {
    platform::SRand(seed);
    if (int(float(platform::Rand()) / float(platform::kRandMax) * 100.0f) < kLeavesItsHideoutBelow) return seed;
  }
}

class DemoSentry : public DemoGameTest {
 protected:
  void SetUp() override {
    StartDemoGame("KVX_GAME_DIR", "Datas/Gens.gtz");
    if (HasFatalFailure()) return;
    platform::SRand(kSeed);
    SentryOuting = SentryHideoutDraw();
    FrameStepObserver = SeedTheSentrysOuting;
  }
  void TearDown() override {
    FrameStepObserver = nullptr;
    DemoGameTest::TearDown();
  }

  // The level's patrol: its one closed path trajectory.
  static int PatrolRow() {
    for (int row = LevelTrajectOffset; row < TrajectTotalCount; ++row)
      if (TrajectTable[row].kind == kTrajectClosedPath) return row;
    return -1;
  }

  void Step() {
    std::memset(KeyStateTable, 0, sizeof KeyStateTable);
    platform::fake::AdvanceTime(kStepSeconds);
    GameFrameTask(&FrameTask);
    ++frame_;
    if (frame_ % kLogEvery) return;
    char line[200];
    const Perso& s = PersoTable[kSentry];
    const Perso& f = PersoTable[kFriend];
    std::snprintf(line, sizeof line, "%.2f %.2f %.2f %d %d %.2f %.2f %d %d", frame_ * kStepSeconds, s.position.x,
                  s.position.z, s.aiMode, s.targetRow, f.position.x, f.position.z, f.aiMode, f.targetRow);
    log_.push_back(line);
    modes_.push_back(s.aiMode);
  }
  // Steps until `until` holds or `seconds` have passed; whether it held.
  template <typename Until>
  bool StepUntil(double seconds, Until until) {
    for (int i = 0; i < int(seconds / kStepSeconds); ++i) {
      Step();
      if (until()) return true;
    }
    return false;
  }

  int frame_ = 0;
  std::vector<std::string> log_;
  std::vector<int> modes_;
};

TEST_F(DemoSentry, PatrolsNoticesChasesTakesCoverAndFlees) {
  Perso& hero = *HeroPerso;
  hero.flags |= kPersoFlagInvulnerable;
  PlacePerso(HeroRow, Vec3{-850.0f, 0.0f, -2300.0f});  // the last room, out of sight
  ASSERT_GT(HideoutCachetteCount, 0);
  ASSERT_GT(AttackCachetteCount, 0);
  const int patrol = PatrolRow();
  ASSERT_NE(patrol, -1);

  LoadPerso(kSentry, "sentry_01", "Sentry");
  LoadPerso(kFriend, "sentry_02", "Sentry");
  Perso& sentry = PersoTable[kSentry];
  Perso& other = PersoTable[kFriend];
  other.classId = kPersoClassVamp;  // a friend of the sentry, neither friend nor enemy of the hero
  PlacePerso(kFriend, Vec3{-1450.0f, 0.0f, -2450.0f});
  PlacePerso(kSentry, Vec3{-1620.0f, 0.0f, -2320.0f});
  SetPersoTraject(kSentry, patrol);
  EXPECT_EQ(sentry.aiMode, kAiPatrol);

  // The patrol: three seconds along the route.
  const Vec3 start = sentry.position;
  for (int i = 0; i < 180; ++i) Step();
  EXPECT_EQ(sentry.targetRow, -1);
  EXPECT_GT(std::hypot(sentry.position.x - start.x, sentry.position.z - start.z), 50.0f) << "the sentry did not walk";

  // The hero steps into the room: noticed, turned to and fought.
  PlacePerso(HeroRow, Vec3{-1340.0f, 0.0f, -2300.0f});
  EXPECT_TRUE(StepUntil(1.5, [&] { return sentry.targetRow == HeroRow; })) << "the hero was not noticed";
  EXPECT_TRUE(sentry.aiMode == kAiFight || sentry.aiMode == kAiFirePosition || sentry.aiMode == kAiPathChase)
      << sentry.aiMode;
  for (int i = 0; i < 180; ++i) Step();
  EXPECT_EQ(other.targetRow, -1);

  // Its life lowered: it flees to a hideout of the room and hides there.
  sentry.life = 20;
  EXPECT_TRUE(StepUntil(0.5, [&] { return sentry.aiMode == kAiFlee || sentry.aiMode == kAiGotoHideout; }));
  EXPECT_TRUE(StepUntil(10.0, [&] { return sentry.aiMode == kAiHidden; })) << "never hid: mode " << sentry.aiMode;
  EXPECT_NE(sentry.aiPoint, nullptr);
  const Cachette* firstPlace = sentry.aiPoint;

  // Out of its hideout again (seen by the hero, it may not stay: its draw
  // has it leave), with its life restored, its hides renewed and its morale
  // broken: it flees again, to another place than the one it left.
  SentryOuting.seed = SeedLeavingTheHideout();
  SentryOuting.wantedOut = true;
  EXPECT_TRUE(StepUntil(10.0, [&] { return sentry.aiMode != kAiHidden && sentry.aiMode != kAiGotoHideout; }))
      << "never left its hideout";
  SentryOuting.wantedOut = false;
  EXPECT_EQ(sentry.aiPoint, firstPlace) << "it ran for another hideout instead of leaving";
  sentry.life = 60;
  sentry.hidesUsed = 0;
  sentry.morale = 5;
  EXPECT_TRUE(StepUntil(1.0, [&] { return sentry.aiMode == kAiFlee || sentry.aiMode == kAiGotoHideout; }))
      << "did not flee: mode " << sentry.aiMode;
  EXPECT_NE(sentry.aiPoint, firstPlace);
  EXPECT_TRUE(StepUntil(10.0, [&] { return sentry.aiMode == kAiHidden; })) << "never hid again: mode " << sentry.aiMode;
  for (int i = 0; i < 60; ++i) Step();
  EXPECT_EQ(other.targetRow, -1);

  EXPECT_EQ(CheckGoldenNumbers("shell/game/tests/logs/ai_sentry.log", log_, kLogTolerance), "");
}

}  // namespace
