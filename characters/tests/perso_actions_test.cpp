// Action requests and their animations on synthetic characters: refusals
// by priority, restarts and wraps, the follow-up of every kind of ended
// action, the frozen death, the hero's upper-body layer, the two scripted
// moves and the attack timing of computer characters.
#include "characters/perso_actions.h"

#include "characters/action_table.h"
#include "characters/hero_weapon_actions.h"
#include "characters/perso.h"
#include "characters/perso_action_ends.h"
#include "characters/perso_attack_timing.h"
#include "characters/perso_frame_steps.h"
#include "characters/perso_record.h"
#include "characters/perso_types.h"
#include "characters/tests/anim_rig.h"
#include "math/vec.h"
#include "platform/random.h"
#include "resources/level/perso_attacks.h"
#include "shell/frame_state.h"
#include "math/tests/vec_expect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

namespace {

class PersoActionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAllPersoRows();
    LapTime = 0.0;
    HeroRow = 0;
    HeroPerso = nullptr;
  }
  void TearDown() override {
    ResetAllPersoRows();
    HeroPerso = nullptr;
    LapTime = 0.0;
  }
};

// A row with an animation (in posture 0) for each action given, in slots
// 900 on, each `length` frames long.
struct Actor {
  Actor(int row, std::initializer_list<int> actions, float length = 16.0f) : rig(row, 3) {
    int slot = 900;
    for (int a : actions) rig.Bind(0, a, slot++, length);
  }
  Perso& p() { return rig.perso(); }
  AnimRig rig;
};

TEST_F(PersoActionsTest, RequestsStartAtEqualPriorityAndAreRefusedBelowTheRunningOne) {
  const struct {
    const char* what;
    int running;
    uint32_t flags;
    int request;
    int result;
    int state;
  } cases[] = {
      {"a walk during a shot gives the shot's priority", A_SHOOT, 0, A_WALK, 50, A_SHOOT},
      {"equal priority replaces", A_STAT, 0, A_WALK, 1, A_WALK},
      {"a higher one replaces", A_SHOOT, 0, A_REPULSE, 1, A_REPULSE},
      {"flag 0x40000 walks with A_WALK_1", A_STAT, kPersoFlagNotEnemyWalk1, A_WALK, 1, A_WALK_1},
      {"a refused request still ends the strafe and stick moves", A_SHOOT,
       kPersoFlagStrafeMove | kPersoFlagStickHold, A_WALK, 50, A_SHOOT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Actor a(4, {A_STAT, A_WALK, A_WALK_1, A_SHOOT, A_REPULSE});
    ASSERT_EQ(StartPersoAction(4, c.running, 0.0f), 1);
    a.p().flags |= c.flags;
    EXPECT_EQ(SetPersoAction(4, c.request, 2.0f), c.result);
    EXPECT_EQ(a.p().stateCode, c.state);
    EXPECT_EQ(a.p().flags & (kPersoFlagStrafeMove | kPersoFlagStickHold), 0u);
    if (c.result == 1) {
      EXPECT_FLOAT_EQ(a.p().actionTime, -2.0f);  // blending in over two frames
      EXPECT_EQ(a.p().actionPriority, ActionTable[c.state].priority);
    }
  }
}

TEST_F(PersoActionsTest, ThePlayingAnimationRunsOnUntilItsEndThenWrapsKeepingTheOvershoot) {
  const struct {
    const char* what;
    int action;
    float time;
    int result;
    float newTime;
  } cases[] = {
      {"before the end nothing restarts", A_WALK, 10.0f, 0, 10.0f},
      {"the last frame is not past the end", A_WALK, 15.0f, 0, 15.0f},
      {"past the length the overshoot is kept", A_WALK, 17.5f, 1, 1.5f},
      {"within the last frame it blends back in", A_WALK, 15.5f, 1, -0.5f},
      {"more than a whole loop over starts at 0", A_WALK, 40.0f, 1, 0.0f},
      {"a shot never restarts itself", A_SHOOT, 30.0f, 0, 30.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Actor a(6, {A_STAT, A_WALK, A_SHOOT});
    ASSERT_EQ(StartPersoAction(6, c.action, 0.0f), 1);
    a.p().actionTime = c.time;
    a.p().actionOnceFlag = 1;
    EXPECT_EQ(SetPersoAction(6, c.action, 1.0f), c.result);
    EXPECT_FLOAT_EQ(a.p().actionTime, c.newTime);
    EXPECT_EQ(a.p().actionOnceFlag, c.result == 1 ? 0 : 1);
    if (c.newTime < 0.0f) {
      EXPECT_FLOAT_EQ(a.p().actionBlend, 1.0f);
    }
  }
  // A living character hit again in a light impact jumps into its first
  // half.
  Actor a(6, {A_STAT, 7});
  ASSERT_EQ(StartPersoAction(6, 7, 0.0f), 1);
  platform::SRand(11);
  for (int i = 0; i < 20; ++i) {
    a.p().actionTime = 3.0f;
    EXPECT_EQ(StartPersoAction(6, 7, 1.0f), 1);
    EXPECT_GE(a.p().actionTime, 0.0f);
    EXPECT_LE(a.p().actionTime, 7.5f);
  }
}

TEST_F(PersoActionsTest, AMissingAnimationPlaysTheGroupsStandInstead) {
  Actor a(7, {A_STAT, A_WALK});
  StartPersoAction(7, A_WALK, 0.0f);
  EXPECT_EQ(SetPersoAction(7, A_RUN, 4.0f), 1);
  EXPECT_EQ(a.p().stateCode, A_STAT);
  EXPECT_FLOAT_EQ(a.p().actionTime, -1.0f);
  // A get-up the group cannot play stands the character up in posture 0.
  a.p().posture = 1;
  a.rig.Share(1, A_STAT, a.p().animHandles[0][A_STAT]);
  a.p().aiMode = 5;
  EXPECT_EQ(StartPersoAction(7, A_GETUP, 1.0f), 0);
  EXPECT_EQ(a.p().posture, 0);
  EXPECT_EQ(a.p().stateCode, A_STAT);
  EXPECT_EQ(a.p().aiMode, 1);  // back to the default mode
  // A reload asked of a dead character is not played.
  a.p().life = 1;
  EXPECT_EQ(StartPersoAction(7, A_RELOAD, 1.0f), 0);
}

// Two characters of different definitions number their newly loaded files
// from 0 each: a slot shared with the other definition can carry the same
// number as one of the character's own. The slot itself tells the
// animations apart.
TEST_F(PersoActionsTest, AnimationsWithTheSameLoadNumberAreStillDifferentAnimations) {
  Actor a(8, {A_STAT, A_WALK});
  ASSERT_EQ(AnimationSlotTable[a.p().animHandles[0][A_STAT]].loadNumber,
            AnimationSlotTable[a.p().animHandles[0][A_WALK]].loadNumber);
  StartPersoAction(8, A_STAT, 0.0f);
  EXPECT_EQ(SetPersoAction(8, A_WALK, 1.0f), 1);
  EXPECT_EQ(a.p().stateCode, A_WALK);
}

TEST_F(PersoActionsTest, AnActionWithoutAnyAnimationRunsUnderItsOwnIdAndEndsAtTheNextStep) {
  AnimRig rig(9, 1);
  Perso& p = rig.perso();
  EXPECT_EQ(StartPersoAction(9, A_DEGAINE, 1.0f), 1);
  EXPECT_EQ(p.stateCode, A_DEGAINE);
  EXPECT_EQ(p.actionPriority, 93);
  EXPECT_EQ(SetPersoAction(9, A_WALK, 1.0f), 93);
  LapTime = 0.05;
  IncAnimPerso();
  GereANimPerso();
  EXPECT_EQ(p.stateCode, A_STAT);  // the draw's follow-up
}

// Each ended action and its follow-up: the action it hands over to with
// its blend (a time of minus the blend), and what else it changes.
TEST_F(PersoActionsTest, EveryEndedActionHandsOverToItsFollowUp) {
  struct Case {
    const char* what;
    int ended;
    std::vector<int> alsoHas;  // animations of posture 0 beside A_STAT
    int life;
    int aiMode;
    int next;
    float blend;
    int posture;
    int aiModeAfter;
  };
  const Case cases[] = {
      {"a walk ends with its end step when the group has one", A_WALK, {A_ENDWALK_R}, 100, 1, A_ENDWALK_R, 1, 0, 1},
      {"else it blends into standing over 3 frames", A_WALK, {}, 100, 1, A_STAT, 3, 0, 1},
      {"a run ends with its end step", A_RUN, {A_ENDRUN_R}, 100, 1, A_ENDRUN_R, 1, 0, 1},
      {"a back walk with its left end step", A_BACK, {A_ENDBACK_L}, 100, 1, A_ENDBACK_L, 1, 0, 1},
      {"a back run without one stands", A_BACKRUN, {}, 100, 1, A_STAT, 3, 0, 1},
      {"the walk's lead-in walks", A_STARTWALK, {A_WALK, A_ESCAPE}, 100, 1, A_WALK, 3, 0, 1},
      {"a fleeing character escapes", A_STARTRUN, {A_RUN, A_ESCAPE}, 100, 7, A_ESCAPE, 3, 0, 7},
      {"the back run's lead-in", A_STARTBACKRUN, {A_BACKRUN}, 100, 1, A_BACKRUN, 2, 0, 1},
      {"an end step stands at once", A_ENDWALK_L, {}, 100, 1, A_STAT, 0, 0, 1},
      {"a hide-up lead-in hides", A_START_HIDE_UP, {A_HIDE_UP}, 100, 1, A_HIDE_UP, 0, 0, 1},
      {"an impact that killed dies", A_IMPACT, {A_DEADING}, 1, 1, A_DEADING, 1, 0, 1},
      {"an impact survived stands", A_IMPACT_BG, {}, 100, 1, A_STAT, 1, 0, 1},
      {"a leg hit goes down", A_IMPACT_JG1, {}, 100, 1, A_STAT, 3, 1, 19},
      {"a reload's lead-in reloads", A_STARTRELOAD, {A_RELOAD}, 100, 1, A_RELOAD, 1, 0, 1},
      {"the reload ends", A_RELOAD, {A_ENDRELOAD}, 100, 1, A_ENDRELOAD, 1, 0, 1},
      {"A_LINK_3 takes posture 3 and mode 17", A_LINK_0 + 3, {}, 100, 1, A_STAT, 1, 3, 17},
      {"A_GO_2 takes posture 2", A_GO_0 + 2, {}, 100, 1, A_STAT, 1, 2, 1},
      {"anything else stands", 50, {}, 100, 1, A_STAT, 1, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AnimRig rig(10, 3);
    int slot = 900;
    for (int posture = 0; posture < 4; ++posture) rig.Bind(posture, A_STAT, slot++, 20.0f);
    rig.Bind(0, c.ended, slot++, 8.0f);
    for (int a : c.alsoHas) rig.Bind(0, a, slot++, 12.0f);
    Perso& p = rig.perso();
    p.life = c.life;
    p.aiMode = c.aiMode;
    ASSERT_EQ(StartPersoAction(10, c.ended, 0.0f), 1);
    p.actionTime = 7.5f;
    OnPersoActionEnd(10);
    EXPECT_EQ(p.stateCode, c.next);
    EXPECT_FLOAT_EQ(p.actionTime, -c.blend);
    EXPECT_EQ(p.posture, c.posture);
    EXPECT_EQ(p.aiMode, c.aiModeAfter);
    EXPECT_EQ(p.currentAttack, -1);
  }
}

TEST_F(PersoActionsTest, LoopingActionsWrapIntoThemselves) {
  for (int loop : {A_FALL, A_COMPLOTE, A_HIDE_UP}) {
    SCOPED_TRACE(loop);
    Actor a(11, {A_STAT, loop}, 10.0f);
    StartPersoAction(11, loop, 0.0f);
    a.p().actionTime = 10.25f;
    OnPersoActionEnd(11);
    EXPECT_EQ(a.p().stateCode, loop);
    EXPECT_FLOAT_EQ(a.p().actionTime, 0.25f);
  }
}

TEST_F(PersoActionsTest, ADyingCharacterEndsFrozenLyingAndKeepsRefusing) {
  Actor a(12, {A_STAT, A_WALK, A_DEADING}, 10.0f);
  Perso& p = a.p();
  p.life = 1;
  ASSERT_EQ(StartPersoAction(12, A_DEADING, 1.0f), 1);
  LapTime = 0.1;  // 2.4 frames a step
  for (int i = 0; i < 10; ++i) {
    GereANimPerso();
    IncAnimPerso();
  }
  EXPECT_EQ(p.flags & (kPersoFlagAnimFrozen | kPersoFlagLying), kPersoFlagAnimFrozen | kPersoFlagLying);
  EXPECT_EQ(p.aiMode, 19);
  EXPECT_EQ(p.stateCode, A_DEADING);
  const float frozenAt = p.actionTime;
  for (int i = 0; i < 3; ++i) {
    GereANimPerso();
    IncAnimPerso();
    // The end handler runs every frame and puts the priority back.
    EXPECT_EQ(p.actionPriority, 95);
    EXPECT_FLOAT_EQ(p.actionTime, frozenAt);
    EXPECT_EQ(SetPersoAction(12, A_WALK, 1.0f), 95);
  }
}

TEST_F(PersoActionsTest, TheHerosUpperLayerPlaysBesideTheLegsAndGoesBackToStanding) {
  Actor a(0, {A_STAT, A_WALK, A_SHOOT, A_DEGAINE}, 10.0f);
  HeroPerso = &a.p();
  Perso& hero = a.p();
  StartPersoAction(0, A_WALK, 0.0f);
  StartHeroWeaponAction(0, A_SHOOT, 0.0f);
  EXPECT_EQ(hero.upperAction, A_SHOOT);
  EXPECT_FLOAT_EQ(hero.upperLength, 10.0f);
  EXPECT_FLOAT_EQ(hero.upperTime, 0.0f);
  // The shot ends into a standing upper body blended over a frame.
  hero.upperTime = 9.5f;
  GereANimPerso();
  EXPECT_EQ(hero.upperAction, A_STAT);
  EXPECT_FLOAT_EQ(hero.upperTime, -1.0f);
  EXPECT_EQ(hero.stateCode, A_WALK);
  // A full-body action clears the upper layer and refuses a new one.
  StartPersoAction(0, A_DEGAINE, 1.0f);
  EXPECT_EQ(hero.upperAction, -1);
  StartHeroWeaponAction(0, A_SHOOT, 0.0f);
  EXPECT_EQ(hero.upperAction, -1);
  // Standing, an upper action that played six frames goes at the next start.
  StartPersoAction(0, A_STAT, 0.0f);
  StartHeroWeaponAction(0, A_SHOOT, 0.0f);
  hero.upperTime = 5.5f;
  StartPersoAction(0, A_WALK, 0.0f);
  EXPECT_EQ(hero.upperAction, A_SHOOT);
  StartPersoAction(0, A_STAT, 0.0f);
  hero.upperTime = 6.0f;
  StartPersoAction(0, A_WALK, 0.0f);
  EXPECT_EQ(hero.upperAction, -1);
}

TEST_F(PersoActionsTest, TheStrafeMoveSlidesAlongTheTurnedFacingUntilTheNextRequest) {
  Actor a(13, {A_STAT, A_STRAFE_RIGHT}, 40.0f);
  StartPersoAction(13, A_STRAFE_RIGHT, 0.0f);
  SetPersoStrafeMove(13, kPi / 2.0f, 100.0f);
  LapTime = 0.1;
  GereANimPerso();
  // Facing -z, a quarter turn to the strafe side, 10 units.
  ExpectVecNear(a.p().position, Vec3{-10.0f, 0.0f, 0.0f}, 1e-3f);
  GereANimPerso();
  ExpectVecNear(a.p().position, Vec3{-20.0f, 0.0f, 0.0f}, 1e-3f);
  SetPersoAction(13, A_STAT, 1.0f);
  EXPECT_EQ(a.p().flags & kPersoFlagStrafeMove, 0u);
  GereANimPerso();
  ExpectVecNear(a.p().position, Vec3{-20.0f, 0.0f, 0.0f}, 1e-3f);
}

TEST_F(PersoActionsTest, TheBallisticMoveFallsUnderGravityAndRisesAtMost50UnitsAStep) {
  AnimRig rig(14, 1);
  Perso& p = rig.perso();
  LapTime = 0.1;
  StartPersoBallisticMove(14, Vec3{10.0f, -300.0f, 0.0f}, 250.0f);
  EXPECT_NE(p.flags & kPersoFlagFrozenInAir, 0u);
  GereANimPerso();  // the old velocity moves, gravity 1500 changes it
  ExpectVecNear(p.position, Vec3{1.0f, -30.0f, 0.0f}, 1e-3f);
  GereANimPerso();
  ExpectVecNear(p.position, Vec3{2.0f, -45.0f, 0.0f}, 1e-3f);
  // Falling, a rise of 100 is held to 50.
  StartPersoBallisticMove(14, Vec3{0.0f, -1000.0f, 0.0f}, 250.0f);
  p.flags |= kPersoFlagFalling;
  GereANimPerso();
  EXPECT_FLOAT_EQ(p.position.y, -95.0f);
}

TEST_F(PersoActionsTest, AGunAttackFiresOnceAfterItsFrameAndAHandShotCountsItsAmmunition) {
  Actor a(15, {A_STAT, A_SHOOT}, 10.0f);
  Perso& p = a.p();
  PersoAttack& gun = p.attacks[0];
  gun.type = kAttackTypeGun;
  gun.fireFrame = 3;
  p.attackCount = 1;
  StartPersoAction(15, A_SHOOT, 0.0f);
  EXPECT_EQ(p.attackDone, 0);  // cleared when the shot starts
  p.currentAttack = 0;
  p.actionTime = 3.0f;
  GerePersoOrientedAction(15);
  EXPECT_EQ(p.attackDone, 0);
  p.actionTime = 3.5f;
  GerePersoOrientedAction(15);
  EXPECT_EQ(p.attackDone, 1);
  // The end of a gun shot puts the shooter in mode 17.
  p.actionTime = 9.5f;
  OnPersoActionEnd(15);
  EXPECT_EQ(p.aiMode, 17);
  EXPECT_EQ(p.stateCode, A_STAT);
  EXPECT_EQ(p.currentAttack, -1);

  PersoAmmo ammo;
  ammo.bulletsPerReload = 6;
  ammo.bulletsLeft = 1;
  ammo.eventCount = 3;
  p.ammo = &ammo;
  p.attacks[0].type = kAttackTypeHand;
  StartPersoAction(15, A_SHOOT, 0.0f);
  p.currentAttack = 0;
  OnPersoShotEnd(15);
  EXPECT_EQ(ammo.bulletsLeft, 6);  // refilled
  EXPECT_EQ(ammo.eventCount, 3);
  p.currentAttack = 0;
  OnPersoShotEnd(15);
  EXPECT_EQ(ammo.bulletsLeft, 5);
  EXPECT_EQ(ammo.eventCount, 2);
  p.ammo = nullptr;
}

}  // namespace
