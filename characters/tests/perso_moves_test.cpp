// Turning about the pivot bone, setting the heading, the side test and the
// priority rule of action requests.
#include "characters/perso_moves.h"
#include "characters/perso_placement.h"

#include "characters/action_table.h"
#include "characters/perso.h"
#include "characters/perso_services.h"
#include "resources/scene/mesh_object.h"
#include "shell/frame_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

constexpr float kPi = 3.1415927f;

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
  ExpectNear(body, 10, 0, 10);  // the body frame moved round the pivot
  ExpectNear(LastTurnPivotOffset, -10, 0, 0);
  EXPECT_FLOAT_EQ(p.heading, kPi / 2.0f);
  EXPECT_EQ((p.headingWord >> 12) & 0xFFF, 1024);
  skeleton.nodes.clear();
}

TEST_F(PersoMovesTest, TurnRateIsFrameTimeOverTurnTime) {
  LapTime = 0.05;
  PersoTable[2].speedRot = 0.5f;
  TurnPersoRight(2, 0);
  EXPECT_NEAR(PersoTable[2].heading, 0.1f, 1e-6f);
  TurnPersoLeft(2, 1);
  TurnPersoLeft(2, 1);
  EXPECT_NEAR(PersoTable[2].heading, -0.1f, 1e-6f);
  // A negative heading wraps into the 12 yaw bits.
  EXPECT_EQ((PersoTable[2].headingWord >> 12) & 0xFFF, (-65) & 0xFFF);
}

TEST_F(PersoMovesTest, HeadingIsSetNotAdded) {
  Perso& p = PersoTable[1];
  TurnPerso(1, 0.3f);
  SetPersoHeading(1, 1024);
  EXPECT_FLOAT_EQ(p.heading, kPi / 2.0f);
  EXPECT_EQ((p.headingWord >> 12) & 0xFFF, 1024);
  Quaternion q;
  FrameGetOrientation(&q, &p.placement, WorldFrame());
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
  EXPECT_GT(ComputeSideOfPoint(&node, {5, 0, -5}), 0.0f);
}

TEST_F(PersoMovesTest, RequestsAreRefusedBelowTheRunningPriority) {
  Perso& p = PersoTable[4];
  ASSERT_EQ(StartPersoAction(4, A_SHOOT, 0.0f), 1);
  EXPECT_EQ(SetPersoAction(4, A_WALK, 1.0f), 50);
  EXPECT_EQ(p.stateCode, A_SHOOT);
  EXPECT_EQ(SetPersoAction(4, A_SHOOT, 2.0f), 1);  // equal priority starts
  EXPECT_FLOAT_EQ(p.actionBlend, 2.0f);
  EXPECT_EQ(SetPersoAction(4, A_REPULSE, 1.0f), 1);
  EXPECT_EQ(p.actionPriority, 90);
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
  p.headingWord = 0x123456;
  SetPersoPosition(5, {1, 2, 3});
  ExpectNear(p.position, 1, 2, 3);
  Vec3 at;
  ExpectNear(*FrameGetPosition(&at, &p.placement, WorldFrame()), 1, 2, 3);
  EXPECT_EQ(p.previousHeadingWord & 0xFFF000, 0x123000);
  EXPECT_TRUE(p.flags & kPersoFlagLanded);
}

}  // namespace
