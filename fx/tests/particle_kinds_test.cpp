// The particle system kinds and the dust of a body: kinds by type number
// with their flags new and reused, the jitter and collision settings of a
// reused system, streaks seen along their motion, sparkle trails, and the
// dust's emission over the band (once a frame, its budgets, finished
// faces, the crossing point, the sparks' share, the moving start face).
#include "fx/tests/particle_fixture.h"

#include "fx/mesh_to_dust.h"
#include "fx/particle_sprays.h"
#include "math/frame.h"
#include "platform/random.h"
#include "render/mesh_renderer.h"
#include "render/tests/test_mesh_builder.h"
#include "resources/scene/compiled_mesh.h"
#include "view/view_services.h"

#include <cmath>
#include <cstring>

namespace {

class KindsTest : public ParticleListTest {
 protected:
  // A system as a spray of that type asks for it, then let die and retired.
  PartSys* Ask(int type, float jitter = 0.0f, int stride = -1) {
    ParticuleSprayGenerator spray("S");
    spray.systemType = type;
    spray.randomAcceleration = EffectRange{jitter, 0.0f};
    spray.collisionStride = stride;
    spray.sizeRatio = 7.0f;
    return spray.GetOrCreatePartSys("XX");
  }
  void Retire(PartSys* s) {
    s->flags &= ~kPartSysInfinite;
    s->life = s->lifeExtension = 0.0f;
    list_->PurgeDead(0, 0.0f);
  }
};

TEST_F(KindsTest, KindsByTypeWithTheirFlagsNewAndReused) {
  struct Case {
    int type;
    const char* className;
    uint32_t newFlags, reusedFlags;
  };
  const Case cases[] = {
      {0, "BloodPartSys", 0x21, 0x23},      {1, "BloodPartSys", 0x21, 0x23},  {9, "BloodPartSys", 0x21, 0x23},
      {2, "WaterPartSys", 0x21, 0x23},      {3, "RainPartSys", 0x21, 0x03},   {4, "SmokePartSys", 0x01, 0x03},
      {5, "SparklePartSys", 0x01, 0x03},    {6, "FirePartSys", 0x01, 0x03},   {7, "BloodRainPartSys", 0x21, 0x03},
  };
  for (const Case& c : cases) {
    // A list without retired systems for each.
    lists_.DestroyAll();
    list_ = new ParticulesFXList;
    lists_.AddList(list_);
    PartSys* made = Ask(c.type);
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->GetClassName(), c.className) << c.type;
    EXPECT_EQ(made->flags, c.newFlags) << c.type;
    EXPECT_EQ(made->GetBulletType(), -1);  // no bullet list here
    Retire(made);
    PartSys* reused = Ask(c.type);
    EXPECT_EQ(reused, made) << c.type;
    EXPECT_EQ(reused->flags, c.reusedFlags) << c.type;
    if (c.type == 3 || c.type == 7) {
      EXPECT_FLOAT_EQ(static_cast<StreakPartSys*>(reused)->streakRatio, 7.0f);
    }
    Retire(reused);
  }
  EXPECT_EQ(list_->liveCount, 0);
}

TEST_F(KindsTest, JitterAndCollisionsOfAReusedSystem) {
  PartSys* s = Ask(4, 50.0f, 3);
  EXPECT_EQ(s->flags & (kPartSysJitter | kPartSysCollide), kPartSysJitter | kPartSysCollide);
  EXPECT_FLOAT_EQ(s->jitter, 50.0f);
  EXPECT_EQ(s->collisionStride, 3);
  Retire(s);
  for (const int stride : {0, -1}) {
    PartSys* again = Ask(4, 0.0f, stride);
    ASSERT_EQ(again, s);
    EXPECT_EQ(again->flags & (kPartSysJitter | kPartSysCollide), 0u) << stride;
    EXPECT_EQ(again->collisionStride, 1);
    Retire(again);
  }
}

class StreakDraw : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    view_ = GameView();
    savedView_ = CurrentViewProjection;
    CurrentViewProjection = &view_;
    ResetRenderLists(GlobalMeshRenderer);
  }
  void TearDown() override {
    ResetRenderLists(GlobalMeshRenderer);
    GlobalMeshRenderer.effectView = nullptr;
    CurrentViewProjection = savedView_;
    KindsTest::TearDown();
  }
  ViewProjection view_;
  ViewProjection* savedView_ = nullptr;
};

TEST_F(StreakDraw, ARainStreakMovingAwayHasNoWidth) {
  auto* rain = static_cast<RainPartSys*>(Ask(3));
  rain->AddPool(list_->GetPool(nullptr, 0));
  Particle* p = Add(rain, Vec3{0, 0, 100}, Vec3{0, 0, 50}, 0, 1, 1);
  p->size = 2.0f;
  rain->ComputeBox();
  rain->DrawParticles(0, 0.0f);
  ASSERT_EQ(GlobalMeshRenderer.translucentPolygons.size(), 1u);
  const auto& v = GlobalMeshRenderer.deferredVertices;
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(v[size_t(k)].x, 320.0f, 1e-2f) << k;  // every corner on the line of sight
    EXPECT_NEAR(v[size_t(k)].y, 240.0f, 1e-2f) << k;
  }
  // Falling across the view: 2 x 7 units long each way and 2 wide each way.
  p->velocity = Vec3{0, 30, 0};
  rain->DrawParticles(1, 0.0f);
  ASSERT_EQ(GlobalMeshRenderer.translucentPolygons.size(), 2u);
  const DeferredVertex& a = v[4];  // position - side + along
  const DeferredVertex& c = v[6];  // position + side - along
  EXPECT_GT(a.y, c.y);
  EXPECT_NEAR((a.y - c.y) / std::fabs(a.x - c.x), 7.0f, 0.05f);
}

TEST_F(StreakDraw, SparkleTrailsFadeWithinATenthFromTheirSourcesBrightness) {
  auto* sparkle = static_cast<SparklePartSys*>(Ask(5));
  sparkle->gravity = Vec3{0, 0, 0};
  sparkle->AddPool(list_->GetPool(nullptr, 0));
  Particle* p = Add(sparkle, Vec3{0, 0, 100}, Vec3{60, 0, 0}, 0, 0, 1.0f);
  p->disappear = 0.5f;  // half faded
  sparkle->Update(0, 0.02f);
  ASSERT_EQ(sparkle->CountTrailParticles(), 1);
  const Particle* trail = sparkle->trails->particles;
  EXPECT_FLOAT_EQ(trail->disappearTotal, 0.1f);
  EXPECT_NEAR(trail->disappear, 0.05f - 0.02f, 1e-6f);  // 0.1 x its source's 0.5, then one step
  EXPECT_FLOAT_EQ(trail->position.x, 0.0f);  // left where the sparkle was
  EXPECT_EQ(sparkle->CountParticles(), 1);   // trails are not the system's particles
  for (int frame = 1; frame <= 5; ++frame) sparkle->Update(frame, 0.02f);
  // One a frame: two fading, and a spent one freed at the next step.
  EXPECT_EQ(sparkle->CountTrailParticles(), 3);
  sparkle->DrawParticles(6, 0.0f);
  EXPECT_EQ(GlobalMeshRenderer.translucentPolygons.size(), 3u);  // the sparkle and two trails
  // The system retired and reused keeps its trail pool, emptied.
  Retire(sparkle);
  EXPECT_EQ(Ask(5), sparkle);
  EXPECT_EQ(sparkle->CountTrailParticles(), 0);
  Retire(sparkle);
}

// A strip of faces along x: vertex i at (i, 0, 0) with value i / 10.
class DustTest : public ParticleListTest {
 protected:
  void SetUp() override {
    ParticleListTest::SetUp();
    saved_ = MeshToPoussiereSettingsValues;
    MeshToPoussiereSettingsValues = MeshToPoussiereSettings{};
    platform::SRand(11);
  }
  void TearDown() override {
    MeshToPoussiereSettingsValues = saved_;
    ParticleListTest::TearDown();
  }
  void Strip(int faces) {
    mesh_ = CompiledMesh{};
    for (int i = 0; i < faces + 2; ++i) {
      positions_.push_back(Vec3{float(i), 0.0f, 0.0f});
      values_.push_back(float(i) / 10.0f);
    }
    for (int f = 0; f < faces; ++f)
      for (int k = 0; k < 3; ++k) mesh_.indices.push_back(uint16_t(f + k));
    mesh_.faceCount = uint32_t(faces);
    mesh_.vertexCount = uint32_t(positions_.size());
    flags_.assign(size_t(faces), 1);
  }
  MeshToPoussiere* Dust() {
    auto* dust = new MeshToPoussiere("AB");
    list_->AddSystem(dust);
    return dust;
  }
  void Emit(MeshToPoussiere* dust, int frame, float b, float c) {
    dust->EmitFromMesh(frame, mesh_, positions_, values_, flags_, b, c);
  }

  MeshToPoussiereSettings saved_;
  CompiledMesh mesh_;
  std::vector<Vec3> positions_;
  std::vector<float> values_;
  std::vector<uint8_t> flags_;
};

TEST_F(DustTest, TheSystemAndItsSettings) {
  MeshToPoussiere* dust = Dust();
  EXPECT_STREQ(dust->GetClassName(), "MeshToPousiere");
  EXPECT_EQ(dust->name, "MeshToPoussiere");
  EXPECT_STREQ(dust->passCode, "AB");
  EXPECT_EQ(dust->flags, 3u);
  EXPECT_EQ(dust->poolCount, 3);
  EXPECT_EQ(dust->pools, dust->smokePool);  // spark, dust, smoke added in that order
  EXPECT_FLOAT_EQ(dust->sparkPool->gravity.y, 40.0f);
  EXPECT_FLOAT_EQ(dust->smokePool->gravity.y, 20.0f);
  EXPECT_EQ(dust->dustPool->key, 1);
  ReadMeshToPoussiereSettings();  // no file: the defaults
  EXPECT_EQ(MeshToPoussiereSettingsValues.maxParticule, 300);
  EXPECT_EQ(MeshToPoussiereSettingsValues.etincPropor, 6);
}

TEST_F(DustTest, OnceAFrameWithinTheBudgets) {
  Strip(40);
  MeshToPoussiere* dust = Dust();
  struct Step {
    int frame;
    int expectedNew;
  };
  // Every face straddles c = 0.05 .. b = 10: all 40 could emit.
  Emit(dust, 1, 10.0f, 0.0f);
  const int first = dust->dustPool->particleCount;
  EXPECT_EQ(first, 21);  // MaxPerGeneration + 1 points
  Emit(dust, 1, 10.0f, 0.0f);
  EXPECT_EQ(dust->dustPool->particleCount, first);  // the same frame: nothing
  MeshToPoussiereSettingsValues.maxPerGeneration = 1000;
  while (dust->CountParticles() < 300) {
    Particle* p = dust->dustPool->NewParticle();
    p->disappear = 1.0f;
  }
  const int full = dust->CountParticles();
  Emit(dust, 2, 10.0f, 0.0f);
  EXPECT_EQ(dust->CountParticles(), full);  // 300 alive: none
}

TEST_F(DustTest, FinishedFacesAndFacesNotYetReached) {
  Strip(10);
  MeshToPoussiere* dust = Dust();
  MeshToPoussiereSettingsValues.maxPerGeneration = 1000;
  // c = 0.45, b = 0.5: faces 0..2 (values up to 0.4) are finished, faces
  // 5.. (values from 0.5) not reached, faces 3 and 4 straddle.
  Emit(dust, 1, 0.5f, 0.45f);
  EXPECT_EQ(dust->dustPool->particleCount, 2);
  EXPECT_EQ(flags_, (std::vector<uint8_t>{0, 0, 0, 1, 1, 1, 1, 1, 1, 1}));
  for (const Particle* p = dust->dustPool->particles; p; p = p->next) {
    EXPECT_GE(p->position.x, 3.0f);
    EXPECT_LE(p->position.x, 6.0f);
  }
  // A finished face is never visited again, whatever its values.
  values_[0] = values_[1] = values_[2] = 5.0f;
  Emit(dust, 2, 0.5f, 0.45f);
  EXPECT_EQ(flags_[0], 0);
  EXPECT_EQ(dust->dustPool->particleCount, 4);
}

TEST_F(DustTest, TheCrossingPointOfAZeroTwoTwoFace) {
  positions_ = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}};
  values_ = {0.0f, 2.0f, 2.0f};
  mesh_.indices = {0, 1, 2};
  mesh_.faceCount = 1;
  flags_ = {1};
  MeshToPoussiere* dust = Dust();
  for (int frame = 1; frame <= 200; ++frame) Emit(dust, frame, 1.0f, 1.0f);
  ASSERT_EQ(dust->dustPool->particleCount, 200);
  float lowest = 100.0f, highest = -100.0f, lowestY = 100.0f, highestY = -100.0f;
  for (const Particle* p = dust->dustPool->particles; p; p = p->next) {
    // t in [0.5, 1] along the first edge, s = r along the second, scaled by t.
    lowest = std::min(lowest, p->position.x);
    highest = std::max(highest, p->position.x);
    lowestY = std::min(lowestY, p->position.y / p->position.x);
    highestY = std::max(highestY, p->position.y / p->position.x);
  }
  EXPECT_GE(lowest, 5.0f - 1e-4f);
  EXPECT_LT(lowest, 5.5f);
  EXPECT_LE(highest, 10.0f + 1e-4f);
  EXPECT_LT(lowestY, 0.1f);
  EXPECT_GT(highestY, 0.9f);
}

TEST_F(DustTest, OneSparkInSixPointsAndAStartFaceThatMoves) {
  Strip(12);
  MeshToPoussiereSettingsValues.maxPerGeneration = 0;  // one point a call
  MeshToPoussiere* dust = Dust();
  std::vector<float> firstX;
  int sparks = 0;
  for (int frame = 1; frame <= 12; ++frame) {
    const int before = dust->sparkPool->particleCount;
    Emit(dust, frame, 10.0f, 0.0f);
    sparks += dust->sparkPool->particleCount - before;
    firstX.push_back(dust->dustPool->particles->position.x);
  }
  // The counter is the frame's: emission starts at face (counter mod 12),
  // and a spark comes when counter + i is a multiple of 6 (i is 0 here).
  for (int k = 0; k < 12; ++k) {
    const int face = (k + 1) % 12;
    EXPECT_GE(firstX[size_t(k)], float(face)) << k;
    EXPECT_LE(firstX[size_t(k)], float(face) + 2.0f) << k;
  }
  EXPECT_EQ(sparks, 2);  // counters 6 and 12
  // All faces in one call: one spark for each i with counter + i a multiple of 6.
  MeshToPoussiereSettingsValues.maxPerGeneration = 1000;
  const int before = dust->sparkPool->particleCount;
  Emit(dust, 13, 10.0f, 0.0f);
  EXPECT_EQ(dust->sparkPool->particleCount - before, 2);
  // Dead particles go in the step their life ends.
  for (int frame = 14; frame < 40; ++frame) dust->Update(frame, 0.1f);
  EXPECT_EQ(dust->CountParticles(), 0);
  Particle* last = dust->dustPool->NewParticle();
  *last = Particle{};
  last->disappear = last->disappearTotal = 0.05f;
  dust->Update(40, 0.1f);
  EXPECT_EQ(dust->CountParticles(), 0);  // not kept for a step with no life
}

}  // namespace
