// The speech timer of the characters, the action-state tests and the frame
// placed at the hero's weapon.
#include "characters/action_table.h"
#include "characters/hero_weapon_frame.h"
#include "characters/perso.h"
#include "characters/perso_frame_steps.h"
#include "characters/perso_record.h"
#include "characters/perso_states.h"
#include "characters/speaking.h"
#include "math/quaternion.h"
#include "resources/level/weapon_defs.h"
#include "shell/frame_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Exercises the per-frame speech countdown, the tests that classify a character's action, and the
// placing of a frame at the hero's weapon. All of them work on global tables, so each test writes
// a row's fields directly, calls the function and reads the row or the global flag back. The
// fixture resets the rows, fixes the frame time at 1/12 s and makes row 0 both the hero and the
// controlled character, which the shooting and weapon checks depend on.
class SpeakingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAllPersoRows();
    savedLapTime = LapTime;
    LapTime = 1.0 / 12.0;
    HeroPerso = ControlledPerso = &PersoTable[0];
  }
  void TearDown() override {
    LapTime = savedLapTime;
    ResetAllPersoRows();
    HeroPerso = ControlledPerso = nullptr;
    // The weapon table is global, so nodes added by the weapon frame test would otherwise still be
    // there for the next test.
    WeaponDefTable[2].model.nodes.clear();
    HeroState.Init();
  }
  double savedLapTime = 0.0;
};

TEST_F(SpeakingTest, ASpeechRunsOutInTheFrameItsTimeEnds) {
  Perso& p = PersoTable[3];
  p.life = 100;
  p.speechActive = 1;
  p.speechId = 1800012;
  p.speechTime = 0.45f;
  // Five steps take 5/12 s, about 0.417, from 0.45 and leave some 0.033 s, so the speech is still
  // active; the sixth step uses that up.
  for (int frame = 1; frame <= 5; ++frame) {
    CheckSpeakingPerso();
    EXPECT_EQ(p.speechActive, 1) << frame;
    EXPECT_NE(p.flags & kPersoFlagSpeaking, 0u) << frame;
    EXPECT_EQ(AnyPersoSpeaking, 1);
  }
  CheckSpeakingPerso();  // the sixth frame of 1/12 s
  EXPECT_EQ(p.speechActive, 0);
  EXPECT_EQ(p.speechId, 0);
  EXPECT_EQ(p.flags & kPersoFlagSpeaking, 0u);
  EXPECT_EQ(AnyPersoSpeaking, 1);  // it spoke during this step
  CheckSpeakingPerso();
  EXPECT_EQ(AnyPersoSpeaking, 0);
}

TEST_F(SpeakingTest, NoLimitDeadBodiesAndAbsentCharacters) {
  const struct {
    const char* name;
    int life;
    uint32_t flags;
    float time;
    int activeAfter;
    float timeAfter;
  } cases[] = {
      {"no time limit", 100, 0, -1.0f, 1, -1.0f},
      {"a dead body counts down", 1, 0, 1.0f, 1, 1.0f - 1.0f / 12.0f},
      {"a free row is not looked at", 0, 0, 0.01f, 1, 0.01f},
      {"out of play", 100, kPersoFlagRemoved, 0.01f, 1, 0.01f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetAllPersoRows();
    Perso& p = PersoTable[8];
    p.life = c.life;
    // Added to the flags the reset left, so a case with 0 keeps the row's defaults.
    p.flags |= c.flags;
    p.speechActive = 1;
    p.speechTime = c.time;
    // Only the unlimited speech is stepped three times, to show that -1 never counts down. The
    // others stop after one step, so the dead body's 1.0 becomes 1 - 1/12, while the skipped rows
    // keep a 0.01 that one step would have used up.
    for (int i = 0; i < 3; ++i) {
      CheckSpeakingPerso();
      if (c.time >= 0.0f) break;
    }
    EXPECT_EQ(p.speechActive, c.activeAfter);
    EXPECT_NEAR(p.speechTime, c.timeAfter, 1e-6f);
  }
}

TEST_F(SpeakingTest, ActionStateSets) {
  Perso& p = PersoTable[2];
  // The shooting test returns the action code itself, or 0 for no match; the other two return 1 or
  // 0.
  const struct {
    int action;
    int shooting, standing, walking;
  } cases[] = {{A_STAT, 0, 1, 0},    {A_STAT_2, 0, 1, 0}, {A_WALK, 0, 0, 1}, {A_WALK_1, 0, 0, 1},
               {A_SHOOT, 6, 0, 0},   {45, 45, 0, 0},      {77, 77, 0, 0},    {47, 0, 0, 0},
               {A_RUN, 0, 0, 0}};
  for (const auto& c : cases) {
    p.stateCode = c.action;
    EXPECT_EQ(TestPersoStateSet1(&p), c.shooting) << c.action;
    EXPECT_EQ(TestPersoStateSet2(&p), c.standing) << c.action;
    EXPECT_EQ(TestPersoStateSet3(&p), c.walking) << c.action;
  }
  // The controlled character's shooting is its upper-body action.
  Perso& hero = PersoTable[0];
  hero.stateCode = A_SHOOT;
  // The state code stays A_SHOOT in both checks, so the 0 here shows that it is not consulted for
  // this row.
  hero.upperAction = -1;
  EXPECT_EQ(TestPersoStateSet1(&hero), 0);
  hero.upperAction = 72;
  EXPECT_EQ(TestPersoStateSet1(&hero), 72);
}

TEST_F(SpeakingTest, TheWeaponFrameAlongTheAimOrTheBarrel) {
  Frame frame;
  // Starts away from the origin so that a refused placement can be seen to leave the frame where
  // it was.
  FrameSetPosition(&frame, WorldFrame(), Vec3{5, 5, 5});
  Perso& hero = PersoTable[0];
  EXPECT_EQ(PlaceFrameAtHeroWeapon(&frame), 0);  // no weapon in hand
  Vec3 at;
  GetWorldPosition(&at, &frame);
  EXPECT_FLOAT_EQ(at.x, 5.0f);

  MeshObject& gun = WeaponDefTable[2].model;
  // The two nodes differ only in z, 3 against 13, so the barrel points along +z, opposite to the
  // running case's -z.
  gun.nodes.push_back(std::make_unique<MeshNode>(&gun.frame, Vec3{1, 2, 3}, Quaternion{0, 0, 0, 1}, 1.0f));
  gun.nodes.push_back(std::make_unique<MeshNode>(&gun.frame, Vec3{1, 2, 13}, Quaternion{0, 0, 0, 1}, 1.0f));
  hero.currentWeapon = 2;

  // Running: along the hero's facing, turned half a turn about y.
  hero.stateCode = A_RUN;
  EXPECT_EQ(PlaceFrameAtHeroWeapon(&frame), 1);
  GetWorldPosition(&at, &frame);
  EXPECT_NEAR(at.x, 1.0f, 1e-5f);
  EXPECT_NEAR(at.z, 3.0f, 1e-5f);
  Vec3 forward;
  FrameRotateToWorld(&forward, &frame, Vec3{0, 0, 1});
  EXPECT_NEAR(forward.z, -1.0f, 1e-5f);

  // Not aiming: from the first node toward the second.
  hero.stateCode = A_WALK;
  EXPECT_EQ(PlaceFrameAtHeroWeapon(&frame), 1);
  FrameRotateToWorld(&forward, &frame, Vec3{0, 0, 1});
  EXPECT_NEAR(forward.z, 1.0f, 1e-5f);
  GetWorldPosition(&at, &frame);
  EXPECT_NEAR(at.y, 2.0f, 1e-5f);
}

}  // namespace
