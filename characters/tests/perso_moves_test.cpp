// Turning about the pivot bone (by rate and by angle, with the turn
// actions), setting the heading, the side test, the walk and fall starters
// and the priority rule of action requests.
#include "characters/perso_moves.h"
#include "characters/perso_placement.h"

#include "characters/action_table.h"
#include "characters/perso.h"
#include "characters/perso_services.h"
#include "characters/tests/anim_rig.h"
#include "math/tests/vec_expect.h"
#include "resources/scene/mesh_object.h"
#include "shell/frame_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Moves characters in PersoTable through the turn, heading, position, walk and fall functions,
// then reads back the heading, the packed heading word, the frames and the running action. Tests
// that depend on animations bind them through AnimRig; the others work on bare rows.
// StartPersoAction puts a character in a known state, and the call under test then makes its own
// request. The fixture resets the rows but not LapTime, so tests involving frame time set it
// themselves.
class PersoMovesTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetAllPersoRows(); }
  void TearDown() override { ResetAllPersoRows(); }
};

void ExpectNear(const Vec3& v, float x, float y, float z) {
  EXPECT_NEAR(v.x, x, 1e-4f);
  EXPECT_NEAR(v.y, y, 1e-4f);
  EXPECT_NEAR(v.z, z, 1e-4f);
}

TEST_F(PersoMovesTest, TurningKeepsThePivotBoneInPlace) {
  Perso& p = PersoTable[3];
  MeshObject& skeleton = p.model;
  FrameAssign(&skeleton.frame, *WorldFrame());
  FrameSetPosition(&p.placement, WorldFrame(), Vec3{0, 0, 0});
  skeleton.nodes.push_back(std::make_unique<MeshNode>(&skeleton.frame, Vec3{10, 0, 0}, Quaternion{0, 0, 0, 1}, 1.0f));
  TurnPerso(3, kPi / 2.0f);
  Vec3 pivot, body;
  GetWorldPosition(&pivot, &skeleton.nodes[0]->frame);
  GetWorldPosition(&body, &skeleton.frame);
  ExpectNear(pivot, 10, 0, 0);
  // The body starts at (-10, 0, 0) from the pivot. A quarter turn about y takes that offset to (0,
  // 0, 10), and adding the pivot at (10, 0, 0) gives (10, 0, 10).
  ExpectNear(body, 10, 0, 10);  // the body frame moved round the pivot
  // This is the offset from pivot to body as it was before the turn.
  ExpectNear(LastTurnPivotOffset, -10, 0, 0);
  EXPECT_FLOAT_EQ(p.heading, kPi / 2.0f);
  // The yaw sits in bits 12 to 23 of the heading word, with 4096 steps to a full turn, so a
  // quarter turn is 1024.
  EXPECT_EQ((p.headingWord >> 12) & 0xFFF, 1024);
  skeleton.nodes.clear();
}

TEST_F(PersoMovesTest, TurnRateIsFrameTimeOverTurnTime) {
  LapTime = 0.05;
  PersoTable[2].speedRot = 0.5f;
  TurnPersoRight(2, 0);
  // speedRot is a time, so a larger value turns more slowly: 0.05 / 0.5 gives 0.1 radians for this
  // frame. The two left turns below take the heading from 0.1 to -0.1.
  EXPECT_NEAR(PersoTable[2].heading, 0.1f, 1e-6f);
  TurnPersoLeft(2, 1);
  TurnPersoLeft(2, 1);
  EXPECT_NEAR(PersoTable[2].heading, -0.1f, 1e-6f);
  // A negative heading wraps into the 12 yaw bits.
  EXPECT_EQ((PersoTable[2].headingWord >> 12) & 0xFFF, (-65) & 0xFFF);
}

TEST_F(PersoMovesTest, HeadingIsSetNotAdded) {
  Perso& p = PersoTable[1];
  // A heading is already there, so a function that added would end at 0.3 plus a quarter turn.
  TurnPerso(1, 0.3f);
  SetPersoHeading(1, 1024);
  EXPECT_FLOAT_EQ(p.heading, kPi / 2.0f);
  EXPECT_EQ((p.headingWord >> 12) & 0xFFF, 1024);
  Quaternion q;
  FrameGetOrientation(&q, &p.placement, WorldFrame());
  // The quaternion holds half the angle, so a quarter turn about y has y = sin(pi / 4).
  EXPECT_NEAR(q.y, std::sin(kPi / 4.0f), 1e-5f);
  SetPersoHeading(1, 4096);  // a full turn is yaw 0
  EXPECT_EQ((p.headingWord >> 12) & 0xFFF, 0);
}

TEST_F(PersoMovesTest, SideOfPointTellsLeftFromRight) {
  Frame node;
  EXPECT_LT(ComputeSideOfPoint(&node, {5, 0, 5}), 0.0f);
  EXPECT_GT(ComputeSideOfPoint(&node, {-5, 0, 5}), 0.0f);
  EXPECT_FLOAT_EQ(ComputeSideOfPoint(&node, {0, 0, 5}), 0.0f);
  EXPECT_FLOAT_EQ(ComputeSideOfPoint(&node, {0, 0, 0}), 0.0f);
  FrameRotate(&node, WorldFrame(), QuatFromAxisAngle({0, 1, 0}, kPi));  // now facing -z
  // The x is the same as in the first check but the sign is reversed: the side is taken from where
  // the node faces, not from the world's x axis.
  EXPECT_GT(ComputeSideOfPoint(&node, {5, 0, -5}), 0.0f);
}

TEST_F(PersoMovesTest, RequestsAreRefusedBelowTheRunningPriority) {
  Perso& p = PersoTable[4];
  ASSERT_EQ(StartPersoAction(4, A_SHOOT, 0.0f), 1);
  // A refusal returns a nonzero value too, here 50, so success has to be tested as equal to 1.
  EXPECT_EQ(SetPersoAction(4, A_WALK, 1.0f), 50);
  EXPECT_EQ(p.stateCode, A_SHOOT);
  EXPECT_EQ(SetPersoAction(4, A_SHOOT, 2.0f), 1);  // equal priority starts
  EXPECT_FLOAT_EQ(p.actionBlend, 2.0f);
  EXPECT_EQ(SetPersoAction(4, A_REPULSE, 1.0f), 1);
  EXPECT_EQ(p.actionPriority, 90);
  // The running action's priority of 90 would refuse the walk. Starting it then clears both bits
  // of 0xC00000 and keeps 0x40000.
  p.actionPriority = 0;
  p.flags = 0x40000 | 0xC00000;
  EXPECT_EQ(SetPersoAction(4, A_WALK, 1.0f), 1);
  EXPECT_EQ(p.stateCode, 71);  // walks with A_WALK_1
  EXPECT_EQ(p.flags, 0x40000);
}

TEST_F(PersoMovesTest, StandingFlagAndPosition) {
  Perso& p = PersoTable[5];
  p.flags = 0x70;
  SetPersoStanding(5, 0);
  EXPECT_EQ(p.flags, kPersoFlagLying);
  SetPersoStanding(5, 1);
  EXPECT_EQ(p.flags, 0);
  // The yaw here is 0x123. SetPersoPosition also copies it into previousHeadingWord; the low 12
  // bits, 0x456, are left out of the check.
  p.headingWord = 0x123456;
  SetPersoPosition(5, {1, 2, 3});
  ExpectNear(p.position, 1, 2, 3);
  Vec3 at;
  ExpectNear(*FrameGetPosition(&at, &p.placement, WorldFrame()), 1, 2, 3);
  EXPECT_EQ(p.previousHeadingWord & 0xFFF000, 0x123000);
  EXPECT_TRUE(p.flags & kPersoFlagLanded);
}

TEST_F(PersoMovesTest, TurningByAnAngleRequestsTheTurnActionAndTurnsTheOtherWay) {
  LapTime = 0.0;
  const struct {
    const char* what;
    void (*turn)(int, int, float);
    int noAnimation;
    float angle;
    int action;
  } cases[] = {
      {"angle 0 does nothing", TurnPersoByAngle, 0, 0.0f, A_STAT},
      {"a positive angle plays A_RIGHT", TurnPersoByAngle, 0, 0.3f, A_RIGHT},
      {"a negative angle plays A_LEFT", TurnPersoByAngle, 0, -0.3f, A_LEFT},
      {"without animation", TurnPersoByAngle, 1, 0.3f, A_STAT},
      {"left by", TurnPersoLeftBy, 0, 0.2f, A_LEFT},
      {"right by", TurnPersoRightBy, 0, 0.2f, A_RIGHT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new rig for each case keeps the heading and action of one from leaking into the next.
    AnimRig rig(2, 1);
    int slot = 900;
    for (int a : {A_STAT, A_LEFT, A_RIGHT}) rig.Bind(0, a, slot++, 10.0f);
    StartPersoAction(2, A_STAT, 0.0f);
    c.turn(2, c.noAnimation, c.angle);
    EXPECT_EQ(rig.perso().stateCode, c.action);
    // The heading ends at minus the angle even without animation. Left by 0.2 and right by 0.2
    // both reach -0.2 and differ only in the action played, whereas TurnPersoRight, which turns by
    // rate, raises the heading.
    EXPECT_FLOAT_EQ(rig.perso().heading, -c.angle);
  }
}

// A turn held while walking or running keeps the move going: the turn
// action only starts from a character that is not on the move.
TEST_F(PersoMovesTest, ATurnDuringAMoveKeepsTheMove) {
  AnimRig rig(3, 1);
  int slot = 900;
  for (int a : {A_STAT, A_RUN, A_LEFT}) rig.Bind(0, a, slot++, 10.0f);
  LapTime = 0.05;
  StartPersoAction(3, A_RUN, 0.0f);
  // A marker value: restarting the run would overwrite it, so finding 4 afterwards shows that the
  // action was left alone while the heading still turned.
  rig.perso().actionTime = 4.0f;
  TurnPersoLeft(3, 0);
  EXPECT_EQ(rig.perso().stateCode, A_RUN);
  EXPECT_FLOAT_EQ(rig.perso().actionTime, 4.0f);
  EXPECT_NEAR(rig.perso().heading, -0.1f, 1e-6f);
  StartPersoAction(3, A_STAT, 0.0f);
  TurnPersoLeft(3, 0);
  EXPECT_EQ(rig.perso().stateCode, A_LEFT);
}

TEST_F(PersoMovesTest, AWalkLeadsInFromStandingAndKeepsGoingOnceWalking) {
  AnimRig rig(0, 1);
  Perso& p = rig.perso();
  int slot = 900;
  for (int a : {A_STAT, A_WALK, A_WALK_1, A_STARTWALK}) rig.Bind(0, a, slot++, 10.0f);
  StartPersoAction(0, A_STAT, 0.0f);
  HeroMoveRequested = 0;
  StartPersoMoveAction1(0);
  EXPECT_EQ(HeroMoveRequested, 1);
  EXPECT_EQ(p.stateCode, A_STARTWALK);
  // A negative action time is a blend still to run, counted in frames: -1 for one frame, -4 for
  // four.
  EXPECT_FLOAT_EQ(p.actionTime, -1.0f);
  StartPersoMoveAction1(0);  // the lead-in (priority 5) is not cut
  EXPECT_EQ(p.stateCode, A_STARTWALK);
  // Walking, a walk request blends over one frame: here into A_WALK_1.
  StartPersoAction(0, A_WALK, 0.0f);
  p.flags |= kPersoFlagNotEnemyWalk1;
  StartPersoMoveAction1(0);
  EXPECT_EQ(p.stateCode, A_WALK_1);
  EXPECT_FLOAT_EQ(p.actionTime, -1.0f);
  // Without a lead-in, a walk from standing blends over four frames.
  p.flags &= ~kPersoFlagNotEnemyWalk1;
  // A handle of -1 means that the character has no such animation, so the walk starts directly.
  // Standing is started again first because the blend length depends on the action being left.
  p.animHandles[0][A_STARTWALK] = -1;
  StartPersoAction(0, A_STAT, 0.0f);
  StartPersoMoveAction1(0);
  EXPECT_EQ(p.stateCode, A_WALK);
  EXPECT_FLOAT_EQ(p.actionTime, -4.0f);
}

TEST_F(PersoMovesTest, FallsAndJumps) {
  Perso& p = PersoTable[6];
  p.position = {1, 2, 3};
  StartPersoFall(6, 0);
  EXPECT_EQ(p.flags & (kPersoFlagFalling | kPersoFlagFrozenInAir), kPersoFlagFalling);
  // fallVector takes the character's position at the start of the fall.
  ExpectNear(p.fallVector, 1, 2, 3);
  // With 1 the fall also sets the frozen flag and prepares a ballistic move with zero velocity.
  StartPersoFall(6, 1);  // carried by a ballistic move from rest
  EXPECT_NE(p.flags & kPersoFlagFrozenInAir, 0u);
  ExpectNear(p.ballisticMove.velocity, 0, 0, 0);
  EXPECT_FLOAT_EQ(p.ballisticMove.gravity.y, 1500.0f);
  EXPECT_FLOAT_EQ(p.ballisticMove.mass, 250.0f);
  p.flags |= kPersoFlagJumping;
  EndPersoJump(6);
  EXPECT_EQ(p.flags & kPersoFlagJumping, 0u);
  EXPECT_EQ(p.stateCode, A_STAT);
}

}  // namespace
