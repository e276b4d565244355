// The trajectory players on characters and level objects, and the patrol
// routes: a character taken along a path and handed back to its AI, one
// player per thing, a lift carrying who stands on it, and a route assigned,
// attached at its nearest visible point, walked to its end.
#include "characters/traject_players.h"

#include "characters/ai_modes.h"
#include "characters/tests/ai_rig.h"
#include "math/tests/vec_expect.h"
#include "resources/level/level_tables.h"
#include "resources/level/tests/tot_fixtures.h"
#include "resources/level/tot_file.h"

#include <gtest/gtest.h>

namespace {

constexpr int kPathRow = 40;

using TrajectCharacters = AiRig;

int StepUntilStopped(int slot) {
  int steps = 0;
  while (TrajectoryPlayers[slot].active && steps < 1000) {
    GereTraject(slot);
    ++steps;
  }
  return steps;
}

TEST_F(TrajectCharacters, ACharacterIsTakenAlongThePathAndHandedBack) {
  Perso& p = AddCharacter(1, {0, 0, 0}, kPersoClassDead);
  p.patrolTraject = 5;
  InstallCameraPath(kPathRow, {{0, {0, 0, 0}}, {1000, {100, 0, 0}}}, 1, 1e6f);
  const int slot = StartPersoOnTraject(kPathRow, 1, kTrajectKindCharacter, 1, 1.0f);
  ASSERT_NE(slot, -1);
  EXPECT_EQ(p.aiMode, kAiOnTraject);
  EXPECT_EQ(p.patrolTraject, -1);
  EXPECT_NE(p.flags & kPersoFlagFreeSweep, 0u);
  for (int i = 0; i < 10; ++i) GereTraject(slot);
  // A character follows its player's placement at rate 6 (0.3 a step).
  EXPECT_GT(p.position.x, 25.0f);
  EXPECT_LT(p.position.x, 45.0f);
  // The rest of the 1 s segment (20 steps of 0.05 s), the 0.75 s settle
  // (15), then the stop.
  const int steps = 10 + StepUntilStopped(slot);
  EXPECT_GE(steps, 35);
  EXPECT_LE(steps, 36);
  EXPECT_NEAR(p.position.x, 100.0f, 2.0f);  // the last placement is the settle's last but one
  EXPECT_EQ(p.aiMode, kAiIdle);
  RemoveCameraPath(kPathRow);
}

TEST_F(TrajectCharacters, APathOfOnePointSettlesThereWithoutReadingPastIt) {
  Perso& p = AddCharacter(1, {0, 0, 0}, kPersoClassDead);
  InstallCameraPath(kPathRow, {{0, {40, 0, -40}}});
  const int slot = StartPersoOnTraject(kPathRow, 1, kTrajectKindCharacter, 1, 1.0f);
  ASSERT_NE(slot, -1);
  EXPECT_EQ(p.position.x, 40.0f);  // placed at once, unsmoothed
  const int steps = StepUntilStopped(slot);
  EXPECT_GE(steps, 16);  // the settle's 0.75 s, then the stop
  EXPECT_LE(steps, 17);
  EXPECT_NEAR(p.position.x, 40.0f, 1e-3f);
  EXPECT_EQ(p.aiMode, kAiIdle);
  RemoveCameraPath(kPathRow);
}

TEST_F(TrajectCharacters, OnePlayerPerThingAndNoneForTheDead) {
  Perso& p = AddCharacter(1, {0, 0, 0}, kPersoClassDead);
  InstallCameraPath(kPathRow, {{0, {0, 0, 0}}, {1000, {100, 0, 0}}});
  const int first = StartPersoOnTraject(kPathRow, 1, kTrajectKindCharacter, 1, 1.0f);
  const int second = StartPersoOnTraject(kPathRow, 0, kTrajectKindCharacter, 1, 1.0f);
  ASSERT_NE(second, -1);
  EXPECT_EQ(TrajectoryPlayers[first].active, first == second ? 1 : 0);
  EXPECT_EQ(TrajectoryPlayers[second].loopsLeft, -1);  // plays 0: endless
  StopPersoTrajects(1);
  EXPECT_EQ(TrajectoryPlayers[second].active, 0);
  p.life = 1;
  EXPECT_EQ(StartPersoOnTraject(kPathRow, 1, kTrajectKindCharacter, 1, 1.0f), -1);
  RemoveCameraPath(kPathRow);
}

TEST_F(TrajectCharacters, ALiftCarriesWhoStandsOnItButNotWhoLies) {
  AddWall({0, 10, 0}, {100, 5, 100});  // object 0: the lift
  Build();
  for (const ObjectListEntry& e : LevelObjectStateList) LevelObjectList.push_back(e);
  Perso& standing = AddCharacter(1, {0, 0, 0}, kPersoClassDead);
  Perso& lying = AddCharacter(2, {50, 0, 0}, kPersoClassDead);
  standing.floorObjectIndex = lying.floorObjectIndex = 0;
  lying.flags |= kPersoFlagLying;
  InstallCameraPath(kPathRow, {{0, {0, 10, 0}}, {1000, {0, -90, 0}}}, 1, 1e6f);
  const int slot = StartTraject(kPathRow, kTrajectModeWorld, 1, kTrajectKindObject, 0, nullptr, 1.0f);
  ASSERT_NE(slot, -1);
  EXPECT_NE(LevelObjectList[0].node->objectFlags & kObjectMovedByTraject, 0u);
  StepUntilStopped(slot);
  // Carried by the lift's own moves: to the settle's last placement but one.
  EXPECT_NEAR(standing.position.y, -100.0f, 0.5f);
  EXPECT_EQ(lying.position.y, 0.0f);
  LevelObjectList.clear();
  RemoveCameraPath(kPathRow);
}

TEST_F(TrajectCharacters, PlacingOnAPointClampsItsIndex) {
  Perso& p = AddCharacter(1, {0, 0, 0}, kPersoClassDead);
  InstallTraject(3, kTrajectOpenPath, kTotColourPath, "aa", {{10, 0, 0}, {20, 0, 0}, {30, 0, 0}});
  struct Case {
    int point;
    float x;
  };
  for (const Case& c : {Case{-3, 10}, Case{1, 20}, Case{2, 30}, Case{99, 30}}) {
    PlacePersoOnTrajectPoint(1, 3, c.point);
    EXPECT_EQ(p.position.x, c.x) << c.point;
  }
  EXPECT_EQ(p.patrolTraject, -1);
}

TEST_F(TrajectCharacters, ALyingCharacterGetsItsRouteButWalksItOnlyOnceAttached) {
  Perso& p = AddCharacter(1, {0, 0, 0}, kPersoClassDead, 1.0f);
  InstallTraject(3, kTrajectOpenPath, kTotColourPath, "aa", {{0, 0, -800}, {0, 0, -200}, {300, 0, -200}});
  p.posture = 1;
  SetPersoTraject(1, 3);
  EXPECT_EQ(p.patrolTraject, 3);
  EXPECT_EQ(p.patrolPoint, 0);
  EXPECT_EQ(p.patrolPointCount, 3);
  EXPECT_EQ(p.aiMode, kAiIdle);
  Quaternion q;
  FrameGetOrientation(&q, &p.model.frame, WorldFrame());
  EXPECT_NEAR(q.w, 1.0f, 1e-6f);
  p.posture = 0;
  AttachPersoToTraject(1);
  EXPECT_EQ(p.aiMode, kAiPatrol);
  EXPECT_EQ(p.patrolPoint, 1);  // the nearest visible point
  ExpectVecNear(p.moveTarget, Vec3{0, -30, -200}, 0.0f);
}

TEST_F(TrajectCharacters, ThePatrolEndsAfterItsLastPointAndIsNotAttachedAgain) {
  Perso& p = AddCharacter(1, {0, 0, 0}, kPersoClassDead);
  InstallTraject(3, kTrajectOpenPath, kTotColourPath, "aa", {{0, 0, -100}, {0, 0, -200}});
  SetPersoTraject(1, 3);
  EXPECT_EQ(p.patrolPoint, 0);
  EXPECT_EQ(AdvancePatrolPoint(1), 0);
  ExpectVecNear(p.moveTarget, Vec3{0, 0, -200}, 0.0f);
  EXPECT_EQ(AdvancePatrolPoint(1), 1);
  EXPECT_EQ(p.patrolTraject, -1);
  EXPECT_EQ(p.patrolPoint, -1);
  p.aiMode = kAiFight;
  AttachPersoToTraject(1);
  EXPECT_EQ(p.aiMode, kAiFight);
  // The mode step resumes at the end of the route.
  SetPersoTraject(1, 3);
  p.patrolPoint = 1;
  p.aiKind = kAiKindScripted;
  p.moveTarget = p.position;
  UpdatePersoMode(1);
  EXPECT_EQ(p.patrolTraject, -1);
  EXPECT_EQ(p.aiMode, kAiIdle);
}

TEST_F(TrajectCharacters, WithNoPointInSightTheRouteStartsAtTheNearest) {
  AddWall({0, 0, -100}, {2000, 300, 10});
  Build();
  Perso& p = AddCharacter(1, {0, 0, 0}, kPersoClassDead);
  InstallTraject(3, kTrajectOpenPath, kTotColourPath, "aa", {{-900, 0, -300}, {100, 0, -300}, {500, 0, -300}});
  EXPECT_EQ(NearestVisiblePatrolPoint(1, 3), -1);
  EXPECT_EQ(FindNearestTrajectPoint(1, 3), 1);
  p.patrolTraject = 3;
  AttachPersoToTraject(1);
  EXPECT_EQ(p.patrolPoint, 1);
  // A trajectory without points has no nearest point.
  EXPECT_EQ(FindNearestTrajectPoint(1, 7), -1);
}

}  // namespace
