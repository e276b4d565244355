// Hideouts, attack positions and the path search on small worlds built in
// code: the tables' limits, names and occupants, scores and choices, and
// the way around a wall along a path trajectory.
#include "characters/cachettes.h"

#include "characters/action_table.h"
#include "characters/ai_modes.h"
#include "characters/ai_random.h"
#include "characters/path_search.h"
#include "characters/tests/ai_rig.h"
#include "math/tests/vec_expect.h"
#include "resources/level/tot_file.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using Cachettes = AiRig;

Cachette* AddHideout(const Vec3& at, const char* zone = "aa") {
  Cachette* c = InitCachetteOnPos(at.x, at.y, at.z);
  c->SetName(zone[0], zone[1]);
  c->light = 0;
  return c;
}

TEST_F(Cachettes, TheTablesStopTheGameOnlyBeyondTheirCapacity) {
  struct Case {
    Cachette* (*add)(float, float, float);
    int capacity;
    const char* message;
  };
  const Case cases[] = {
      {InitCachetteOnPos, 150, "(InitCachetteOnPos) HIDE_MAX_CACHETTES REACHED!!!"},
      {InitAttackPosOnPos, 100, "(InitAttackPosOnPos) ATTC_MAX_CACHETTES REACHED!!!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    for (int i = 0; i < c.capacity; ++i) {
      Cachette* place = c.add(float(i), 0, 0);
      ASSERT_NE(place, nullptr);
      EXPECT_EQ(place->index, i);
    }
    try {
      c.add(0, 0, 0);
      ADD_FAILURE() << "no stop at " << c.capacity + 1;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  EXPECT_EQ(HideoutCachetteCount, 150);
  EXPECT_EQ(AttackCachetteCount, 100);
  DeleteAllCachettes();
  EXPECT_EQ(HideoutCachetteCount, 0);
  EXPECT_EQ(AttackCachettes[0], nullptr);
}

TEST_F(Cachettes, PlacesFromTrajectoriesTakeKindNameAndSecondPoint) {
  InstallTraject(3, kTrajectHideouts, kTotColourHideouts, "Ab", {{1, 2, 3}, {4, 5, 6}}, {{7, 8, 9}, {1, 1, 1}});
  InstallTraject(4, kTrajectHideouts, kTotColourHideoutsAlt, "cd", {{10, 0, 0}});
  InstallTraject(5, kTrajectAttackPositions, kTotColourAttackPositions, "EF", {{20, 0, 0}});
  InitCachettesFromTraject(3);
  InitCachettesFromTraject(4);
  InitAttackPosFromTraject(5);
  ASSERT_EQ(HideoutCachetteCount, 3);
  ASSERT_EQ(AttackCachetteCount, 1);
  const Cachette& a = *HideoutCachettes[0];
  EXPECT_EQ(a.kind, kCachetteCrouch);
  EXPECT_STREQ(a.name, "ab");
  ExpectVecNear(a.position, Vec3{1, 2, 3}, 0.0f);
  ExpectVecNear(a.second, Vec3{7, 8, 9}, 0.0f);
  EXPECT_EQ(a.radius, 150.0f);
  EXPECT_EQ(a.light, 0);  // the scene's light measure gives 0 everywhere
  EXPECT_EQ(HideoutCachettes[1]->index, 1);
  EXPECT_EQ(HideoutCachettes[2]->kind, kCachetteStand);
  EXPECT_EQ(AttackCachettes[0]->kind, kCachetteAttack);
  EXPECT_STREQ(AttackCachettes[0]->name, "ef");
}

TEST_F(Cachettes, ZoneNamesMatchWhateverTheLetterCase) {
  AddCharacter(1, {0, 0, 0}, kPersoClassDead);
  struct Case {
    const char* name;
    const char* zone;
    int matches;
  };
  const Case cases[] = {{"AA", "AA", 1}, {"aA", "AA", 1}, {"aa", "aa", 1}, {"ab", "AA", 0}, {"aa", "Aa", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.zone);
    Cachette place;
    place.SetName(c.name[0], c.name[1]);
    std::copy(c.zone, c.zone + 3, PersoTable[1].zoneCode);
    EXPECT_EQ(place.MatchesZone(1), c.matches);
  }
}

TEST_F(Cachettes, OccupantsAreListedOnceAndNobodyIsPickedFromAnEmptyPlace) {
  Cachette c;
  EXPECT_EQ(c.PickRandomOccupant(), -1);
  EXPECT_EQ(c.AddOccupant(4), 1);
  EXPECT_EQ(c.AddOccupant(4), 0);  // already there
  EXPECT_EQ(c.AddOccupant(5), 0);  // the one slot in use is taken
  EXPECT_EQ(c.occupantCount, 1);
  for (int i = 0; i < 10; ++i) {
    const int picked = c.PickRandomOccupant();
    EXPECT_TRUE(picked == 4 || picked == -1) << picked;
  }
  c.RemoveOccupant(4);
  EXPECT_EQ(c.occupantCount, 0);
  EXPECT_EQ(c.AddOccupant(5), 1);
  c.slotsInUse = 5;
  EXPECT_EQ(c.AddOccupant(6), 1);
  EXPECT_EQ(c.occupantCount, 2);
}

TEST_F(Cachettes, TheFirstOfEqualBestScoresIsChosen) {
  AddWall({0, 0, 60}, {30, 300, 5});  // hides (0, 0, 100) from the player
  Build();
  AddCharacter(0, {0, 0, -1000}, kPersoClassHero);
  AddCharacter(1, {0, 0, 0}, kPersoClassDead);
  Cachette* left = AddHideout({-100, 0, 0});
  Cachette* right = AddHideout({100, 0, 0});
  EXPECT_EQ(ScoreCachette(left, 1), 50);  // (100 + 0 + 0 + 100) / 4
  EXPECT_EQ(ScoreCachette(right, 1), 50);
  EXPECT_EQ(FindBestHideout(1), left);
  // Hidden from the player scores better; the character's own place and a
  // place of another zone score 0.
  Cachette* hidden = AddHideout({0, 0, 100});
  EXPECT_EQ(ScoreCachette(hidden, 1), 67);
  EXPECT_EQ(FindBestHideout(1), hidden);
  PersoTable[1].aiPoint = hidden;
  EXPECT_EQ(ScoreCachette(hidden, 1), 0);
  EXPECT_EQ(FindBestHideout(1), left);
  left->SetName('b', 'b');
  EXPECT_EQ(FindBestHideout(1), right);
  hidden->enabled = 0;
  PersoTable[1].aiPoint = nullptr;
  EXPECT_EQ(ScoreCachette(hidden, 1), 0);
}

TEST_F(Cachettes, AttackPositionsFartherThan1400ScoreNothing) {
  AddCharacter(0, {2000, 0, 0}, kPersoClassHero);
  AddCharacter(1, {0, 0, 0}, kPersoClassDead);
  struct Case {
    float x;
    int score;
  };
  const Case cases[] = {{1399, 1}, {1401, 0}, {1000, 5}, {100, 14}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    Cachette place;
    place.kind = kCachetteAttack;
    place.SetName('a', 'a');
    place.position = {c.x, 0, 0};
    place.second = {c.x + 50, 0, 0};  // towards the target
    EXPECT_EQ(ScoreCachette(&place, 1), c.score);
  }
  // A second point farther from the target than the place itself: unusable.
  Cachette place;
  place.kind = kCachetteAttack;
  place.SetName('a', 'a');
  place.position = {100, 0, 0};
  place.second = {50, 0, 0};
  EXPECT_EQ(ScoreCachette(&place, 1), 0);
}

TEST_F(Cachettes, AveragesCountLargeValuesAs100) {
  EXPECT_EQ(AverageScore({}), 0);
  EXPECT_EQ(AverageScore({0, 0}), 0);
  EXPECT_EQ(AverageScore({50, 100}), 75);
  EXPECT_EQ(AverageScore({70000, 0}), 50);
  EXPECT_EQ(AverageScore({1, 2, 2}), 1);
}

TEST_F(Cachettes, APointInPlainViewIsTheAnswerAndClearsThePath) {
  Perso& p = AddCharacter(1, {0, 0, 0}, kPersoClassDead);
  p.moveTarget = {5, 0, 5};
  p.pathTraject = 3;
  p.pathActive = 1;
  p.viaPath = 1;
  const Vec3 point{300, 0, -400};
  ExpectVecNear(ChoosePathTraject(1, point, 1, 5), point, 0.0f);
  EXPECT_EQ(p.viaPath, 0);
  EXPECT_EQ(p.pathTraject, -1);
  EXPECT_EQ(p.pathActive, 0);
  ExpectVecNear(p.lastReachedPoint, point, 0.0f);
  ExpectVecNear(p.finalDestination, Vec3{5, 0, 5}, 0.0f);
  // Path search off: the point, nothing recorded.
  p.pathAllowed = 0;
  p.viaPath = 1;
  ExpectVecNear(ChoosePathTraject(1, Vec3{1, 2, 3}, 1, 5), Vec3{1, 2, 3}, 0.0f);
  EXPECT_EQ(p.viaPath, 1);
}

TEST_F(Cachettes, AWallIsWalkedRoundAlongAPathOfTheZone) {
  AddWall({0, 0, -500}, {200, 300, 10});
  Build();
  // Two paths round the wall; only the second is of the character's zone.
  InstallTraject(3, kTrajectOpenPath, kTotColourPath, "BB", {{-300, 0, 0}, {-300, 0, -1000}});
  InstallTraject(4, kTrajectOpenPath, kTotColourPath, "aa", {{300, 0, -20}, {300, 0, -500}, {300, 0, -1000}});
  Perso& p = AddCharacter(1, {0, 0, 0}, kPersoClassDead);
  p.lastReachedPoint = p.position;
  const Vec3 goal{0, 0, -1000};
  EXPECT_EQ(IsPointReachable(1, goal), 0);
  const Vec3 answer = ChoosePathTraject(1, goal, 1, 5);
  ExpectVecNear(answer, Vec3{300, 0, -20}, 0.0f);
  EXPECT_EQ(p.pathTraject, 4);
  EXPECT_EQ(p.pathPoint, 0);
  EXPECT_EQ(p.pathExitPoint, 2);
  EXPECT_EQ(p.pathActive, 1);
  EXPECT_EQ(p.pathDirection, 1);
  EXPECT_EQ(p.viaPath, 1);
  ExpectVecNear(p.finalDestination, goal, 0.0f);
  // Nothing of the zone: the current goal stays.
  std::copy("CC", "CC" + 3, p.zoneCode);
  p.moveTarget = {7, 0, 7};
  ExpectVecNear(ChoosePathTraject(1, goal, 1, 5), Vec3{7, 0, 7}, 0.0f);
}

TEST_F(Cachettes, AClosedPathNeverAnswersItsLastIndex) {
  // The last point repeats the first (a hair apart, so that it is strictly
  // the nearest to the points asked about).
  InstallTraject(3, kTrajectClosedPath, kTotColourPath, "aa",
                 {{0, 0, 0}, {100, 0, 0}, {100, 0, 100}, {0, 0, 100}, {0, 0, 0.5f}});
  int index = -1;
  NearestPathPoint(Vec3{0, 0, 1}, 3, &index);
  EXPECT_EQ(index, 0);
  Vec3 at;
  NearestReachablePathPoint(3, &index, Vec3{0, 0, 1}, &at);
  EXPECT_EQ(index, 0);
  ExpectVecNear(at, Vec3{0, 0, 0}, 0.0f);
  // Stepping forward from the point before the last wraps to 0; backward
  // from 0 goes to the point before the last.
  index = 3;
  ExpectVecNear(PathNextPoint(3, &index, 1), Vec3{0, 0, 0}, 0.0f);
  EXPECT_EQ(index, 0);
  PathNextPoint(3, &index, 0);
  EXPECT_EQ(index, 3);
  // The shorter way round: from 0 to 3 is back over the last point.
  EXPECT_NEAR(PathLength(3, 0, 3), 99.5f, 1e-3f);
  EXPECT_NEAR(PathTotalLength(3), 399.5f, 1e-3f);
  EXPECT_EQ(PathDirection(3, 0, 3), 0);
  EXPECT_EQ(PathDirection(3, 0, 1), 1);
  // An open path runs by its indices.
  InstallTraject(4, kTrajectOpenPath, kTotColourPath, "aa", {{0, 0, 0}, {100, 0, 0}, {200, 0, 0}});
  EXPECT_EQ(PathDirection(4, 2, 0), 0);
  EXPECT_EQ(PathDirection(4, 1, 1), 1);
  EXPECT_FLOAT_EQ(PathLength(4, 2, 0), 200.0f);
  // A point index past the end reads nothing.
  ExpectVecNear(TrajectPoint(4, 3), Vec3{0, 0, 0}, 0.0f);
}

TEST_F(Cachettes, SeekingCoverTakesTheBestHideoutOnceHidesAreLeft) {
  AddCharacter(0, {0, 0, -1000}, kPersoClassHero);
  Perso& p = AddCharacter(1, {0, 0, 0}, kPersoClassDead);
  p.aiMode = kAiFlee;
  p.maxHides = 2;
  EXPECT_EQ(SeekCover(1), 0);  // no hideouts
  Cachette* c = AddHideout({0, 0, 300}, "aa");
  EXPECT_EQ(SeekCover(1), 1);
  EXPECT_EQ(p.aiPoint, c);
  EXPECT_EQ(p.aiMode, kAiGotoHideout);
  EXPECT_EQ(p.hidesUsed, 1);
  ExpectVecNear(p.moveTarget, Vec3{0, 0, 300}, 0.0f);
  // Arriving: listed as occupant, the hide action, the second point as goal.
  EnterHideout(1);
  EXPECT_EQ(p.aiMode, kAiHidden);
  EXPECT_EQ(c->occupantCount, 1);
  EXPECT_EQ(p.stateCode, A_HIDE_UP);
  EXPECT_FLOAT_EQ(p.aiTimer, 5.0f);
  // No hides left: fights on and gives up fleeing.
  p.hidesUsed = 2;
  p.aiMode = kAiFlee;
  EXPECT_EQ(SeekCover(1), 0);
  EXPECT_EQ(p.aiMode, kAiFight);
  EXPECT_EQ(p.fleeEnabled, 0);
}

TEST_F(Cachettes, AFullPlaceWithNobodyToPickNoticesNoOne) {
  AddCharacter(0, {0, 0, -1000}, kPersoClassHero);
  Perso& p = AddCharacter(1, {0, 0, 0}, kPersoClassDead);
  Cachette* c = AddHideout({0, 0, 300});
  // Listed already (so the place refuses it), and the pick finds nobody
  // else: the draw that would notice an occupant notices no one.
  c->AddOccupant(1);
  p.aiPoint = c;
  SeedFor([] { return AiWhole(3) == 0; });
  EnterHideout(1);
  EXPECT_EQ(p.targetRow, -1);
}

}  // namespace
