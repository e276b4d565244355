// What the weapons code tells the effects when things go: a released
// projectile's effects fade in 0.1 s (the lists detach its frame, its
// emitters get that life), a killed character's in 1 s.
#include "characters/perso.h"
#include "characters/perso_record.h"
#include "fx/fx_managers.h"
#include "fx/laser_effects.h"
#include "weapons/damage.h"
#include "weapons/projectiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Replaces the global emitter and effect-list registries with the fixture's own, then releases
// projectiles or kills characters and checks what reaches the effects. One helper list records
// each detach call with its fade time. The helper emitter reports a chosen frame or mesh as the
// thing it hangs on, so the code under test can match it. The old registries come back in
// TearDown, because the fixture's own are destroyed with it.
class DetachLog : public QuietFXList {
 public:
  const char* GetName() const override { return "Log FX"; }
  void DetachNode(Frame* node, float fade) override { nodes.push_back({node, fade}); }
  void DetachModel(CompiledMesh* model, float fade) override { models.push_back({model, fade}); }
  std::vector<std::pair<Frame*, float>> nodes;
  std::vector<std::pair<CompiledMesh*, float>> models;
};

// Starts with infinite life, so a test can tell an ended emitter by the cleared flag and the new
// life. Update does nothing, which leaves life at the value the release gave it.
class AttachedEmitter : public FXEmitter {
 public:
  AttachedEmitter(Frame* frame, CompiledMesh* mesh) : node_(frame), model_(mesh) { flags |= kEmitterInfiniteLife; }
  FXEmitter* GetObject() override { return this; }
  Frame* GetAttachedNode() override { return node_; }
  CompiledMesh* GetAttachedModel() override { return model_; }
  void Update(int32_t, float, const char*) override {}

 private:
  Frame* node_;
  CompiledMesh* model_;
};

class EffectDetach : public ::testing::Test {
 protected:
  void SetUp() override {
    savedList_ = GenManagerList;
    savedRegistry_ = FXListRegistryInstance;
    GenManagerList = &managers_;
    FXListRegistryInstance = &registry_;
    log_ = new DetachLog;
    registry_.AddList(log_);
    ResetProjectilePool();
  }
  void TearDown() override {
    ResetProjectilePool();
    GenManagerList = savedList_;
    FXListRegistryInstance = savedRegistry_;
  }
  GenManagerListRecord managers_;
  FXListRegistry registry_;
  DetachLog* log_ = nullptr;
  GenManagerListRecord* savedList_ = nullptr;
  FXListRegistry* savedRegistry_ = nullptr;
};

TEST_F(EffectDetach, AReleasedProjectilesEffectsFadeInATenthOfASecond) {
  Projectile& p = ProjectilePool[3];
  p.state = 1;
  auto* onShot = new AttachedEmitter(&p.frame, nullptr);
  // This emitter hangs on the neighbouring slot's frame and must be untouched when slot 3 is
  // released.
  auto* elsewhere = new AttachedEmitter(&ProjectilePool[4].frame, nullptr);
  managers_.AddEmitter(onShot);
  managers_.AddEmitter(elsewhere);
  ReleaseProjectile(3);
  ASSERT_EQ(log_->nodes.size(), 1u);
  EXPECT_EQ(log_->nodes[0].first, &p.frame);
  EXPECT_FLOAT_EQ(log_->nodes[0].second, 0.1f);
  EXPECT_FLOAT_EQ(onShot->life, 0.1f);
  EXPECT_EQ(onShot->flags & kEmitterInfiniteLife, 0u);
  EXPECT_NE(elsewhere->flags & kEmitterInfiniteLife, 0u);

  // With no lists (between levels) the release still ends the emitters.
  FXListRegistryInstance = nullptr;
  // Slot 4 was reset but never fired, so ending its emitter depends on the frame it hangs on and
  // not on a shot in flight.
  ReleaseProjectile(4);
  EXPECT_FLOAT_EQ(elsewhere->life, 0.1f);
}

TEST_F(EffectDetach, AKilledCharactersEffectsFadeInASecond) {
  constexpr int kRow = 5;
  Perso& p = PersoTable[kRow];
  // The skin may be null for a row with no character loaded. The lists are still told once, with
  // that null model, but the emitter's life is checked only when there is a mesh to match.
  CompiledMesh* skin = PersoSkinMesh(p);
  auto* onBody = new AttachedEmitter(nullptr, skin);
  managers_.AddEmitter(onBody);
  KillCharacter(kRow);
  ASSERT_EQ(log_->models.size(), 1u);
  EXPECT_EQ(log_->models[0].first, skin);
  EXPECT_FLOAT_EQ(log_->models[0].second, 1.0f);
  if (skin) {
    EXPECT_FLOAT_EQ(onBody->life, 1.0f);
  }
  ResetAllPersoRows();
}

TEST_F(EffectDetach, ACharacterWithoutASkinTakesNoLaserOfNoModelAlong) {
  auto* lasers = new LasersFXList;
  registry_.AddList(lasers);
  // The hero's laser sight and a script's beam belong to no model.
  lasers->AddLaser(Vec3{0, 0, 0}, Vec3{0, 0, 1}, nullptr, nullptr, 1.0f, 1.0f, "XX");
  lasers->AddLaser(Vec3{0, 0, 0}, Vec3{1, 0, 0}, nullptr, nullptr, 1.0f, 1.0f, "XX");
  constexpr int kRow = 5;
  Perso& p = PersoTable[kRow];
  ASSERT_EQ(PersoSkinMesh(p), nullptr);  // fewer than two skin nodes
  p.life = 100;
  // The kill reports a null model to the lists, and both lasers hold a null model too. Comparing
  // the pointers alone would match them, so the count of 2 shows that null is not taken as a
  // match.
  KillCharacter(kRow);
  RemovePerso(kRow);
  EXPECT_EQ(lasers->LaserCount(), 2);
  // The character table is global, so the row's changes would otherwise reach later tests.
  ResetAllPersoRows();
}

}  // namespace
