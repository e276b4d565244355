// Wall feelers: which walls the two feelers see, the avoidance timer, and
// the turns chosen for each side of the target.
#include "math/collision/wall_feelers.h"

#include "math/collision/tests/collision_fixture.h"
#include "math/frame.h"
#include "math/quaternion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Replaces the character's real turning with a script: it hands out prepared side values and logs
// each turn it is asked for. The tests put a root frame before a box wall, build the level, and
// then either ask whether the feelers are blocked or run one steering step. The step's effect is
// read from the log, the avoidance timer and the last point whose side was asked.
class ScriptedTurns : public FeelerTurns {
 public:
  explicit ScriptedTurns(std::vector<float> sides) : sides_(std::move(sides)) {}
  float SideOfPoint(Frame*, const Vec3& point) override {
    lastPoint = point;
    // After the last scripted value that value repeats, so the list needs at least one entry.
    const float s = next_ < sides_.size() ? sides_[next_] : sides_.back();
    ++next_;
    return s;
  }
  // Angles are logged in tenths, cut towards zero: -0.2 becomes T-2.
  void Turn(float angle) override { log += "T" + std::to_string(int(angle * 10.0f)) + " "; }
  void TurnLeft(int animate) override { log += "L" + std::to_string(animate) + " "; }
  void TurnRight(int animate) override { log += "R" + std::to_string(animate) + " "; }
  std::string log;
  Vec3 lastPoint{0, 0, 0};

 private:
  std::vector<float> sides_;
  size_t next_ = 0;
};

class WallFeelersTest : public ::testing::Test {
 protected:
  Frame root{WorldFrame(), {0, 0, 0}, {0, 0, 0, 1}, 1.0f};
  CollisionLevel level;
};

TEST_F(WallFeelersTest, FeelersSeeWallsAheadFromEitherSide) {
  struct Case {
    const char* name;
    Vec3 half, position;
    uint32_t flags;
    float yaw;  // the character's turn about y
    int expect;
  };
  // At yaw 0 the character looks along -z. A face 29 ahead is within reach and one 59 ahead is
  // not; a wall without flag bit 0x1 is ignored.
  const Case cases[] = {
      {"wall ahead", {100, 100, 1}, {0, 0, -30}, 0x1, 0.0f, 1},
      {"wall beyond reach", {100, 100, 1}, {0, 0, -60}, 0x1, 0.0f, 0},
      {"wall behind", {100, 100, 1}, {0, 0, 30}, 0x1, 0.0f, 0},
      {"turned towards it", {100, 100, 1}, {0, 0, 30}, 0x1, 3.14159265f, 1},
      {"not colliding", {100, 100, 1}, {0, 0, -30}, 0x2, 0.0f, 0},
      {"only the right feeler", {5, 100, 5}, {25, 0, -35}, 0x1, 0.0f, 1},
      {"low wall under the feelers", {100, 10, 1}, {0, 0, -30}, 0x1, 0.0f, 0},
      // Inside a box the feelers cross its faces from behind.
      {"inside a room", {28, 100, 35}, {0, 0, 0}, 0x1, 0.0f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CollisionLevel caseLevel;
    caseLevel.Add("aa_wall", c.half, c.position, c.flags);
    caseLevel.Build();
    // The root is shared by all cases, so the yaw is set even when it is 0; otherwise the half
    // turn would carry over.
    FrameSetOrientation(&root, WorldFrame(), QuatFromAxisAngle({0, 1, 0}, c.yaw));
    EXPECT_EQ(WallFeelersBlocked(&root), c.expect);
  }
}

TEST_F(WallFeelersTest, FreeFeelersOnlyCountTheTimerDown) {
  level.Add("aa_wall", {100, 100, 1}, {0, 0, -300}, 0x1);
  level.Build();
  // With a step of 0.1, 0.25 falls to 0.15, while 0.05 stops at 0 and does not go negative.
  for (float start : {0.25f, 0.05f, 0.0f}) {
    SCOPED_TRACE(start);
    FeelerCharacter c;
    c.rootNode = &root;
    c.avoidanceTimer = start;
    ScriptedTurns turns({1.0f});
    SteerFromWalls(&c, &turns, 0.1f);
    EXPECT_NEAR(c.avoidanceTimer, std::max(0.0f, start - 0.1f), 1e-6f);
    EXPECT_EQ(turns.log, "");
  }
}

TEST_F(WallFeelersTest, BlockedCharacterTurnsTowardsItsTarget) {
  level.Add("aa_wall", {100, 100, 1}, {0, 0, -30}, 0x1);
  level.Build();
  struct Case {
    std::vector<float> sides;
    int preferred;
    const char* expectLog;
  };
  // Sides are the successive answers: positive turns right, negative left. In the second case 0.5
  // gives R1, -0.2 has crossed over and gives T-2 and L1, then 0.1 gives T1. An answer of 0 leaves
  // the choice to preferredTurnSide, 1 for L0 and 0 for R0.
  const Case cases[] = {
      {{0.5f, 0.3f}, 0, "R1 "},
      {{0.5f, -0.2f, 0.1f}, 0, "R1 T-2 L1 T1 "},  // overshoot: turned back both ways
      {{-0.5f, -0.1f}, 0, "L1 "},
      {{-0.5f, 0.2f}, 0, "L1 T2 "},
      {{0.0f}, 1, "L0 "},
      {{0.0f}, 0, "R0 "},
      {{0.5f, 0.0f}, 1, "R1 L0 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expectLog);
    FeelerCharacter character;
    character.rootNode = &root;
    // The root frame stays at the origin, so the height of 7 expected below can come only from
    // this field.
    character.rootPosition = {1, 7, 2};
    character.aiTarget = {40, 99, -80};
    character.preferredTurnSide = c.preferred;
    character.avoidanceTimer = 0.5f;
    ScriptedTurns turns(c.sides);
    SteerFromWalls(&character, &turns, 0.1f);
    EXPECT_EQ(turns.log, c.expectLog);
    // While the feelers are blocked the timer does not run, even though 0.1 was passed as the
    // step.
    EXPECT_EQ(character.avoidanceTimer, 0.5f);
    // The target at the character's own height.
    EXPECT_EQ(turns.lastPoint.x, 40.0f);
    EXPECT_EQ(turns.lastPoint.y, 7.0f);
    EXPECT_EQ(turns.lastPoint.z, -80.0f);
  }
}

}  // namespace
