// Skeletal poses on synthetic 58-node skeletons: the blend from the last
// pose of the previous action, the upper and lower node sets with the torso
// at rest, short track lists, the reduced pose, nodes past the node sets,
// and root motion handed to the model so that a looping walk advances.
#include "characters/perso_pose.h"

#include "characters/action_table.h"
#include "characters/hero_weapon_actions.h"
#include "characters/perso.h"
#include "characters/perso_actions.h"
#include "characters/perso_frame_steps.h"
#include "characters/perso_record.h"
#include "characters/tests/anim_rig.h"
#include "math/quaternion.h"
#include "math/tests/vec_expect.h"
#include "shell/frame_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kNodes = 58;

class PersoPoseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAllPersoRows();
    LapTime = 0.0;
    HeroRow = 0;
    HeroPerso = nullptr;
    HeroState.Init();
  }
  void TearDown() override {
    ResetAllPersoRows();
    HeroPerso = nullptr;
    HeroState.Init();
    LapTime = 0.0;
  }
};

Vec3 Local(Frame* f) { return f->localPos; }

// Every node of the slot moves from `from` to `to` over its length.
void MoveAll(AnimRig& rig, int slot, const Vec3& from, const Vec3& to, int nodes = kNodes) {
  for (int i = 0; i < nodes; ++i) rig.Move(slot, i, from, to);
}

TEST_F(PersoPoseTest, ABlendStartsFromThePreviousActionsLastPose) {
  AnimRig rig(2, kNodes);
  Perso& p = rig.perso();
  rig.Bind(0, A_STAT, 900, 20.0f);
  MoveAll(rig, 900, {0, 0, 0}, {20, 0, 0});
  rig.Bind(0, A_WALK, 901, 16.0f);
  MoveAll(rig, 901, {0, 0, 100}, {0, 0, 100});
  StartPersoAction(2, A_STAT, 0.0f);
  p.actionTime = 10.0f;
  LapTime = 0.0;
  IncAnimPerso();  // the stand's last stepped frame: 10
  // A walk with a blend of 2.0, one frame in: halfway from that pose to the
  // walk's first frame. The root bone starts the blend at the model.
  StartPersoAction(2, A_WALK, 2.0f);
  p.actionTime = -1.0f;
  ApplyPersoPose(2, kPoseFull);
  ExpectVecNear(Local(rig.Node(0)), {0, 0, 50});
  for (int i = 1; i < kNodes; ++i) ExpectVecNear(Local(rig.Node(i)), {5, 0, 50});
  // The source pose stays put while the time is negative.
  LapTime = 0.5 / 24.0;
  IncAnimPerso();
  EXPECT_FLOAT_EQ(p.prevActionTime, 10.0f);
  ApplyPersoPose(2, kPoseFull);
  ExpectVecNear(Local(rig.Node(7)), {2.5f, 0, 75});
}

TEST_F(PersoPoseTest, ABlendOfZeroCutsStraightToTheNewAnimation) {
  AnimRig rig(2, kNodes);
  rig.Bind(0, A_STAT, 900, 20.0f);
  MoveAll(rig, 900, {0, 0, 0}, {20, 0, 0});
  rig.Bind(0, A_WALK, 901, 16.0f);
  MoveAll(rig, 901, {0, 0, 100}, {0, 0, 100});
  StartPersoAction(2, A_STAT, 0.0f);
  rig.perso().actionTime = 10.0f;
  IncAnimPerso();
  StartPersoAction(2, A_WALK, 0.0f);
  EXPECT_FLOAT_EQ(rig.perso().actionTime, 0.0f);
  for (int i = 1; i < kNodes; ++i) ExpectVecNear(Local(rig.Node(i)), {0, 0, 100});
}

// The hero shooting while he walks: nodes 14..46 follow the shot, the rest
// (and nodes past the 58 of the sets) the walk; the torso (here node 5)
// takes the posture's rest orientation, the shooting one during A_SHOOT.
TEST_F(PersoPoseTest, AnUpperActionSplitsTheBodyAndRestsTheTorso) {
  AnimRig rig(0, 60);
  Perso& hero = rig.perso();
  HeroPerso = &hero;
  hero.bodyNodes[kBodyNodeTorso] = rig.Node(5);
  const Quaternion rest = QuatFromAxisAngle(UnitY, 0.2f);
  const Quaternion shooting = QuatFromAxisAngle(UnitY, 0.6f);
  HeroState.torsoRest[0] = rest;
  HeroState.torsoRestShooting[0] = shooting;
  rig.Bind(0, A_WALK, 900, 16.0f);
  MoveAll(rig, 900, {0, 0, 100}, {0, 0, 100}, 60);
  for (int action : {A_SHOOT, A_STAT}) {
    rig.Bind(0, action, action == A_SHOOT ? 901 : 902, 10.0f);
    MoveAll(rig, action == A_SHOOT ? 901 : 902, {0, -7, 0}, {0, -7, 0}, 60);
  }
  StartPersoAction(0, A_WALK, 0.0f);
  for (int upper : {A_SHOOT, A_STAT}) {
    SCOPED_TRACE(upper);
    StartHeroWeaponAction(0, upper, 0.0f);
    ApplyPersoPose(0, kPoseFull);
    for (int i = 0; i < 60; ++i) {
      if (i == 5) continue;
      const bool upperNode = i >= 14 && i <= 46;
      ExpectVecNear(Local(rig.Node(i)), upperNode ? Vec3{0, -7, 0} : Vec3{0, 0, 100});
    }
    Quaternion torso;
    FrameGetOrientation(&torso, rig.Node(5), &hero.model.frame);
    const Quaternion& want = upper == A_SHOOT ? shooting : rest;
    EXPECT_NEAR(std::fabs(torso.x * want.x + torso.y * want.y + torso.z * want.z + torso.w * want.w), 1.0f, 1e-5f);
  }
}

TEST_F(PersoPoseTest, AShortTrackListLeavesTheOtherNodesWhereTheyAre) {
  AnimRig rig(3, kNodes);
  rig.Bind(0, A_STAT, 900, 10.0f, 10);
  MoveAll(rig, 900, {1, 2, 3}, {1, 2, 3}, 10);
  FrameSetPosition(rig.Node(30), &rig.perso().model.frame, Vec3{9, 9, 9});
  StartPersoAction(3, A_STAT, 0.0f);
  ExpectVecNear(Local(rig.Node(9)), {1, 2, 3});
  ExpectVecNear(Local(rig.Node(30)), {9, 9, 9});
}

// A weapon hung under a hand node is an attached object: the full pose
// moves it with its track, the reduced pose does not.
TEST_F(PersoPoseTest, TheReducedPoseLeavesAWeaponUnderAHandAlone) {
  AnimRig rig(4, kNodes);
  Perso& p = rig.perso();
  Frame* hand = rig.Node(20);
  Frame* weapon = rig.Node(40);
  FrameSetParent(weapon, hand, false);
  rig.Bind(0, A_STAT, 900, 10.0f);
  MoveAll(rig, 900, {0, 0, 0}, {10, 0, 0});
  StartPersoAction(4, A_STAT, 0.0f);
  FrameSetPosition(weapon, hand, Vec3{0, 0, 0});
  p.actionTime = 5.0f;
  ApplyPersoPose(4, kPoseReduced);
  ExpectVecNear(Local(hand), {5, 0, 0});
  ExpectVecNear(Local(weapon), {0, 0, 0});
  ApplyPersoPose(4, kPoseFull);
  ExpectVecNear(Local(weapon), {5, 0, 0});
}

TEST_F(PersoPoseTest, TheNodeSetsSplitAt14And46AndHandNodesPastTheTableToTheLegs) {
  for (size_t i = 0; i < 70; ++i) {
    const bool upper = i >= 14 && i <= 46;
    EXPECT_EQ(UpperBodyNodes.Holds(i), upper) << i;
    EXPECT_EQ(LowerBodyNodes.Holds(i), !upper) << i;
  }
}

// The hand-over: the model frame takes the root bone's world placement, the
// root keeps its world orientation, the model's rotation stays unit.
TEST_F(PersoPoseTest, CommittingRootMotionMovesTheModelToTheRoot) {
  AnimRig rig(5, 3, false);
  Perso& p = rig.perso();
  const Quaternion turn = QuatFromAxisAngle(UnitY, 0.5f);
  FrameSetPosition(rig.Node(0), &p.model.frame, Vec3{10, 0, -20});
  FrameSetOrientation(rig.Node(0), &p.model.frame, turn);
  Vec3 before;
  GetWorldPosition(&before, rig.Node(0));
  CommitRootMotion(5);
  Vec3 model;
  GetWorldPosition(&model, &p.model.frame);
  ExpectVecNear(model, before);
  Quaternion root, modelQ;
  FrameGetOrientation(&root, rig.Node(0), WorldFrame());
  FrameGetOrientation(&modelQ, &p.model.frame, WorldFrame());
  EXPECT_NEAR(std::fabs(root.y * turn.y + root.w * turn.w), 1.0f, 1e-5f);
  EXPECT_NEAR(modelQ.x * modelQ.x + modelQ.y * modelQ.y + modelQ.z * modelQ.z + modelQ.w * modelQ.w, 1.0f, 1e-5f);
}

// A walk cycle moves the root 80 units forward; asked every frame (as the
// controls do) it wraps and hands its motion to the model each time: the
// character advances steadily, never back, the same 75 units (frames 0 to
// 15) every cycle.
TEST_F(PersoPoseTest, ALoopingWalkAdvancesSteadily) {
  AnimRig rig(6, 3, false);
  Perso& p = rig.perso();
  rig.Bind(0, A_STAT, 900, 10.0f);
  rig.Bind(0, A_WALK, 901, 16.0f);
  rig.Move(901, 0, {0, 0, 0}, {0, 0, -80});
  StartPersoAction(6, A_STAT, 0.0f);
  LapTime = 0.5 / 24.0;  // half a frame a step
  float lastZ = 0.0f;
  std::vector<float> wrapZ;
  for (int step = 0; step < 4 * 34; ++step) {
    const bool played = p.stateCode == A_WALK && p.actionTime >= 0.0f;
    SetPersoAction(6, A_WALK, 1.0f);
    const bool wrapped = played && p.actionTime < 0.0f;
    GereANimPerso();
    if (wrapped) wrapZ.push_back(p.position.z);
    EXPECT_LE(p.position.z, lastZ + 1e-3f) << step;
    EXPECT_GE(p.position.z, lastZ - 2.5f - 1e-3f) << step;
    EXPECT_NEAR(p.position.x, 0.0f, 1e-3f);
    lastZ = p.position.z;
    IncAnimPerso();
  }
  ASSERT_GE(wrapZ.size(), 3u);
  EXPECT_NEAR(wrapZ[0], -75.0f, 1e-3f);
  for (size_t i = 1; i < wrapZ.size(); ++i) EXPECT_NEAR(wrapZ[i - 1] - wrapZ[i], 75.0f, 1e-3f) << i;
  EXPECT_EQ(p.stateCode, A_WALK);
}

}  // namespace
