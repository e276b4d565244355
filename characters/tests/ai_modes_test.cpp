// The AI's mode machine, morale, perception and attack choice on small
// worlds built in code: lying and getting up, the nine-entry memory, the
// sight distance and cone, blind and dead characters, the class relations,
// the morale rules, the hidden character's leave draw, the shot alarm's
// bound and the surround slots.
#include "characters/ai_modes.h"

#include "characters/action_table.h"
#include "characters/ai_random.h"
#include "characters/perso_ai_events.h"
#include "characters/perso_frame_steps.h"
#include "characters/perso_perception.h"
#include "characters/perso_types.h"
#include "characters/tests/ai_rig.h"
#include "math/tests/vec_expect.h"
#include "platform/random.h"
#include "resources/level/perso_attacks.h"
#include "shell/frame_state.h"

#include <gtest/gtest.h>

namespace {

using AiModes = AiRig;

void PlacePersoAt(int row, const Vec3& at) {
  PersoTable[row].position = at;
  FrameSetPosition(&PersoTable[row].model.frame, WorldFrame(), at);
}

TEST_F(AiModes, ALyingCharacterGoesDownAndGetsUpAfterItsLayTimeWhenItMay) {
  struct Case {
    int mode;
    int canWalk;
    int modeAfterStep;
    bool getsUp;
  };
  const Case cases[] = {
      {kAiFight, 1, kAiDown, true},  {kAiPatrol, 1, kAiDown, true}, {kAiHidden, 1, kAiDown, true},
      {kAiDown, 1, kAiDown, true},   {kAiFight, 0, kAiDown, false}, {kAiIdle, 1, kAiIdle, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " may get up " << c.canWalk);
    Perso& p = AddCharacter(1, {0, 0, 0}, kPersoClassDead);
    p.aiKind = kAiKindScripted;  // no scans
    p.posture = 1;
    p.aiMode = c.mode;
    p.canWalk = c.canWalk;
    p.layTime = 0.12f;
    p.lyingTime = 0.0f;
    p.stateCode = A_LAY + 1;
    p.actionPriority = 0;
    p.actionAnimSerial = -1;
    GiveAction(1, A_GETUP, 1);
    UpdatePersoMode(1);
    EXPECT_EQ(p.aiMode, c.modeAfterStep);
    EXPECT_NE(p.stateCode, A_GETUP);  // 0.05 s lain
    UpdatePersoMode(1);
    EXPECT_NE(p.stateCode, A_GETUP);  // 0.10 s
    UpdatePersoMode(1);               // 0.15 s
    EXPECT_EQ(p.stateCode == A_GETUP, c.getsUp);
    if (c.getsUp) {
      EXPECT_EQ(p.lyingTime, 0.0f);
    }
  }
}

TEST_F(AiModes, AFullMemoryNeitherAddsNorRefreshes) {
  Perso& p = AddCharacter(1, {0, 0, 0}, kPersoClassDead);
  AddCharacter(2, {0, 0, -200}, kPersoClassHero);
  AddCharacter(3, {0, 0, -300}, kPersoClassHero);
  // Nine entries: row 2 (remembered) and seven others that are present but
  // blind, far away.
  p.perceptionCount = 9;
  for (int i = 0; i < 9; ++i) {
    const int other = i == 0 ? 2 : 10 + i;
    if (other != 2) PersoTable[other].life = 100;
    p.perception[i] = PerceptionEntry{float(5000 + i), other, kPerceptionRemembered, 0, 8.0f};
  }
  UpdateAllPerception();
  ASSERT_EQ(p.perceptionCount, 9u);
  for (int i = 0; i < 9; ++i) {
    EXPECT_NE(p.perception[i].row, 3);                      // not added
    EXPECT_EQ(p.perception[i].kind, kPerceptionRemembered);  // row 2 not refreshed to seen
  }
  EXPECT_EQ(AddPerception(1, 2, kPerceptionSeen), -1);
}

TEST_F(AiModes, SightIsHalvedInFleeAndHideoutModesAndReachesExactlyTheDistance) {
  struct Case {
    int mode;
    float distance;
    int seen;
  };
  const Case cases[] = {
      {kAiIdle, 800.0f, 1},        {kAiIdle, 800.5f, 0},        {kAiFight, 800.0f, 1},
      {kAiFlee, 400.0f, 1},        {kAiFlee, 400.5f, 0},        {kAiGotoHideout, 400.0f, 1},
      {kAiGotoHideout, 400.5f, 0}, {kAiHidden, 800.0f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " at " << c.distance);
    Perso& p = AddCharacter(1, {0, 0, 0}, kPersoClassDead);
    p.viewDistance = 800.0f;
    p.aiMode = c.mode;
    AddCharacter(2, {0, 0, -c.distance}, kPersoClassHero);
    EXPECT_EQ(IsPersoInSight(&p, 2), c.seen);
    EXPECT_FLOAT_EQ(PerceivedDistance, c.distance);
  }
}

TEST_F(AiModes, TheConeAndWallsHideWhatIsNotInFront) {
  AddWall({0, 0, -500}, {300, 300, 10});
  Build();
  Perso& p = AddCharacter(1, {0, 0, 0}, kPersoClassDead);
  AddCharacter(3, {-300, 0, -10}, kPersoClassHero);  // at the side, inside a quarter turn
  AddCharacter(4, {0, 0, -700}, kPersoClassHero);    // in front, behind the wall
  EXPECT_EQ(IsPersoInSight(&p, 3), 1);
  EXPECT_EQ(IsSightBlocked(&p, 4), 1);
  EXPECT_EQ(IsPersoInSight(&p, 4), 0);
  p.fieldOfView = 1000;
  EXPECT_EQ(IsPersoInSight(&p, 3), 0);
}

TEST_F(AiModes, ACharacterWithoutEyesSeesNobodyAndIsSeenByNobody) {
  Perso& blind = AddCharacter(1, {0, 0, 0}, kPersoClassDead, 0.0f, false);
  Perso& seer = AddCharacter(2, {0, 0, -200}, kPersoClassHero, 3.1415927f);  // facing +z, at 1
  AddCharacter(3, {0, 0, -100}, kPersoClassHero);                           // in front of 1
  UpdateAllPerception();
  EXPECT_EQ(blind.perceptionCount, 0u);
  // Row 2 sees row 3 but not the blind row 1 behind it.
  ASSERT_EQ(seer.perceptionCount, 1u);
  EXPECT_EQ(seer.perception[0].row, 3);
  EXPECT_EQ(IsSightBlocked(&seer, 1), 1);
  MeasurePerception(&seer, 1);
  EXPECT_EQ(PerceivedDistance, 0.0f);
}

TEST_F(AiModes, ADeadBodyIsSeenAndRememberedButNeverTargeted) {
  Perso& p = AddCharacter(1, {0, 0, 0}, kPersoClassDead);
  Perso& body = AddCharacter(2, {0, 0, -200}, kPersoClassHero);
  body.life = 1;
  UpdateAllPerception();
  ASSERT_EQ(p.perceptionCount, 1u);
  EXPECT_EQ(p.perception[0].row, 2);
  EXPECT_EQ(p.perception[0].kind, kPerceptionSeen);
  UpdatePersoMode(1);
  EXPECT_EQ(p.targetRow, -1);
  EXPECT_EQ(p.aiMode, kAiIdle);
  // The dead see nobody.
  EXPECT_EQ(body.perceptionCount, 0u);
  // A living enemy in the same place is taken.
  body.life = 100;
  UpdateAllPerception();
  UpdatePersoMode(1);
  EXPECT_EQ(p.targetRow, 2);
  EXPECT_EQ(p.aiMode, kAiFight);
}

TEST_F(AiModes, TheClassRelationTableIsSymmetricAndHeroAndVampAreNeither) {
  for (int a = 0; a < kPersoClassCount; ++a)
    for (int b = 0; b < kPersoClassCount; ++b) EXPECT_EQ(PersoClassRelations[a][b], PersoClassRelations[b][a]);
  AddCharacter(0, {0, 0, -200}, kPersoClassHero, 3.1415927f);
  Perso& vamp = AddCharacter(1, {0, 0, 0}, kPersoClassVamp);
  EXPECT_EQ(PersoClassRelation(0, 1), kRelationNeither);
  EXPECT_EQ(PersoClassRelation(1, 0), kRelationNeither);
  EXPECT_EQ(IsPersoEnemy(1, 0), 0);
  EXPECT_EQ(IsPersoEnemy(0, 1), 0);
  UpdateAllPerception();
  ASSERT_EQ(vamp.perceptionCount, 1u);
  UpdatePersoMode(1);
  EXPECT_EQ(vamp.targetRow, -1);
  // A shot of the hero at the vampire: not friends, so the victim reacts
  // (it may not dodge, so it notices the shooter).
  vamp.mayDodge = 0;
  AlertOnShot(0, 1);
  EXPECT_EQ(vamp.targetRow, 0);
  EXPECT_EQ(vamp.aiMode, kAiFight);
  EXPECT_FLOAT_EQ(vamp.aiTimer, 45.0f);
  // A flag 0x20000 character is no one's enemy.
  Perso& dead = AddCharacter(2, {0, 0, 100}, kPersoClassDead);
  EXPECT_EQ(IsPersoEnemy(0, 2), 1);
  dead.flags |= kPersoFlagNotEnemy;
  EXPECT_EQ(IsPersoEnemy(0, 2), 0);
}

TEST_F(AiModes, WithoutAttacksACharacterCountsAsArmedAndKeepsItsMorale) {
  Perso& p = AddCharacter(1, {0, 0, 0}, kPersoClassDead);
  p.aiMode = kAiFight;
  EXPECT_EQ(HasEnabledAttack(1), 1);
  UpdateMorale(1);
  EXPECT_EQ(p.morale, 75);
  EXPECT_EQ(p.aiMode, kAiFight);
  // One attack, disabled: morale is capped at 75 / 8 + 9 = 18, and flees.
  p.attackCount = 1;
  p.attacks[0].selected = 0;
  EXPECT_EQ(HasEnabledAttack(1), 0);
  UpdateMorale(1);
  EXPECT_EQ(p.morale, 18);
  EXPECT_EQ(p.aiMode, kAiFlee);
  p.attacks[0].selected = 1;
  EXPECT_EQ(HasEnabledAttack(1), 1);
}

TEST_F(AiModes, MoraleAndLifeDecideTheFlight) {
  struct Case {
    int morale;
    int life;
    bool flees;
  };
  // Maximum morale 80: the floor is 80 / 8 + 10 = 20; life must stay above
  // 100 / 5 + 10 = 30.
  const Case cases[] = {
      {25, 40, false}, {24, 40, true},  {24, 50, false}, {20, 100, false},
      {19, 100, true}, {75, 30, true},  {75, 31, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "morale " << c.morale << " life " << c.life);
    Perso& p = AddCharacter(1, {0, 0, 0}, kPersoClassDead);
    p.maxMorale = 80;
    p.morale = uint16_t(c.morale);
    p.life = c.life;
    p.aiMode = kAiFight;
    UpdateMorale(1);
    EXPECT_EQ(p.aiMode, c.flees ? kAiFlee : kAiFight);
  }
  // Nothing while fleeing is off, path-bound or lying.
  Perso& p = AddCharacter(1, {0, 0, 0}, kPersoClassDead);
  p.morale = 0;
  p.aiMode = kAiFight;
  p.fleeEnabled = 0;
  UpdateMorale(1);
  EXPECT_EQ(p.aiMode, kAiFight);
  p.fleeEnabled = 1;
  p.stateCode = A_LAY;
  UpdateMorale(1);
  EXPECT_EQ(p.aiMode, kAiNone);
}

TEST_F(AiModes, SelectingNoAttackOnlyClearsTheCurrentOne) {
  Perso& p = AddCharacter(1, {0, 0, 0}, kPersoClassDead);
  p.currentAttack = 2;
  p.stateCode = A_STAT;
  SelectCharacterAttack(1, -1);
  EXPECT_EQ(p.currentAttack, -1);
  EXPECT_EQ(p.stateCode, A_STAT);
}

TEST_F(AiModes, AnAttackThatFitsStartsAndAWallHoldsAGunShot) {
  AddWall({0, -100, -150}, {100, 100, 5});
  Build();
  AddCharacter(0, {0, 0, -300}, kPersoClassHero);
  Perso& p = AddCharacter(1, {0, 0, 0}, kPersoClassDead);
  p.attackCount = 1;
  PersoAttack& a = p.attacks[0];
  a.selected = 1;
  a.group = 0;
  a.animation = A_STICK;
  a.type = kAttackTypeHand;
  a.minDistance = 100.0f;
  a.maxDistance = 400.0f;
  a.fireFrequency = 100;
  p.targetRow = 0;
  p.targetDistance = 300.0f;
  EXPECT_EQ(IsTargetInAttackRange(1), 1);
  EXPECT_EQ(HasUsableAttack(1), 1);
  TryStartAttack(1);
  EXPECT_EQ(p.currentAttack, 0);
  EXPECT_EQ(p.stateCode, A_STICK);
  EXPECT_EQ(HasUsableAttack(1), 0);  // one runs
  // Out of range, no attack fits.
  p.currentAttack = -1;
  p.targetDistance = 401.0f;
  EXPECT_EQ(IsTargetInAttackRange(1), 0);
  // A gun with a wall in the line of fire does not fire and repositions.
  p.targetDistance = 300.0f;
  a.type = kAttackTypeGun;
  a.animation = A_STICK_4;
  p.canAttack = 0;
  EXPECT_EQ(HasUsableAttack(1), 0);  // guns not allowed
  p.canAttack = 1;
  p.stateCode = A_STAT;
  p.actionPriority = 0;
  p.mayDodge = 1;
  SelectCharacterAttack(1, 0);
  EXPECT_EQ(p.currentAttack, 0);
  EXPECT_NE(p.stateCode, A_STICK_4);
  EXPECT_EQ(p.opponentRow, 0);  // the reposition event took the target as opponent
}

TEST_F(AiModes, AHiddenCharacterSeenByThePlayerLeavesOnADrawBelow33) {
  for (int draw : {33, 32}) {
    SCOPED_TRACE(draw);
    AddCharacter(0, {0, 0, -300}, kPersoClassHero);
    Perso& p = AddCharacter(1, {0, 0, 0}, kPersoClassDead);
    p.aiMode = kAiHidden;
    p.maxHides = 3;
    p.hidesUsed = 1;
    p.hideDuration = 100.0f;
    p.moveTarget = {0, 0, -100};
    SeedFor([draw] { return AiWhole(100) == draw; });
    UpdatePersoMode(1);
    if (draw == 33) {
      EXPECT_EQ(p.aiMode, kAiHidden);
      EXPECT_FLOAT_EQ(p.hideTime, 0.05f);
    } else {
      EXPECT_EQ(p.aiMode, kAiIdle);
      EXPECT_EQ(p.hideTime, 0.0f);
      EXPECT_GE(p.hideDuration, 5.0f);
      EXPECT_LE(p.hideDuration, 40.0f);
    }
  }
}

TEST_F(AiModes, TheShotAlarmWalksOnlyTheShootersOwnEntries) {
  AddCharacter(0, {0, 0, 500}, kPersoClassHero);
  Perso& shooter = AddCharacter(2, {0, 0, -500}, kPersoClassHero);
  Perso& victim = AddCharacter(1, {0, 0, 0}, kPersoClassDead);
  Perso& friendOfVictim = AddCharacter(3, {100, 0, 0}, kPersoClassDead);
  friendOfVictim.morale = 5;  // would flee if it reacted
  victim.mayDodge = 0;
  // The shooter lists only the victim; a stale entry beyond its count names
  // the friend. The victim's list is full.
  shooter.perceptionCount = 1;
  shooter.perception[0] = PerceptionEntry{500.0f, 1, kPerceptionSeen, 0, 8.0f};
  shooter.perception[4] = PerceptionEntry{500.0f, 3, kPerceptionSeen, 0, 8.0f};
  victim.perceptionCount = 9;
  for (int i = 0; i < 9; ++i) victim.perception[i] = PerceptionEntry{10.0f, 20 + i, kPerceptionSeen, 0, 8.0f};
  AlertOnShot(2, 1);
  EXPECT_EQ(friendOfVictim.aiMode, kAiIdle);
  // Listed, the friend reacts: its morale sends it fleeing.
  shooter.perceptionCount = 5;
  AlertOnShot(2, 1);
  EXPECT_EQ(friendOfVictim.aiMode, kAiFlee);
}

TEST_F(AiModes, SurroundSlotsAboveTwelveLeaveTheGoalAlone) {
  AddCharacter(0, {0, 0, 0}, kPersoClassHero);
  Perso& leader = AddCharacter(2, {1000, 0, 1000}, kPersoClassDead);
  for (int slot : {1, 13, 200, -1}) {
    SCOPED_TRACE(slot);
    Perso& p = AddCharacter(1, {500, 0, 500}, kPersoClassDead);
    p.aiKind = kAiKindScripted;
    p.aiMode = kAiSurround;
    p.surroundKey = 2;
    p.surroundSlot = slot;
    p.aiTimer = 0.01f;
    p.moveTarget = {500, 0, 700};
    UpdatePersoMode(1);
    // Slot 1 is (-200, 0, -100) from the leader facing -z.
    const Vec3 want = slot == 1 ? Vec3{leader.position.x + 200, 0, leader.position.z + 100} : Vec3{500, 0, 700};
    ExpectVecNear(p.moveTarget, want, 1e-3f);
  }
}

TEST_F(AiModes, ThePerceptionListIsSortedByWholeDistancesStably) {
  Perso& p = AddCharacter(1, {0, 0, 0}, kPersoClassDead);
  AddCharacter(2, {0, 0, -100.7f}, kPersoClassHero);
  AddCharacter(3, {0, 0, -100.2f}, kPersoClassHero);
  AddCharacter(4, {0, 0, -50.0f}, kPersoClassHero);
  // Listed farther first; 100.7 and 100.2 share the key 100.
  p.perceptionCount = 2;
  p.perception[0] = PerceptionEntry{100.7f, 2, kPerceptionSeen, 0, 8.0f};
  p.perception[1] = PerceptionEntry{100.2f, 3, kPerceptionSeen, 0, 8.0f};
  UpdateAllPerception();
  ASSERT_EQ(p.perceptionCount, 3u);
  EXPECT_EQ(p.perception[0].row, 4);
  EXPECT_EQ(p.perception[1].row, 2);
  EXPECT_EQ(p.perception[2].row, 3);
}

TEST_F(AiModes, MemoriesFadeFasterWhileFleeingAndGoneRowsAreDropped) {
  Perso& p = AddCharacter(1, {0, 0, 0}, kPersoClassDead);
  PersoTable[5].life = 100;
  PersoTable[6].life = 100;
  p.perceptionCount = 3;
  p.perception[0] = PerceptionEntry{10.0f, 7, kPerceptionSeen, 0, 8.0f};  // not present
  p.perception[1] = PerceptionEntry{10.0f, 5, kPerceptionSeen, 0, 8.0f};
  p.perception[2] = PerceptionEntry{10.0f, 6, kPerceptionSeen, 0, 0.1f};
  p.aiMode = kAiFlee;
  AgePerception(1);
  // Row 7 went (row 6 moved into its place and waits), row 5 cut to 2 s and
  // aged by 4 x 0.05.
  ASSERT_EQ(p.perceptionCount, 2u);
  EXPECT_EQ(p.perception[0].row, 6);
  EXPECT_FLOAT_EQ(p.perception[0].memoryLeft, 0.1f);
  EXPECT_EQ(p.perception[1].row, 5);
  EXPECT_FLOAT_EQ(p.perception[1].memoryLeft, 1.8f);
  EXPECT_EQ(p.perception[1].kind, kPerceptionRemembered);
  AgePerception(1);
  ASSERT_EQ(p.perceptionCount, 1u);
  EXPECT_EQ(p.perception[0].row, 5);
  // A new entry while fleeing remembers a quarter of the memory time.
  MeasurePerception(&p, 6);
  EXPECT_EQ(AddPerception(1, 6, kPerceptionHeard), 1);
  EXPECT_FLOAT_EQ(p.perception[1].memoryLeft, p.timeMemory * 0.25f);
}

TEST_F(AiModes, TheHerosShotIsHeardByThoseNearHim) {
  Perso& hero = AddCharacter(0, {0, 0, 0}, kPersoClassHero);
  Perso& near = AddCharacter(1, {0, 0, -100}, kPersoClassDead);
  Perso& far = AddCharacter(2, {0, 0, -900}, kPersoClassDead);
  hero.perceptionCount = 2;
  hero.perception[0] = PerceptionEntry{100.0f, 1, kPerceptionSeen, 0, 8.0f};
  hero.perception[1] = PerceptionEntry{900.0f, 2, kPerceptionSeen, 0, 8.0f};
  AlertNearbyPerceivers(0, 600.0f);
  ASSERT_EQ(near.perceptionCount, 1u);
  EXPECT_EQ(near.perception[0].row, 0);
  EXPECT_EQ(near.perception[0].kind, kPerceptionRemembered);
  EXPECT_FLOAT_EQ(near.perception[0].distance, 100.0f);
  EXPECT_EQ(far.perceptionCount, 0u);
}

TEST_F(AiModes, ScriptedWalksEndInTheirNextModes) {
  struct Case {
    int mode;
    int modeAfter;
  };
  const Case cases[] = {{kAiWalkTo, kAiIdle}, {kAiRunTo, kAiIdle}, {kAiMoveThen, kAiHidden}, {kAiDodgeMove, kAiFight}};
  AddCharacter(0, {0, 0, -300}, kPersoClassHero);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Perso& p = AddCharacter(1, {0, 0, 0}, kPersoClassDead);
    p.aiKind = kAiKindScripted;
    p.aiMode = c.mode;
    p.modeAfterMove = kAiHidden;
    p.opponentRow = -1;  // becomes the player
    p.targetRow = -1;
    p.moveTarget = {0, 0, -200};
    p.viaPath = 0;
    UpdatePersoMode(1);
    EXPECT_EQ(p.aiMode, c.mode);  // still on its way
    p.moveTarget = {10, 0, 10};
    UpdatePersoMode(1);
    EXPECT_EQ(p.aiMode, c.modeAfter);
    if (c.mode == kAiMoveThen) {
      EXPECT_EQ(p.modeAfterMove, kAiIdle);
    }
    if (c.mode == kAiDodgeMove) {
      EXPECT_EQ(p.targetRow, 0);
    }
  }
}

TEST_F(AiModes, InterposingFindsGroundBetweenTheTwoOrNoticesTheSecond) {
  AddWall({0, 10, 0}, {2000, 5, 2000});  // the floor
  Build();
  AddCharacter(0, {0, 0, 2000}, kPersoClassHero);
  AddCharacter(2, {0, 0, -400}, kPersoClassDead);  // the first row, A
  AddCharacter(3, {0, 0, 400}, kPersoClassHero);   // the second, B
  Perso& p = AddCharacter(1, {0, 0, -300}, kPersoClassDead);
  p.aiMode = kAiInterpose;
  p.mode12FirstRow = 2;
  p.mode12SecondRow = 3;
  UpdatePersoMode(1);
  EXPECT_EQ(p.mode12Moving, 1);
  ExpectVecNear(p.moveTarget, Vec3{0, 0, 0}, 0.0f);  // A + (B - A) / 2
  EXPECT_EQ(p.aiMode, kAiInterpose);
  // The two close together (half the way 75): it stops and notices B.
  PlacePersoAt(3, {0, 0, -250});
  p.mode12Moving = 0;
  UpdatePersoMode(1);
  EXPECT_EQ(p.targetRow, 3);
  // A first row that is not alive: back to the default mode.
  p.aiMode = kAiInterpose;
  PersoTable[2].life = 1;
  UpdatePersoMode(1);
  EXPECT_EQ(p.aiMode, kAiIdle);
}

TEST_F(AiModes, AiEventsTakeCoverChangePostureReloadAndReposition) {
  AddCharacter(0, {0, 0, -300}, kPersoClassHero);
  Perso& p = AddCharacter(1, {0, 0, 0}, kPersoClassDead);
  PersoAmmo ammo;
  ammo.bulletsPerReload = 8;
  p.ammo = &ammo;
  struct Case {
    int kind;
    int posture;
    int gaGetDown, gaGetUp;
    int action;  // the action asked for, -1 none
  };
  const Case cases[] = {
      {kAiEventPosture, 2, 1, 2, A_LINK_0 + 1},  // standing in the get-up posture: down
      {kAiEventPosture, 1, 1, 2, A_LINK_0 + 2},  // lying in the get-down posture: up
      {kAiEventReload, 0, -1, -1, A_RELOAD},
      {0, 0, -1, -1, -1},
      {6, 0, -1, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    p.posture = c.posture;
    p.gaGetDown = c.gaGetDown;
    p.gaGetUp = c.gaGetUp;
    p.stateCode = A_STAT;
    p.actionPriority = 0;
    PersoEvent(&p, c.kind);
    EXPECT_EQ(p.stateCode, c.action == -1 ? A_STAT : c.action);
  }
  // Repositioning with the gate shut (AI frozen): a full magazine and a
  // reload; with it open, a dodge against the target (the player when none).
  p.posture = 0;
  p.aiAllowed = 0;
  p.stateCode = A_STAT;
  p.actionPriority = 0;
  PersoEvent(&p, kAiEventReposition);
  EXPECT_EQ(ammo.bulletsLeft, 8);
  EXPECT_EQ(p.stateCode, A_RELOAD);
  p.aiAllowed = 1;
  p.targetRow = -1;
  PersoEvent(&p, kAiEventReposition);
  EXPECT_EQ(p.opponentRow, 0);
  EXPECT_TRUE(p.aiMode == kAiDodgeMove || p.aiMode == kAiDodgeAction) << p.aiMode;
  // Cover now, without any hideout in the level: nothing to take.
  p.aiMode = kAiFight;
  PersoEvent(&p, kAiEventCover);
  EXPECT_EQ(p.forcedCover, 1);
  EXPECT_EQ(p.aiMode, kAiFight);
  p.ammo = nullptr;
}

TEST_F(AiModes, TheHeadLooksAtASeenEnemyFirst) {
  Perso& p = AddCharacter(1, {0, 0, 0}, kPersoClassDead);
  AddCharacter(2, {0, 0, -100}, kPersoClassDead);  // a friend
  AddCharacter(3, {0, 0, -300}, kPersoClassHero);  // an enemy
  EXPECT_EQ(ChooseLookTarget(1), -1);
  EXPECT_EQ(HasLookTarget(1), 0);
  UpdateAllPerception();
  ASSERT_EQ(p.perceptionCount, 2u);
  EXPECT_EQ(ChooseLookTarget(1), 3);
  EXPECT_FLOAT_EQ(PerceivedDistance, 300.0f);
  // Remembered only: in mode 5 the target, otherwise nobody.
  for (int i = 0; i < 2; ++i) p.perception[i].kind = kPerceptionRemembered;
  p.aiMode = kAiFight;
  p.targetRow = 3;
  p.targetDistance = 280.0f;
  EXPECT_EQ(ChooseLookTarget(1), 3);
  EXPECT_FLOAT_EQ(PerceivedDistance, 280.0f);
  p.aiMode = kAiIdle;
  EXPECT_EQ(ChooseLookTarget(1), -1);
  // A seen friend when no enemy is seen.
  p.perception[0].kind = kPerceptionSeen;
  EXPECT_EQ(ChooseLookTarget(1), p.perception[0].row);
}

}  // namespace
