// Mesh sprays: the cone of the throws, how a step's count is shared among
// the references, the rate over the stay and the fade-out, the last step,
// SetLife, a definition without references, the emitter pool and the
// definition file.
#include "fx/mesh_spray_effects.h"

#include "fx/fx_list_registry.h"
#include "fx/gen_manager_list.h"
#include "fx/mesh_effects.h"
#include "math/frame.h"
#include "platform/random.h"
#include "resources/gen_writer.h"
#include "tools/testing/test_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

namespace {

// A mesh definition that counts its throws instead of making meshes.
class CountingMesh : public MeshGenerator {
 public:
  using MeshGenerator::MeshGenerator;
  MeshInstance* ThrowMesh(const char* pass, const ThrowRecord& t) override {
    throws.push_back(t);
    passes.push_back(pass);
    return nullptr;
  }
  std::vector<ThrowRecord> throws;
  std::vector<std::string> passes;
};

class MeshSprayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = GenManagerList;
    GenManagerList = &managers_;
    manager_ = new MeshSprayGenManager;
    managers_.AddManager(manager_);
    for (int i = 0; i < 3; ++i) meshes_.push_back(std::make_unique<CountingMesh>("M" + std::to_string(i)));
  }
  void TearDown() override {
    managers_.Release();
    GenManagerList = saved_;
  }
  MeshSprayGenerator* Spray(int references, float rate, float stay, float fade) {
    auto* g = static_cast<MeshSprayGenerator*>(manager_->GetOrCreate("S" + std::to_string(++made_)));
    for (int i = 0; i < references; ++i) g->meshes.push_back(meshes_[size_t(i)].get());
    g->meshesPerSecond = EffectRange{rate, 0.0f};
    g->stay = EffectRange{stay, 0.0f};
    g->fadeOut = EffectRange{fade, 0.0f};
    g->speed = EffectRange{100.0f, 0.0f};
    g->genereDir = kGenereShoot;
    return g;
  }
  MeshSprayEmitter* Start(MeshSprayGenerator* g, const Vec3& shot = {0, 0, 1}) {
    FXSpawnInfo spawn;
    spawn.position = Vec3{1, 2, 3};
    spawn.shotDirection = shot;
    return g->CreateEmitter(&spawn);
  }
  int Thrown() const {
    int n = 0;
    for (const auto& m : meshes_) n += int(m->throws.size());
    return n;
  }

  GenManagerListRecord managers_;
  GenManagerListRecord* saved_ = nullptr;
  MeshSprayGenManager* manager_ = nullptr;
  std::vector<std::unique_ptr<CountingMesh>> meshes_;
  int made_ = 0;
};

TEST_F(MeshSprayTest, ThrowsFlyInsideTheCone) {
  for (float variance : {0.0f, 1.0f}) {
    SCOPED_TRACE(variance);
    meshes_[0]->throws.clear();
    MeshSprayGenerator* g = Spray(1, 100.0f, 1.0f, 0.0f);
    g->dirVariance = variance;
    MeshSprayEmitter* e = Start(g, Vec3{1, 0, 0});
    platform::SRand(7);
    e->Update(1, 0.5f, "XX");
    ASSERT_EQ(meshes_[0]->throws.size(), 50u);
    for (const ThrowRecord& t : meshes_[0]->throws) {
      EXPECT_FLOAT_EQ(t.position.x, 1.0f);  // from the emitter itself
      EXPECT_FLOAT_EQ(t.position.z, 3.0f);
      const float speed = std::sqrt(t.velocity.x * t.velocity.x + t.velocity.y * t.velocity.y +
                                    t.velocity.z * t.velocity.z);
      EXPECT_NEAR(speed, 100.0f, 1e-3f);
      if (variance == 0.0f) {
        EXPECT_NEAR(t.velocity.x, 100.0f, 1e-3f);
      } else {
        // Across at most 0.5 against along 0..1: never backwards.
        EXPECT_GE(t.velocity.x, 0.0f);
      }
      EXPECT_FLOAT_EQ(t.gravity.y, 1000.0f);
    }
  }
}

TEST_F(MeshSprayTest, EachStepSharesItsCountAmongTheReferences) {
  struct Case {
    int references;
    float owed;    // meshes owed by the step
    int thrown;    // meshes thrown
    int throwers;  // references that threw
  };
  // 2 references and 5 owed: 2 each, the fifth lost; 3 and 1: only the
  // first reference, chosen at random; none: nothing, the life runs.
  const Case cases[] = {{2, 5.0f, 4, 2}, {3, 1.0f, 1, 1}, {1, 3.0f, 3, 1}, {0, 5.0f, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.references);
    for (auto& m : meshes_) m->throws.clear();
    MeshSprayEmitter* e = Start(Spray(c.references, c.owed, 1.0f, 0.0f));
    e->Update(1, 1.0f, "XX");
    EXPECT_EQ(Thrown(), c.thrown);
    int throwers = 0;
    for (auto& m : meshes_) throwers += m->throws.empty() ? 0 : 1;
    EXPECT_EQ(throwers, c.throwers);
    EXPECT_FLOAT_EQ(e->carry, 0.0f);  // only the fraction carries
    EXPECT_FLOAT_EQ(e->life, 0.0f);
  }
}

TEST_F(MeshSprayTest, FullRateWhileStayingThenFallingToNothing) {
  MeshSprayEmitter* e = Start(Spray(1, 40.0f, 0.5f, 1.0f));
  EXPECT_FLOAT_EQ(e->life, 1.5f);
  std::vector<int> perStep;
  for (int i = 0; i < 6; ++i) {
    e->Update(i, 0.25f, "XX");
    perStep.push_back(e->thrownLastStep);
  }
  // 10 a step while staying; then 40 x 0.25 x (left / total) with the
  // fraction carried (7.5, 5 + 0.5, 2.5 + 0.5).
  EXPECT_EQ(perStep, (std::vector<int>{10, 10, 7, 5, 3, 0}));
  EXPECT_FALSE(e->Alive());
  e->Update(6, 0.25f, "XX");
  EXPECT_EQ(e->thrownLastStep, 0);

  // The last step uses only the life that was left.
  MeshSprayEmitter* last = Start(Spray(1, 100.0f, 0.1f, 0.0f));
  last->Update(1, 0.25f, "XX");
  EXPECT_EQ(last->thrownLastStep, 10);
  EXPECT_FLOAT_EQ(last->life, -0.15f);
}

TEST_F(MeshSprayTest, SetLifeFadesWithoutTouchingTheStayTime) {
  MeshSprayEmitter* e = Start(Spray(1, 40.0f, 1.0f, 0.0f));
  e->flags |= kEmitterInfiniteLife;
  e->Update(1, 0.25f, "XX");
  e->SetLife(0.5f);
  EXPECT_FALSE(e->flags & kEmitterInfiniteLife);
  EXPECT_FLOAT_EQ(e->stayLeft, 0.75f);
  e->Update(2, 0.25f, "XX");
  EXPECT_EQ(e->thrownLastStep, 10);  // still the full rate
  // Infinite, the stay time runs all along: once used up, the new life
  // fades at once.
  MeshSprayEmitter* endless = Start(Spray(1, 40.0f, 0.25f, 0.0f));
  endless->flags |= kEmitterInfiniteLife;
  endless->Update(1, 0.5f, "XX");
  EXPECT_LT(endless->stayLeft, 0.0f);
  endless->SetLife(1.0f);
  endless->Update(2, 0.25f, "XX");
  EXPECT_EQ(endless->thrownLastStep, 7);  // 40 x 0.25 x 0.75
}

TEST_F(MeshSprayTest, OnePerFrameInItsPassAndPooledWhenDone) {
  MeshSprayGenerator* g = Spray(1, 40.0f, 0.25f, 0.0f);
  MeshSprayEmitter* e = Start(g);
  EXPECT_EQ(managers_.emitterCount, 1);
  e->Update(1, 0.25f, "AB");  // "XX" runs in every pass
  EXPECT_EQ(e->thrownLastStep, 10);
  EXPECT_EQ(meshes_[0]->passes.back(), "AB");
  e->Update(1, 0.25f, "XX");
  EXPECT_EQ(e->thrownLastStep, 0);  // once per frame
  managers_.StepEmitters(2, 0.25f, "XX");
  EXPECT_EQ(managers_.emitterCount, 0);
  EXPECT_EQ(manager_->PooledCount(), 1);
  EXPECT_EQ(Start(g), e);  // reused
  EXPECT_EQ(manager_->PooledCount(), 0);
}

TEST_F(MeshSprayTest, TheFileNamesItsMeshes) {
  auto* meshManager = new MeshGenManager;
  meshManager->GetOrCreate("CASE");
  managers_.AddManager(meshManager);
  TempGameDir dir;
  GenWriter w;
  w.Section("MSPRAY", 2).Key("Name", "colt").Key("Mesh0", "case").Key("Mesh1", "nothing").Key("Mesh2", "case");
  w.Key("Gravity", "X_:0.0_Y_:300.0_Z_:0.0").Key("DirVariance", "0.25").Key("NbMeshPerSecMin", "3");
  dir.Write("DATAS/GENs/SFX/MeshSpray.GEN", w.Text());
  MeshSprayGenManager manager;
  EXPECT_NE(manager.FindGenerator("DEFAULT"), nullptr);
  auto* colt = static_cast<MeshSprayGenerator*>(manager.FindGenerator("COLT"));
  ASSERT_NE(colt, nullptr);
  EXPECT_EQ(colt->meshes.size(), 2u);  // the unknown name is skipped
  EXPECT_EQ(colt->meshes[0], meshManager->FindGenerator("CASE"));
  EXPECT_FLOAT_EQ(colt->gravity.y, 300.0f);
  EXPECT_FLOAT_EQ(colt->dirVariance, 0.25f);
  EXPECT_FLOAT_EQ(colt->meshesPerSecond.min, 3.0f);
  EXPECT_FLOAT_EQ(colt->friction, 1.0f);
  EXPECT_EQ(colt->genereDir, kGenereBounce);
}

}  // namespace
