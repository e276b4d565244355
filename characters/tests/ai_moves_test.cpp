// Walking to a goal, chasing, and the dodge on small worlds built in code:
// the arrival distances, a bump into the target, the dodge's chance and
// difficulty, its rolls and steps, and what a wall or a drop leaves of a
// step.
#include "characters/perso_goal_moves.h"

#include "characters/action_table.h"
#include "characters/ai_modes.h"
#include "characters/ai_random.h"
#include "characters/cachettes.h"
#include "characters/perso_dodge.h"
#include "characters/tests/ai_rig.h"
#include "math/tests/vec_expect.h"
#include "platform/random.h"
#include "shell/frame_state.h"

#include <gtest/gtest.h>

namespace {

using AiMoves = AiRig;

// The distance ignores height: {30, -400, 30} is about 42.4 away on the ground and counts as
// arrived despite the 400 between the levels. The limit itself is excluded, so exactly 50 is still
// on the way while 49.9 is there.
TEST_F(AiMoves, AGoalIsReachedNearerThanFiftyUnitsHorizontally) {
  struct Case {
    Vec3 goal;
    int arrived;
  };
  const Case cases[] = {
      {{50, 0, 0}, 0},        {{49.9f, 0, 0}, 1},   {{0, 0, -50}, 0},
      {{0, -500, 0}, 1},  // straight above
      {{0, 800, 0}, 1},   // straight below
      {{30, -400, 30}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.goal.x << " " << c.goal.y << " " << c.goal.z);
    Perso& p = AddCharacter(1, {0, 0, 0}, kPersoClassDead);
    p.aiMode = kAiWalkTo;
    p.viaPath = 0;
    p.moveTarget = c.goal;
    EXPECT_EQ(MoveToGoalStep(1), c.arrived);
    // Arriving records the goal itself in lastReachedPoint, not the spot where the character
    // stands.
    if (c.arrived) {
      ExpectVecNear(p.lastReachedPoint, c.goal, 0.0f);
    }
  }
}

// At 99 units the goal lies outside the ordinary limit of 50, so only the occupied hideout can
// make the step report arrival. One occupant is enough to fill this Cachette, as the refused
// AddOccupant(1) shows.
TEST_F(AiMoves, AFullHideoutStopsTheCharacterAHundredShort) {
  for (bool full : {false, true}) {
    SCOPED_TRACE(full);
    Perso& p = AddCharacter(1, {0, 0, 0}, kPersoClassDead);
    Cachette place;
    place.position = {99, 0, 0};
    if (full) place.AddOccupant(7);
    p.aiPoint = &place;
    p.aiMode = kAiGotoHideout;
    p.viaPath = 0;
    p.moveTarget = place.position;
    EXPECT_EQ(MoveToGoalStep(1), full ? 1 : 0);
    if (full) {
      EXPECT_EQ(place.AddOccupant(1), 0);  // EnterHideout then finds it full
    }
    // The place is a local of this loop pass, while the character's row outlives it; the pointer
    // must be dropped before the place is destroyed.
    p.aiPoint = nullptr;
  }
}

TEST_F(AiMoves, AWaypointLeadsOnAlongThePathToTheFinalDestination) {
  Perso& p = AddCharacter(1, {0, 0, 0}, kPersoClassDead);
  p.aiMode = kAiWalkTo;
  p.viaPath = 1;
  p.finalDestination = {0, 0, -1000};
  p.moveTarget = {10, 0, 0};  // the waypoint, reached
  // Far longer than one frame, so the periodic replan cannot be what changes the goal here.
  p.replanTimer = 10.0f;
  EXPECT_EQ(MoveToGoalStep(1), 0);
  // The path ended (none active): a new search for the final destination,
  // which with nothing in the way is the answer itself (the search's own
  // bookkeeping must not change the point it was asked for).
  ExpectVecNear(p.moveTarget, Vec3{0, 0, -1000}, 0.0f);
  EXPECT_EQ(p.viaPath, 0);
  // At the final destination with the flag set: arrived.
  p.viaPath = 1;
  // moveTarget is still 1000 units off from the search above, so this arrival can only come from
  // measuring against finalDestination, 20 units away.
  p.finalDestination = {20, 0, 0};
  EXPECT_EQ(MoveToGoalStep(1), 1);
  EXPECT_EQ(p.viaPath, 0);
}

// The target stands 300 units off, too far to count as reached, so being pushed by the target's
// own row is what ends the chase. The lying flag cancels that rule.
TEST_F(AiMoves, BumpingIntoTheTargetEndsTheChaseUnlessLying) {
  for (bool lying : {false, true}) {
    SCOPED_TRACE(lying);
    Perso& p = AddCharacter(1, {0, 0, 0}, kPersoClassDead);
    AddCharacter(2, {0, 0, -300}, kPersoClassHero);
    p.aiMode = kAiFight;
    p.targetRow = 2;
    p.viaPath = 0;
    p.moveTarget = {0, 0, -300};
    p.pushedBy = 2;
    if (lying) p.flags |= kPersoFlagLying;
    EXPECT_EQ(ChaseStep(1), lying ? 0 : 1);
    // Both the flag and the push are cleared, so in either pass the last step shows the plain
    // chase still running.
    p.flags &= ~kPersoFlagLying;
    p.pushedBy = -1;
    EXPECT_EQ(ChaseStep(1), 0);
  }
}

TEST_F(AiMoves, ReplanningSendsTheCharacterStraightOnWhenTheWayIsFree) {
  Perso& p = AddCharacter(1, {0, 0, 0}, kPersoClassDead);
  p.viaPath = 1;
  p.finalDestination = {0, 0, -800};
  p.moveTarget = {300, 0, 0};
  // Less than one 0.05 s frame, so this call finds the replan due. The call then reloads the timer
  // with replanPeriod, which is why the second call below leaves moveTarget alone.
  p.replanTimer = 0.04f;
  ReplanGoal(&p);
  ExpectVecNear(p.moveTarget, Vec3{0, 0, -800}, 0.0f);
  EXPECT_FLOAT_EQ(p.replanTimer, p.replanPeriod);
  ExpectVecNear(p.lastReachedPoint, p.position, 0.0f);
  // Not yet due: nothing changes.
  p.moveTarget = {300, 0, 0};
  ReplanGoal(&p);
  ExpectVecNear(p.moveTarget, Vec3{300, 0, 0}, 0.0f);
}

TEST_F(AiMoves, ScriptOrdersWalkOrRun) {
  Perso& p = AddCharacter(1, {0, 0, 0}, kPersoClassDead);
  RunPersoTo(1, Vec3{0, 0, -400});
  EXPECT_EQ(p.aiMode, kAiRunTo);
  EXPECT_NE(p.flags & kPersoFlagRunning, 0u);
  ExpectVecNear(p.moveTarget, Vec3{0, 0, -400}, 0.0f);
  // The walk comes after the run on purpose: it has to clear the running flag that RunPersoTo left
  // set.
  WalkPersoTo(1, Vec3{0, 0, -300});
  EXPECT_EQ(p.aiMode, kAiWalkTo);
  EXPECT_EQ(p.flags & kPersoFlagRunning, 0u);
}

class AiDodge : public AiRig {
 protected:
  // A character with the floor under it and its opponent at `distance`.
  Perso& Dodger(float distance) {
    Perso& p = AddCharacter(1, {0, 0, 0}, kPersoClassDead);
    AddCharacter(2, {0, 0, -distance}, kPersoClassHero);
    p.opponentRow = 2;
    p.aiMode = kAiFight;
    p.actionPriority = 0;
    p.actionAnimSerial = -1;
    return p;
  }
  // Height grows downwards, so a box centred at y = 10 lies beneath characters standing at y = 0.
  void AddFloor() { AddWall({0, 10, 0}, {1000, 5, 1000}); }
};

// Trying twenty seeds shows that the refusal does not hang on a draw. The odd goal {1, 2, 3}
// serves as a marker: it would change if Dodge chose a step before checking aiAllowed.
TEST_F(AiDodge, AFrozenCharacterNeverDodges) {
  AddFloor();
  Perso& p = Dodger(300);
  p.aiAllowed = 0;
  p.moveTarget = {1, 2, 3};
  for (uint32_t seed = 0; seed < 20; ++seed) {
    platform::SRand(seed);
    EXPECT_EQ(Dodge(1), 0);
  }
  EXPECT_EQ(p.aiMode, kAiFight);
  ExpectVecNear(p.moveTarget, Vec3{1, 2, 3}, 0.0f);
  EXPECT_EQ(p.flags & kPersoFlagBusy, 0u);
}

// The cases fit a threshold of 40, plus 12 for each difficulty level, plus 15 when the opponent is
// nearer than 400. At difficulty 3 and 399 units that is 40 + 36 + 15 = 91, so a draw of 90 dodges
// and 91 does not; at exactly 400 the 15 is lost.
TEST_F(AiDodge, AtDifficultyThreeAndCloseTheThresholdIs91) {
  AddFloor();
  Build();
  struct Case {
    int difficulty;
    float distance;
    int draw;
    bool dodges;
  };
  const Case cases[] = {
      {3, 399, 90, true}, {3, 399, 91, false}, {0, 399, 54, true},  {0, 399, 55, false},
      {0, 400, 39, true}, {0, 400, 40, false}, {2, 600, 63, true},  {2, 600, 64, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "difficulty " << c.difficulty << " at " << c.distance << " draw " << c.draw);
    Difficulty = c.difficulty;
    Perso& p = Dodger(c.distance);
    p.targetRow = -1;
    // Seeding comes after the setup because the chosen draw must be the first one DodgeOrNotice
    // makes.
    SeedFor([&] { return AiWhole(100) == c.draw; });
    DodgeOrNotice(1, 2, 45.0f);
    if (c.dodges) {
      EXPECT_TRUE(p.aiMode == kAiDodgeMove || p.aiMode == kAiDodgeAction) << p.aiMode;
      EXPECT_FLOAT_EQ(p.aiTimer, 45.0f);
    } else {
      EXPECT_EQ(p.aiMode, kAiFight);
      EXPECT_EQ(p.targetRow, 2);
    }
  }
}

TEST_F(AiDodge, ModesFourteenAndFifteenAndTheUnableNoticeInstead) {
  AddFloor();
  struct Case {
    int mode;
    int mayDodge;
    int pathBound;
  };
  const Case cases[] = {{kAiDodgeMove, 1, 0}, {kAiDodgeAction, 1, 0}, {kAiFight, 0, 0}, {kAiFight, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Perso& p = Dodger(300);
    p.aiMode = c.mode;
    p.mayDodge = c.mayDodge;
    p.pathBound = c.pathBound;
    p.targetRow = -1;
    // A draw of 0 is below every threshold tested above, so chance cannot explain the refusal; the
    // mode, mayDodge or pathBound must.
    SeedFor([] { return AiWhole(100) == 0; });
    DodgeOrNotice(1, 2, 45.0f);
    EXPECT_EQ(p.targetRow, 2);
    EXPECT_EQ(p.aiMode, kAiFight);
  }
}

TEST_F(AiDodge, WithoutDodgeAnimationsACharacterOnlyStepsOrStays) {
  AddFloor();
  for (uint32_t seed = 0; seed < 64; ++seed) {
    Perso& p = Dodger(300);
    platform::SRand(seed);
    EXPECT_EQ(Dodge(1), 1);
    // Staying put is also kAiDodgeMove, with the character's own position as the goal, so one mode
    // covers both outcomes.
    EXPECT_EQ(p.aiMode, kAiDodgeMove) << "seed " << seed;
  }
}

// The opponent is towards -z and +x is the character's right, so {200, 0, -100} goes right and 100
// nearer to the opponent. Distance decides between outcomes of the same draw: k = 4 rolls at 300
// but steps at 301.
TEST_F(AiDodge, DrawsPickRollsAndStepsByDistance) {
  AddFloor();
  struct Case {
    int k;
    float distance;
    int action;  // -1: a step
    Vec3 step;   // from the character facing -z
  };
  const Case cases[] = {
      {0, 300, A_DODGE_L, {}},   {0, 150, -1, {200, 0, 0}},     {1, 300, -1, {200, 0, 0}},
      {1, 500, -1, {200, 0, -100}}, {2, 300, A_DODGE_R, {}},   {3, 300, -1, {-200, 0, 0}},
      {4, 300, A_DODGE_B, {}},   {4, 301, -1, {200, 0, -100}}, {6, 300, A_DODGE_F, {}},
      {6, 500, -1, {-200, 0, -100}}, {7, 300, -1, {-200, 0, -100}}, {8, 300, -1, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "k " << c.k << " at " << c.distance);
    Perso& p = Dodger(c.distance);
    for (int a : {A_DODGE_L, A_DODGE_R, A_DODGE_F, A_DODGE_B}) GiveAction(1, a);
    // Cleared so that the busy check below sees a flag set by this dodge and not by an earlier
    // roll of the same row.
    p.flags &= ~kPersoFlagBusy;
    // AiWhole(8) normally gives 0 to 7; the generator's largest value is the one that yields 8,
    // for which the character stays where it is.
    if (c.k == 8)
      SeedFor([] { return platform::Rand() == platform::kRandMax; });
    else
      SeedFor([&] { return AiWhole(8) == c.k; });
    EXPECT_EQ(Dodge(1), 1);
    if (c.action != -1) {
      EXPECT_EQ(p.aiMode, kAiDodgeAction);
      EXPECT_EQ(p.stateCode, c.action);
      EXPECT_NE(p.flags & kPersoFlagBusy, 0u);
    } else {
      EXPECT_EQ(p.aiMode, kAiDodgeMove);
      ExpectVecNear(p.moveTarget, c.step, 1e-3f);
    }
  }
}

TEST_F(AiDodge, AStepBehindAWallOrOverADropStaysOrRolls) {
  // A wall to the character's right; no floor at all.
  AddWall({100, 0, 0}, {5, 300, 300});
  Build();
  // Without the A_DODGE_B animation the same draws leave the character where it stands.
  for (bool rollBack : {false, true}) {
    SCOPED_TRACE(rollBack);
    Perso& p = Dodger(300);
    if (rollBack) GiveAction(1, A_DODGE_B);
    // k = 1 (a step to the right, into the wall), then j = 0 (roll back).
    SeedFor([] { return AiWhole(8) == 1 && AiWhole(3) == 0; });
    Dodge(1);
    if (rollBack) {
      EXPECT_EQ(p.aiMode, kAiDodgeAction);
      EXPECT_EQ(p.stateCode, A_DODGE_B);
    } else {
      EXPECT_EQ(p.aiMode, kAiDodgeMove);
      ExpectVecNear(p.moveTarget, p.position, 0.0f);
    }
    // k = 7, a step back left over the drop: no ground, so it stays.
    SeedFor([] { return AiWhole(8) == 7 && AiWhole(3) == 2; });
    // This step heads left, away from the wall, so only the missing ground can refuse it. The
    // second draw of 2 means staying, even in the pass where the roll back is available.
    Dodge(1);
    EXPECT_EQ(p.aiMode, kAiDodgeMove);
    ExpectVecNear(p.moveTarget, p.position, 0.0f);
  }
}

}  // namespace
