// The hero's leg placement: foot probes against the collision candidates,
// the bend search and its limits, the easing and the smoothed ground point.
#include "characters/hero_aim.h"
#include "characters/hero_state.h"
#include "characters/perso.h"
#include "characters/perso_record.h"
#include "characters/tests/anim_rig.h"
#include "math/collision/last_hit.h"
#include "math/collision/segment_query_state.h"
#include "math/collision/tests/collision_fixture.h"
#include "math/frame.h"
#include "math/tests/vec_expect.h"
#include "resources/scene/mesh_object.h"
#include "shell/frame_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

constexpr float kLegStep = kPi / 256.0f;
constexpr int kLegSide = 9;  // legNodes per side

// The hero's skeleton: a root, and per side five foot probes and a leg of
// thigh, knee (10 below), shin and foot (10 below the shin), "Foot 1" at the
// foot. Bending by E lifts the foot straight up to 20 cos E below the thigh
// (y grows downward). The floor slab's walking face lies at y = 9.
class HeroLegsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAllPersoRows();
    rig_ = std::make_unique<AnimRig>(0, 1);
    HeroPerso = &PersoTable[0];
    HeroRow = 0;
    HeroLegBend[0] = HeroLegBend[1] = 0.0f;
    BuildLeg(0, 0.0f);
    BuildLeg(1, 200.0f);  // the right leg stands off the slab
    floor_ = level_.Add("aa_floor", {50, 1, 50}, {0, 10, 0}, 0x3);
    level_.Build();
    CollisionCandidates.clear();
    for (uint16_t face = 0; face < 12; ++face) CollisionCandidates.push_back({level_.Node(floor_), face, floor_});
  }
  void TearDown() override {
    CollisionCandidates.clear();
    for (Frame*& n : HeroState.legNodes) n = nullptr;
    HeroLegBend[0] = HeroLegBend[1] = 0.0f;
    rig_.reset();
    ResetAllPersoRows();
  }
  Frame* Add(Frame* parent, const Vec3& at) {
    Perso& p = PersoTable[0];
    p.model.nodes.push_back(std::make_unique<MeshNode>(parent, at, Quaternion{0, 0, 0, 1}, 1.0f));
    return &p.model.nodes.back()->frame;
  }
  void BuildLeg(int side, float x) {
    Frame* model = &PersoTable[0].model.frame;
    Frame** n = &HeroState.legNodes[side * kLegSide];
    Frame* thigh = n[5] = Add(model, {x, 0, 0});
    Frame* knee = n[6] = Add(thigh, {0, 10, 0});
    Frame* shin = n[7] = Add(knee, {0, 0, 0});
    Frame* foot = n[8] = Add(shin, {0, 10, 0});
    n[1] = Add(foot, {0, 0, 0});
    for (int i : {0, 2, 3, 4}) n[i] = Add(model, {x + float(i) - 2.0f, 20, float(i)});
    PersoTable[0].bodyNodes[side ? kBodyNodeRightFoot : kBodyNodeLeftFoot] = foot;
  }
  Vec3 FootOne(int side) {
    Vec3 w;
    return *GetWorldPosition(&w, HeroState.legNodes[side * kLegSide + 1]);
  }
  std::unique_ptr<AnimRig> rig_;
  CollisionLevel level_;
  int floor_ = -1;
};

TEST_F(HeroLegsTest, ProbeLeavesThePointFootOneShouldReach) {
  ASSERT_EQ(ProbeHeroFootGround(0), 1);
  // Every probe is sunk 11 into the slab; the point is that far from Foot 1.
  ExpectVecNear(LastHit.worldPoint, {0, 9, 0}, 1e-4f);
  EXPECT_EQ(ProbeHeroFootGround(1), 0);  // nothing under the right foot
  Frame* missing = HeroState.legNodes[3];
  HeroState.legNodes[3] = nullptr;
  EXPECT_EQ(ProbeHeroFootGround(0), 0);
  HeroState.legNodes[3] = missing;
}

TEST_F(HeroLegsTest, BendEasesInOnAHitAndDropsAtOnceOnAMiss) {
  HeroLegBend[1] = 0.5f;
  LapTime = 0.01;  // 20 x: a fifth of the way
  UpdateHeroFootPlacement();
  const float solved = std::acos(0.45f);  // 20 cos E = 9
  EXPECT_NEAR(HeroLegBend[0], 0.2f * solved, 0.2f * kLegStep);
  EXPECT_FLOAT_EQ(HeroLegBend[1], 0.0f);
  // The search put the joints back as the animation left them.
  ExpectVecNear(FootOne(0), {0, 20, 0}, 1e-4f);
  LapTime = 0.05;
  UpdateHeroFootPlacement();
  EXPECT_NEAR(HeroLegBend[0], solved, kLegStep);
  // Laid on the pose, the bend brings the foot onto the step.
  ApplyHeroLegBend();
  EXPECT_NEAR(FootOne(0).y, 9.0f, 20.0f * kLegStep);
  ExpectVecNear(FootOne(1), {200, 20, 0}, 1e-4f);
}

TEST_F(HeroLegsTest, SolverStopsAtTheFirstStepAwayAndAtARightAngle) {
  struct Case {
    float targetY;
    float expect;
  };
  // Targets on the foot's path: 20 cos E below the thigh.
  const Case cases[] = {{20.0f * std::cos(10.3f * kLegStep), 10.0f * kLegStep},
                        {25.0f, 0.0f},               // below the foot: no bend helps
                        {-40.0f, kPi / 2.0f}};       // beyond reach: a right angle at most
  LapTime = 1.0;
  for (const Case& c : cases) {
    HeroLegBend[0] = 0.0f;
    LastHit.worldPoint = {0, c.targetY, 0};
    SolveHeroLeftLegBend();
    EXPECT_NEAR(HeroLegBend[0], c.expect, 1e-4f) << c.targetY;
    EXPECT_LE(HeroLegBend[0], kPi / 2.0f + 1e-5f);
  }
}

TEST_F(HeroLegsTest, GroundPointAveragesTwoProbesAroundTheFloorPoint) {
  Vec3 out;
  PlaceCollisionProbes(&out, {0, 9, 0}, Quaternion{0, 0, 0, 1});
  ExpectVecNear(out, {0, 9, 0}, 1e-4f);
  PlaceCollisionProbes(&out, {0, 12, 0}, Quaternion{0, 0, 0, 1});
  ExpectVecNear(out, {0, 10, 0}, 1e-4f);
  // Off the slab nothing is hit: the two points level with the floor point.
  PlaceCollisionProbes(&out, {200, 12, 0}, QuatFromAxisAngle(UnitY, 0.7f));
  ExpectVecNear(out, {200, 12, 0}, 1e-4f);
}

}  // namespace
