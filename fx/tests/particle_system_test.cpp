// Particle systems: the phase stepping with its hand-over of time, the
// record store, collisions every n-th visit from the frame number, dying
// on walls with the wall-hit effect, hidden systems, freeing during the
// walk, life, retirement and reuse, and the rolled squares drawn.
#include "fx/tests/particle_fixture.h"

#include "math/collision/tests/collision_fixture.h"
#include "render/mesh_renderer.h"
#include "render/tests/test_mesh_builder.h"
#include "view/view_services.h"

#include <cmath>

namespace {

TEST(ParticleStepTest, PhasesHandOverOnlyTheTimeTheyHadLeft) {
  struct Case {
    float appear, stay, disappear, dt;
    float appearAfter, stayAfter, disappearAfter, moved;  // moved: seconds of motion
  };
  const Case cases[] = {
      {0.01f, 0.2f, 1.0f, 0.05f, 0.0f, 0.19f, 1.0f, 0.01f},   // appear ends, stay gets its 0.01 s
      {0.01f, 0.0f, 1.0f, 0.05f, 0.0f, 0.0f, 0.99f, 0.01f},   // no stay: appear and disappear both lose
      {0.0f, 0.0f, 0.5f, 0.1f, 0.0f, 0.0f, 0.4f, 0.1f},       // fading
      {0.0f, 0.0f, 0.03f, 0.05f, 0.0f, 0.0f, 0.0f, 0.03f},    // the last of its life
      {0.0f, 0.3f, 0.5f, 0.1f, 0.0f, 0.2f, 0.5f, 0.1f},       // staying
  };
  for (const Case& c : cases) {
    Particle p;
    p.appear = p.appearTotal = c.appear;
    p.stay = c.stay;
    p.disappear = p.disappearTotal = c.disappear;
    p.velocity = Vec3{100.0f, 0.0f, 0.0f};
    StepParticle(p, c.dt);
    EXPECT_NEAR(p.appear, c.appearAfter, 1e-6f) << c.appear << " " << c.stay;
    EXPECT_NEAR(p.stay, c.stayAfter, 1e-6f) << c.appear << " " << c.stay;
    EXPECT_NEAR(p.disappear, c.disappearAfter, 1e-6f) << c.appear << " " << c.stay;
    EXPECT_NEAR(p.position.x, 100.0f * c.moved, 1e-4f) << c.appear << " " << c.stay;
  }
}

TEST(ParticleStoreTest, RecordsGoBackToTheHeapWithTheLastInUse) {
  ASSERT_EQ(ParticlesInUse(), 0);
  Particle* a = TakeParticle();
  Particle* b = TakeParticle();
  Particle* c = TakeParticle();
  EXPECT_EQ(ParticlesInUse(), 3);
  GiveParticle(a);
  GiveParticle(b);
  EXPECT_EQ(ParticlesFree(), 2);
  Particle* again = TakeParticle();  // recycled, not made
  EXPECT_EQ(again, b);
  GiveParticle(again);
  GiveParticle(c);
  EXPECT_EQ(ParticlesInUse(), 0);
  EXPECT_EQ(ParticlesFree(), 0);
}

// Nine particles falling into a floor in one step; which of them collide.
TEST_F(ParticleListTest, CollisionsEveryStrideVisitsFromTheFrameNumber) {
  CollisionLevel level;
  level.Add("aa_floor", {500, 1, 500}, {0, 10, 0}, 0x3);  // top face at y 9 (down is +y)
  level.Build();
  struct Case {
    int stride;
    int frame;
    uint32_t extraFlags;
    std::vector<int> hit;  // visit order (the chain from its head)
  };
  const Case cases[] = {
      {1, 0, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
      {3, 0, 0, {0, 3, 6}},
      {3, 1, 0, {2, 5, 8}},
      {3, 7, 0, {2, 5, 8}},
      {4, 2, 0, {2, 6}},
      {3, 0, kPartSysDieOnHit, {0, 3, 6}},
  };
  for (const Case& c : cases) {
    PartSys* s = System(kPartSysInfinite | kPartSysCollide | c.extraFlags);
    s->collisionStride = c.stride;
    RecordingGenerator walls;
    s->wallHitGenerator = &walls;
    for (int i = 0; i < 9; ++i) Add(s, Vec3{float(i * 10 - 40), 0.0f, 50.0f}, Vec3{0.0f, 300.0f, 0.0f}, 0, 0, 1);
    std::vector<Particle*> order;
    for (Particle* p = s->pools->particles; p; p = p->next) order.push_back(p);
    s->Update(c.frame, 0.05f);
    std::vector<int> hit;
    for (int i = 0; i < 9; ++i) {
      const Particle* p = order[size_t(i)];
      if (c.extraFlags & kPartSysDieOnHit) {
        if (p->disappear < 0.0f) hit.push_back(i);
      } else if (p->velocity.y < 0.0f) {
        hit.push_back(i);
        EXPECT_NEAR(p->position.y, 8.5f, 1e-3f);     // on the face, half a unit off
        EXPECT_NEAR(p->velocity.y, -150.0f, 1e-2f);  // reflected, halved
      } else {
        EXPECT_NEAR(p->position.y, 15.0f, 1e-3f);  // went through
      }
    }
    EXPECT_EQ(hit, c.hit) << "stride " << c.stride << " frame " << c.frame;
    ASSERT_EQ(walls.starts.size(), c.hit.size());
    const FXSpawnInfo& start = walls.starts.front();
    EXPECT_NEAR(start.position.y, 9.0f, 1e-3f);
    EXPECT_NEAR(start.normal.y, -1.0f, 1e-4f);
    EXPECT_NEAR(start.shotDirection.y, 15.0f, 1e-3f);
    EXPECT_NEAR(start.bounceDirection.y, -15.0f, 1e-3f);
    if (c.extraFlags & kPartSysDieOnHit) {
      // Never bounced: freed at the next visit.
      s->Update(c.frame + 1, 0.0f);
      EXPECT_EQ(s->CountParticles(), 9 - int(c.hit.size()));
    }
    s->wallHitGenerator = nullptr;
    s->flags &= ~kPartSysInfinite;
    s->life = 0.0f;
    s->lifeExtension = 0.0f;
    list_->PurgeDead(c.frame, 0.0f);
  }
  EXPECT_EQ(list_->liveCount, 0);
}

TEST_F(ParticleListTest, AHiddenSystemSkipsOneStepAndOneDraw) {
  ViewProjection view = GameView();
  ViewProjection* savedView = CurrentViewProjection;
  CurrentViewProjection = &view;
  ResetRenderLists(GlobalMeshRenderer);
  for (const uint32_t extra : {0u, kPartSysSimulateHidden}) {
    PartSys* s = System(kPartSysInfinite | extra);
    Particle* p = Add(s, Vec3{0, 0, 100}, Vec3{10, 0, 0}, 0, 10, 10);
    list_->Update(1, 0.1f);
    list_->Draw(1, 0.1f, "XX");
    list_->PurgeDead(1, 0.1f);
    EXPECT_EQ(s->hidden, 0);
    EXPECT_NEAR(p->position.x, 1.0f, 1e-5f);
    list_->Update(2, 0.1f);
    list_->PurgeDead(2, 0.1f);  // not drawn in frame 2
    EXPECT_EQ(s->hidden, 1);
    list_->Update(3, 0.1f);
    EXPECT_NEAR(p->position.x, extra ? 3.0f : 2.0f, 1e-5f);
    const size_t before = GlobalMeshRenderer.translucentPolygons.size();
    list_->Draw(3, 0.1f, "XX");
    EXPECT_EQ(GlobalMeshRenderer.translucentPolygons.size(), before);  // nothing this time
    list_->PurgeDead(3, 0.1f);
    EXPECT_EQ(s->hidden, 0);
    list_->Update(4, 0.1f);
    list_->Draw(4, 0.1f, "XX");
    EXPECT_EQ(GlobalMeshRenderer.translucentPolygons.size(), before + 1);
    s->flags &= ~kPartSysInfinite;
    s->life = s->lifeExtension = 0.0f;
    list_->PurgeDead(5, 0.0f);
    EXPECT_EQ(list_->liveCount, 0);
  }
  ResetRenderLists(GlobalMeshRenderer);
  GlobalMeshRenderer.effectView = nullptr;
  CurrentViewProjection = savedView;
}

TEST_F(ParticleListTest, FreeingTheFirstParticleStillStepsTheOneAfterIt) {
  PartSys* s = System(kPartSysInfinite);
  Particle* third = Add(s, Vec3{0, 0, 0}, Vec3{1, 0, 0}, 0, 0, 1);
  Particle* second = Add(s, Vec3{0, 0, 0}, Vec3{1, 0, 0}, 0, 0, 1);
  Add(s, Vec3{0, 0, 0}, Vec3{1, 0, 0}, 0, 0, 0);  // dead: freed at its visit
  s->Update(0, 0.5f);
  EXPECT_EQ(s->CountParticles(), 2);
  EXPECT_EQ(s->pools->particles, second);
  EXPECT_NEAR(second->position.x, 0.5f, 1e-6f);
  EXPECT_NEAR(third->position.x, 0.5f, 1e-6f);
  // A dead particle in the middle and at the end of the chain.
  second->disappear = 0.0f;
  third->disappear = 0.0f;
  s->Update(1, 0.5f);
  EXPECT_EQ(s->CountParticles(), 0);
  EXPECT_EQ(s->pools->particles, nullptr);
}

TEST_F(ParticleListTest, LifeRetirementAndReuseByClassName) {
  PartSys* s = System(kPartSysAccumulateTime);
  Add(s, Vec3{0, 0, 0}, Vec3{0, 0, 0}, 0.0f, 0.5f, 0.5f);  // a life of 1 s
  EXPECT_FLOAT_EQ(s->lifeExtension, 1.0f);
  int frames = 0;
  while (list_->liveCount > 0 && frames < 100) {
    list_->Update(frames, 0.1f);
    list_->Draw(frames, 0.1f, "XX");
    list_->PurgeDead(frames, 0.1f);
    ++frames;
  }
  EXPECT_EQ(frames, 10);
  EXPECT_EQ(list_->retiredCount, 1);
  EXPECT_EQ(s->pools, nullptr);  // its pool went back to the list
  EXPECT_EQ(list_->freePoolCount, 1);
  EXPECT_EQ(list_->ReuseSystem("RainPartSys", "", "AB", 3), nullptr);
  s->gravity = Vec3{1, 2, 3};
  PartSys* again = list_->ReuseSystem("SmokePartSys", "NEW", "AB", 3);
  ASSERT_EQ(again, s);
  EXPECT_EQ(list_->retiredCount, 0);
  EXPECT_EQ(again->flags, 3u);
  EXPECT_STREQ(again->passCode, "AB");
  EXPECT_STREQ(again->secondCode, "  ");
  EXPECT_EQ(again->name, "NEW");
  EXPECT_FLOAT_EQ(again->life, 0.5f);
  EXPECT_FLOAT_EQ(again->gravity.y, 2.0f);  // kept
  ParticlePool* pool = list_->GetPool(nullptr, 0);
  EXPECT_EQ(list_->freePoolCount, 0);  // the freed pool, reused
  again->AddPool(pool);
  list_->AddSystem(again);
}

TEST_F(ParticleListTest, RolledSquaresWithTheirFade) {
  ViewProjection view = GameView();
  ViewProjection* savedView = CurrentViewProjection;
  CurrentViewProjection = &view;
  ResetRenderLists(GlobalMeshRenderer);
  PartSys* s = System(kPartSysInfinite);
  Particle* p = Add(s, Vec3{0, 0, 100}, Vec3{0, 0, 0}, 1.0f, 0, 1.0f);
  p->size = 20.0f;
  p->appear = 0.5f;  // half way in
  s->ComputeBox();
  s->Draw(0, 0.0f, "XX");
  ASSERT_EQ(GlobalMeshRenderer.translucentPolygons.size(), 1u);
  std::vector<DeferredVertex> flat(GlobalMeshRenderer.deferredVertices.begin(),
                                   GlobalMeshRenderer.deferredVertices.begin() + 4);
  EXPECT_EQ(flat[0].diffuse >> 24, 127u);  // alpha x 0.5
  EXPECT_LT(flat[0].x, flat[1].x);
  EXPECT_NEAR(flat[0].y, flat[1].y, 1e-3f);
  // A quarter turn: the first corner goes where the second was.
  p->rotation = float(M_PI / 2.0);
  s->Draw(1, 0.0f, "XX");
  ASSERT_EQ(GlobalMeshRenderer.translucentPolygons.size(), 2u);
  const DeferredVertex& turned = GlobalMeshRenderer.deferredVertices[4];
  EXPECT_NEAR(turned.x, flat[1].x, 1e-2f);
  EXPECT_NEAR(turned.y, flat[1].y, 1e-2f);
  // Behind the camera: the box test leaves it out.
  p->position = Vec3{0, 0, -100};
  s->ComputeBox();
  s->Draw(2, 0.0f, "XX");
  EXPECT_EQ(GlobalMeshRenderer.translucentPolygons.size(), 2u);
  ResetRenderLists(GlobalMeshRenderer);
  GlobalMeshRenderer.effectView = nullptr;
  CurrentViewProjection = savedView;
}

}  // namespace
