// Regrowth of shot-away groups, regeneration while they grow back and the
// pace of burning, on a character with a small group hierarchy.
#include "characters/perso.h"
#include "characters/perso_burn_state.h"
#include "characters/perso_flag_state.h"
#include "characters/perso_flags.h"
#include "characters/perso_record.h"
#include "characters/tests/anim_rig.h"
#include "fx/gen_manager_list.h"
#include "fx/mesh_surface_effects.h"
#include "resources/scene/compiled_mesh.h"
#include "math/frame.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Groups: 0 body; 1 arm and 2 leg below it; 3 hand below the arm. Each has
// a skeleton node "<name> - <group>" and a third of the character's life
// (100). The arm holds the attack, the leg the walk.
enum BodyGroup { kBody, kArm, kLeg, kHand, kBodyGroupCount };

// Character row 4 gets one skeleton node per group, and a group finds its node by the shared name.
// The flag state keeps using the two hierarchies it is built from, so a test may change a group
// after SetUp and see the effect. They are declared before it and so are destroyed after it.
class BodyStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAllPersoRows();
    rig_ = std::make_unique<AnimRig>(4, kBodyGroupCount);
    const char* names[] = {"body - 0", "arm - 1", "leg - 2", "hand - 3"};
    groups_.count = kBodyGroupCount;
    groups_.groups.resize(kBodyGroupCount);
    for (int g = 0; g < kBodyGroupCount; ++g) {
      rig_->perso().model.nodes[size_t(g)]->name = names[g];
      groups_.groups[size_t(g)].nameFrame = names[g];
    }
    groups_.groups[kBody].children = {kLeg, kArm};
    groups_.groups[kArm].children = {kHand};
    groups_.groups[kArm].canAttack = 0;
    groups_.groups[kLeg].canWalk = 0;
    flags_.count = 1;
    // Flag 0 sits on the hand, so a hit on it also shows what a regrowth of the arm does to the
    // groups below.
    flags_.flags.push_back(FlagDef{kHand, -1, 1, 1, 0.0f});
    flagState_ = std::make_unique<PersoFlagState>(&flags_, &groups_, 100.0f);
    Perso& p = perso();
    p.flagState = flagState_.get();
    p.life = p.lifeMax = 100;
  }
  void TearDown() override {
    // This goes through the rig, so it must come before the rig is released.
    perso().flagState = nullptr;
    rig_.reset();
    ResetAllPersoRows();
  }
  Perso& perso() { return rig_->perso(); }
  float Scale(int group) { return FrameGetScale(rig_->Node(group), WorldFrame()); }
  void SetLife(int group, float life) { flagState_->groups[size_t(group)].life = life; }
  // Advances the state `seconds` in frames of 0.1 s.
  void Run(float seconds) {
    // The added half keeps a product just under a whole number from losing a frame. The frame
    // number must change with each call, because a second update in the same frame is ignored.
    for (int i = 0; i < int(seconds * 10.0f + 0.5f); ++i) UpdatePersoBodyState(&state_, &perso(), 0.1f, ++frame_);
  }
  int Regrowing() {
    int n = 0;
    for (RegrowNode* r = state_.regrowing; r; r = r->next) ++n;
    return n;
  }
  std::unique_ptr<AnimRig> rig_;
  FlagHierarchy flags_;
  GroupHierarchy groups_;
  std::unique_ptr<PersoFlagState> flagState_;
  PersoBurnState state_;
  int frame_ = 0;
};

TEST_F(BodyStateTest, ARegrowingGroupTakesNoDamageAndGrowsBackWhole) {
  StartGroupRegrowth(&state_, &perso(), kArm, 1.0f);
  EXPECT_EQ(perso().canAttack, 0);
  EXPECT_EQ(perso().canWalk, 1);
  float damage = 50.0f;
  EXPECT_EQ(DamageFlag(flagState_.get(), 0, damage), 0);  // the hand, below the arm
  EXPECT_FLOAT_EQ(flagState_->groups[kHand].life, 33.0f);
  Run(0.5f);
  // The scale is the cube of the elapsed share: half of the second gives 0.125.
  EXPECT_NEAR(Scale(kArm), 0.5f * 0.5f * 0.5f, 0.01f);
  // This passes the full second by a frame, so rounding in the summed steps cannot leave the
  // growth unfinished.
  Run(0.6f);
  EXPECT_EQ(Regrowing(), 0);
  EXPECT_FLOAT_EQ(Scale(kArm), 1.0f);
  EXPECT_EQ(perso().canAttack, 1);
  EXPECT_EQ(flagState_->groups[kHand].bits & kGroupNoDamage, 0);
}

TEST_F(BodyStateTest, ARegrowthAboveDropsTheOneBelow) {
  StartGroupRegrowth(&state_, &perso(), kHand, 1.0f);
  Run(0.3f);
  EXPECT_LT(Scale(kHand), 0.1f);
  StartGroupRegrowth(&state_, &perso(), kArm, 1.0f);
  // Starting the arm removes the hand's entry and puts the hand back to full scale, so it grows
  // only as part of the arm.
  EXPECT_EQ(Regrowing(), 1);
  EXPECT_EQ(state_.regrowing->group, kArm);
  EXPECT_FLOAT_EQ(Scale(kHand), 1.0f);
  // A sibling's regrowth stays.
  StartGroupRegrowth(&state_, &perso(), kLeg, 1.0f);
  EXPECT_EQ(Regrowing(), 2);
  // A group without its node grows nothing back.
  groups_.groups[kBody].nameFrame = "torso - 9";
  StartGroupRegrowth(&state_, &perso(), kBody, 1.0f);
  // The refusal comes before anything is dropped: arm and leg both lie below the body, and both
  // entries are still there.
  EXPECT_EQ(Regrowing(), 2);
}

TEST_F(BodyStateTest, BelowAFifthOfItsLifeAGroupStaysTinyUntilRegenerationLiftsIt) {
  SetLife(kArm, 0.0f);  // threshold: 6.6 of 33
  perso().life = 50;
  StartGroupRegrowth(&state_, &perso(), kArm, 1.0f);
  Run(6.0f);
  EXPECT_NEAR(Scale(kArm), 1e-9f, 1e-9f);
  // At a point a second the group has 6.0 after six seconds, still short of 6.6, so the time of
  // the regrowth alone does not let it grow.
  EXPECT_NEAR(flagState_->groups[kArm].life, 6.0f, 1e-3f);
  EXPECT_EQ(perso().life, 56);  // a point a second
  // The group passes 6.6 about 0.6 seconds into this run, which leaves more than the one second a
  // whole growth takes.
  Run(2.0f);
  EXPECT_EQ(Regrowing(), 0);
  EXPECT_FLOAT_EQ(Scale(kArm), 1.0f);
}

TEST_F(BodyStateTest, WalkingWaitsForTheGroupThatForbidsIt) {
  groups_.groups[kArm].canWalk = 0;
  StartGroupRegrowth(&state_, &perso(), kArm, 1.0f);
  StartGroupRegrowth(&state_, &perso(), kLeg, 3.0f);
  // The arm is done after one second and the leg needs three. Both forbid walking, so the end of
  // the first must not allow it again, while attacking depends on the arm alone and returns.
  Run(1.5f);
  EXPECT_EQ(Regrowing(), 1);
  EXPECT_EQ(perso().canWalk, 0);
  EXPECT_EQ(perso().canAttack, 1);
  Run(2.0f);
  EXPECT_EQ(perso().canWalk, 1);
}

TEST_F(BodyStateTest, OnlyOnceAFrameAndNeverAboveMaximumLife) {
  perso().life = 99;
  // Life comes back only while something regrows, so a regrowth of 100 seconds keeps it coming for
  // the whole test.
  StartGroupRegrowth(&state_, &perso(), kArm, 100.0f);
  state_.fireTimer = 1.0f;
  UpdatePersoBodyState(&state_, &perso(), 0.5f, 7);
  UpdatePersoBodyState(&state_, &perso(), 0.5f, 7);  // drawn twice in frame 7
  EXPECT_FLOAT_EQ(state_.fireTimer, 0.5f);
  // Life is a whole number, so the half point earned in half a second waits here. Counting the
  // second call too would have made it a full point and run the fire timer down to 0.
  EXPECT_FLOAT_EQ(state_.lifeCarry, 0.5f);
  Run(5.0f);
  EXPECT_EQ(perso().life, 100);
  // A dead body regains nothing.
  perso().life = 1;
  Run(3.0f);
  EXPECT_EQ(perso().life, 1);
}

TEST_F(BodyStateTest, BurningHitsStartTheFireAtMostEveryThreeDrawnSeconds) {
  struct Case {
    float shield, damage;
    int lifeAfter;
  };
  // Half of 9 is 4.5, which costs 4 points. A full shield takes away all the damage but still lets
  // the fire start.
  const Case cases[] = {{0.0f, 10.0f, 90}, {0.5f, 9.0f, 96}, {1.0f, 50.0f, 100}};
  for (const Case& c : cases) {
    perso().life = 100;
    perso().fireShield = c.shield;
    state_.fireTimer = 0.0f;
    ApplyBurnDamage(&state_, &perso(), rig_->row(), c.damage);
    EXPECT_EQ(perso().life, c.lifeAfter) << c.shield;
    EXPECT_FLOAT_EQ(state_.fireTimer, kFireEffectPeriod);
  }
  // Two of the three seconds pass, so the next hit finds one left and leaves the timer alone.
  // After 1.1 more it has run out, and a hit starts it again.
  Run(2.0f);
  ApplyBurnDamage(&state_, &perso(), rig_->row(), 1.0f);
  EXPECT_NEAR(state_.fireTimer, 1.0f, 1e-4f);  // not restarted
  Run(1.1f);
  ApplyBurnDamage(&state_, &perso(), rig_->row(), 1.0f);
  EXPECT_FLOAT_EQ(state_.fireTimer, kFireEffectPeriod);
}

// Each start of the fire puts flames over the whole skin, in every pass:
// at 0.3 of the rate on the hero, at what the shield lets through on others.
TEST_F(BodyStateTest, TheFireOnTheBodyIsAMeshEffectOnItsSkin) {
  GenManagerListRecord managers;
  GenManagerListRecord* saved = GenManagerList;
  GenManagerList = &managers;
  auto* kind = new MeshFXGenManager;
  managers.AddManager(kind);
  auto* fire = static_cast<MeshFXGenerator*>(kind->GetOrCreate("FIREONPERSO"));
  fire->effectsPerSecond = EffectRange{10.0f, 0.0f};
  CompiledMesh skin;
  MeshObject& second = perso().secondModel;
  second.nodes.clear();
  for (int i = 0; i < 2; ++i)
    second.nodes.push_back(std::make_unique<MeshNode>(&second.frame, Vec3{0, 0, 0}, Quaternion{0, 0, 0, 1}, 1.0f));
  // Only the second node has a mesh, so the effect has to find the skin among the nodes.
  second.nodes[1]->mesh = &skin;
  Perso* savedHero = HeroPerso;
  struct Case {
    bool hero;
    float shield, rate;
  };
  // With 10 effects a second, a shield of 0.25 leaves 7.5. The hero's rate is 3 whatever the
  // shield.
  for (const Case& c : {Case{false, 0.25f, 7.5f}, Case{true, 0.25f, 3.0f}}) {
    HeroPerso = c.hero ? &perso() : nullptr;
    perso().life = 100;
    perso().fireShield = c.shield;
    state_.fireTimer = 0.0f;
    ApplyBurnDamage(&state_, &perso(), rig_->row(), 1.0f);
    auto* e = dynamic_cast<MeshFXAnyPassEmitter*>(managers.emitterHead);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetAttachedModel(), &skin);
    EXPECT_EQ(e->GetObjectPointer(), &perso().model);
    EXPECT_STREQ(e->passCode, "XX");
    EXPECT_STREQ(e->GetName(), "");
    EXPECT_FLOAT_EQ(e->fadeInTotal, 0.1f);
    EXPECT_FLOAT_EQ(e->fadeOutTotal, 0.0f);
    EXPECT_FLOAT_EQ(e->rate, c.rate);
    // Without this, the head of the list in the second case could still be the first case's
    // emitter.
    managers.FreeEmitters();
  }
  HeroPerso = savedHero;
  // The nodes point at the local skin, so they go before it does.
  second.nodes.clear();
  managers.Release();
  GenManagerList = saved;
}

}  // namespace
