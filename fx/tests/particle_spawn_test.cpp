// Particle definitions and sprays: the files' sections and keys (with the
// warning on a repeated particle name), a count spread over the textures,
// lifeless particles, constant sizes, the direction spread, the spray's
// rate with its carry, the fade at the end, SetLife, the walk over the
// definitions, an emitter following its frame, and a spray without
// definitions.
#include "fx/tests/particle_fixture.h"

#include "fx/gen_manager_list.h"
#include "fx/particle_definitions.h"
#include "fx/particle_sprays.h"
#include "math/frame.h"
#include "math/quaternion.h"
#include "platform/fake/fake_platform.h"
#include "platform/random.h"
#include "resources/gen_writer.h"
#include "tools/testing/test_dir.h"

#include <cmath>
#include <vector>

namespace {

// The fixture puts its own manager list, with empty particle and spray managers, in place of the
// global one, on top of the effect list its base class sets up. Tests build definitions and sprays
// through the helpers, or write GEN files and make new managers that read them. They then either
// spawn straight into a system or start an emitter and step it by hand, and read the particles
// back from the system's pools. The random stream is seeded for each test, so even the tests on
// spread and random choice repeat exactly.
class SpawnTest : public ParticleListTest {
 protected:
  void SetUp() override {
    ParticleListTest::SetUp();
    savedManagers_ = GenManagerList;
    GenManagerList = &managers_;
    particles_ = new ParticuleGenManager;
    managers_.AddManager(particles_);
    sprays_ = new ParticuleSprayGenManager;
    managers_.AddManager(sprays_);
    platform::SRand(7);
  }
  // Emitters refer to both their system and their generator, so they are freed while the lists and
  // managers still exist. The global pointer is restored before the base class tears down.
  void TearDown() override {
    managers_.FreeEmitters();
    lists_.DestroyAll();
    managers_.Release();
    GenManagerList = savedManagers_;
    ParticleListTest::TearDown();
  }
  // A definition with `textures` textures, living 10 s, flying straight.
  ParticuleGenerator* Definition(const std::string& name, int textures, float zOffset = 0.0f) {
    auto* d = static_cast<ParticuleGenerator*>(particles_->GetOrCreate(name));
    for (int i = 0; i < textures; ++i) {
      d->textures.push_back("T" + std::to_string(i) + ".TGA");
      // The count is kept beside the vector and must grow with it. Asking again for the same name
      // returns the same generator, so a second call would append more textures to it; tests use a
      // new name for each definition.
      ++d->textureCount;
    }
    d->stayTime = EffectRange{10.0f, 0.0f};
    d->dirVariance = 0.0f;
    d->zOffset = zOffset;
    return d;
  }
  // All ranges have zero width, so the rate, the times and the speed are exact and the expected
  // counts can be worked out by hand.
  ParticuleSprayGenerator* Spray(const std::string& name, float rate, float emission, float fade) {
    auto* s = static_cast<ParticuleSprayGenerator*>(sprays_->GetOrCreate(name));
    s->rate = EffectRange{rate, 0.0f};
    s->emissionTime = EffectRange{emission, 0.0f};
    s->fadeTime = EffectRange{fade, 0.0f};
    s->speed = EffectRange{10.0f, 0.0f};
    s->systemType = 4;  // smoke: no wall to die on
    return s;
  }
  ParticuleSprayEmitter* Start(ParticuleSprayGenerator* spray, FXSpawnInfo info = FXSpawnInfo{}) {
    ParticuleSprayEmitter* e = spray->StartEmitter(&info);
    // ASSERT_NE cannot be used here, since it returns without a value and this helper returns a
    // pointer.
    EXPECT_NE(e, nullptr);
    return e;
  }

  GenManagerListRecord managers_;
  GenManagerListRecord* savedManagers_ = nullptr;
  ParticuleGenManager* particles_ = nullptr;
  ParticuleSprayGenManager* sprays_ = nullptr;
};

TEST_F(SpawnTest, TheFilesSectionsKeysAndTheRepeatedNameWarning) {
  TempGameDir dir;
  GenWriter p;
  // MAXFX 3 limits the section numbers to 0, 1 and 2. Section 1 is absent without stopping the
  // reading of section 2, while section 4 lies past the limit and must leave no generator.
  p.Key("MAPDIR", "Particles/").Key("MAXFX", 3);
  p.Section("PART", 0).Key("Name", "smoke").Key("Texture0", "a.tga").Key("Texture1", "b.tga").Key("Texture2", "c.tga");
  p.Section("PART", 2).Key("Name", "smoke").Key("Texture0", "d.tga").Key("Texture1", "e.tga");
  p.Key("Texture2", "f.tga").Key("Transp", "ALPHA");
  p.Section("PART", 4).Key("Name", "beyond");
  dir.Write("DATAS/GENs/SFX/Particule.GEN", p.Text());
  GenWriter s;
  s.Section("PSPRAY", 0).Key("Name", "puff").Key("Part0", "smoke").Key("Part1", "none").Key("Part2", "default");
  s.Key("GenereDir", "SHOOT").Key("TypeParticuleSys", 3).Key("SizeRatio", "4");
  s.Section("PSPRAY", 1).Key("Name", "plain");
  dir.Write("DATAS/GENs/SFX/PartSpray.GEN", s.Text());
  platform::fake::Use();
  // Cleared before the managers are rebuilt, so the message boxes counted below come from this
  // load alone.
  platform::fake::Reset();
  // The managers made in SetUp existed before these files were written, so they are replaced by
  // new ones. Particles come before sprays because a spray section names its definitions and they
  // must be there to be found.
  managers_.Release();
  particles_ = new ParticuleGenManager;
  managers_.AddManager(particles_);
  sprays_ = new ParticuleSprayGenManager;
  managers_.AddManager(sprays_);

  EXPECT_EQ(particles_->mapDir, "PARTICLES/");
  auto* smoke = static_cast<ParticuleGenerator*>(particles_->FindGenerator("SMOKE"));
  ASSERT_NE(smoke, nullptr);
  // The repeated section adds its own; the last read comes first.
  EXPECT_EQ(smoke->textures, (std::vector<std::string>{"F.TGA", "E.TGA", "D.TGA", "C.TGA", "B.TGA", "A.TGA"}));
  EXPECT_EQ(smoke->textureCount, 6);
  // The second section with the same name writes into the same generator, so its blend key takes
  // effect there too.
  EXPECT_EQ(smoke->blend, kBlendAlpha);
  EXPECT_EQ(particles_->FindGenerator("BEYOND"), nullptr);
  auto* fallback = static_cast<ParticuleGenerator*>(particles_->FindGenerator("DEFAULT"));
  ASSERT_NE(fallback, nullptr);
  EXPECT_FLOAT_EQ(smoke->sizeBegin.min, 10.0f);
  // The second number is a width, not an upper limit: the default size runs from 10 to 20.
  EXPECT_FLOAT_EQ(smoke->sizeBegin.range, 10.0f);
  EXPECT_FLOAT_EQ(smoke->dirVariance, 0.3f);
  EXPECT_FLOAT_EQ(smoke->mass.min, 1.0f);
  ASSERT_EQ(platform::fake::MessageBoxes().size(), 1u);
  EXPECT_EQ(platform::fake::MessageBoxes()[0].caption, "Warning");
  EXPECT_EQ(platform::fake::MessageBoxes()[0].text, "ParticuleGenManager::GetOrCreate(SMOKE ) Warning Redundant Name !!!");

  auto* puff = static_cast<ParticuleSprayGenerator*>(sprays_->FindGenerator("PUFF"));
  ASSERT_NE(puff, nullptr);
  // Part0 is smoke and Part2 is default, yet default comes first: like the textures, the last one
  // read is put in front.
  EXPECT_EQ(puff->particleDefs, (std::vector<ParticuleGenerator*>{fallback, smoke}));  // the unknown one skipped
  EXPECT_EQ(puff->direction, kGenereShoot);
  EXPECT_EQ(puff->systemType, 3);
  EXPECT_FLOAT_EQ(puff->sizeRatio, 4.0f);
  auto* plain = static_cast<ParticuleSprayGenerator*>(sprays_->FindGenerator("PLAIN"));
  ASSERT_NE(plain, nullptr);
  EXPECT_FLOAT_EQ(plain->gravity.y, 1000.0f);
  EXPECT_FLOAT_EQ(plain->speed.min, 70.0f);
  // 70 and a width of 75 give default speeds from 70 to 145.
  EXPECT_FLOAT_EQ(plain->speed.range, 75.0f);
  EXPECT_FLOAT_EQ(plain->rate.min, 30.0f);
  EXPECT_EQ(plain->systemType, 0);
  EXPECT_EQ(plain->collisionStride, -1);
  EXPECT_EQ(plain->direction, kGenereBounce);
  // Unlike the particle manager, the spray manager makes no default entry of its own.
  EXPECT_EQ(sprays_->FindGenerator("DEFAULT"), nullptr);
}

TEST_F(SpawnTest, ACountSpreadOverTheTextures) {
  struct Case {
    int count, textures, spawned;
  };
  // With at least one particle per texture, each texture gets the whole quotient and the rest is
  // dropped: 10 over 3 gives 3 each, 9 in all. With fewer particles than textures the count itself
  // is spawned, as 2 over 3 gives 2. No textures gives no particles, and no division by zero.
  const Case cases[] = {{10, 3, 9}, {2, 3, 2}, {5, 1, 5}, {1, 3, 1}, {4, 0, 0}};
  for (const Case& c : cases) {
    PartSys* s = System(kPartSysInfinite);
    ParticuleGenerator* d = Definition("D" + std::to_string(c.count) + "_" + std::to_string(c.textures), c.textures);
    d->Spawn(s, WorldFrame(), 10.0f, 0.0f, c.count);
    EXPECT_EQ(s->CountParticles(), c.spawned) << c.count << " over " << c.textures;
    // Spawning stretches the system's life to cover its particles, 10 s here; a spawn that makes
    // none leaves it at 0.
    EXPECT_FLOAT_EQ(s->lifeExtension, c.spawned ? 10.0f : 0.0f);
    s->flags = 0;
  }
}

// Each value of a particle takes its own draw of the random stream, in a
// fixed order; the definition's ranges make every draw readable from the
// particle it made.
TEST_F(SpawnTest, EachValueTakesItsDrawInTurn) {
  platform::SRand(52);
  // The stream is recorded once as fractions from 0 to 1, then seeded again the same way before
  // Spawn, so r[i] is the draw that the i-th value must have used.
  std::vector<float> r;
  for (int i = 0; i < 20; ++i) r.push_back(float(platform::Rand()) / 32767.0f);
  // The order of the names is the order of the draws, 19 in all. Direction and spread keep their
  // places although their ranges have no width here: a zero range still uses up its draw, and
  // skipping it would shift everything after it.
  enum : size_t {
    kTexture, kDirection1, kDirection2, kDirection3, kSizeBegin, kSizeEnd, kRollBegin, kRollEnd, kSpeed,
    kOffset1, kOffset2, kOffset3, kSpread, kStay, kAppear, kDisappear, kMass, kColourBegin, kColourEnd
  };
  PartSys* s = System(kPartSysInfinite);
  ParticuleGenerator* d = Definition("ORDER", 1);
  d->sizeBegin = EffectRange{0.0f, 100.0f};
  d->sizeEnd = EffectRange{200.0f, 100.0f};
  d->rotationBegin = EffectRange{0.0f, 1.0f};
  d->rotationEnd = EffectRange{10.0f, 1.0f};
  d->positionSpread = EffectRange{10.0f, 0.0f};
  d->stayTime = EffectRange{1.0f, 1.0f};
  d->appearTime = EffectRange{2.0f, 1.0f};
  d->disappearTime = EffectRange{3.0f, 1.0f};
  d->mass = EffectRange{0.0f, 1.0f};
  d->colourBeginMin = d->colourEndMin = Vec4{0.0f, 0.0f, 0.0f, 0.0f};
  d->colourBeginRange = d->colourEndRange = Vec4{1.0f, 1.0f, 1.0f, 1.0f};
  platform::SRand(52);
  d->Spawn(s, WorldFrame(), 0.0f, 100.0f, 1);  // straight along z (DirVariance 0)
  ASSERT_EQ(s->CountParticles(), 1);
  const Particle* p = s->pools->particles;
  constexpr float kNear = 1e-4f;
  EXPECT_NEAR(p->size, 100.0f * r[kSizeBegin], 1e-3f);
  // End values are not stored in a particle, only a speed of change. Multiplying by the whole
  // life, here 6 to 9 s, recovers the distance from begin to end.
  const float total = p->TotalLife();
  EXPECT_NEAR(p->sizeSpeed * total, 200.0f + 100.0f * r[kSizeEnd] - p->size, 1e-3f);
  EXPECT_NEAR(p->rotation, r[kRollBegin], kNear);
  EXPECT_NEAR(p->rotationSpeed * total, 10.0f + r[kRollEnd] - p->rotation, 1e-3f);
  EXPECT_NEAR(p->velocity.z, 100.0f * r[kSpeed], 1e-3f);
  // The first offset draw goes to y and the second to x. The vector is scaled to length 1 and then
  // to the spread of 10, so the particle starts on a sphere of that radius.
  Vec3 u{r[kOffset2] - 0.5f, r[kOffset1] - 0.5f, r[kOffset3] - 0.5f};
  const float length = std::sqrt(Vec3LengthSq(u));
  EXPECT_NEAR(p->position.x, 10.0f * u.x / length, 1e-3f);
  EXPECT_NEAR(p->position.y, 10.0f * u.y / length, 1e-3f);
  EXPECT_NEAR(p->position.z, 10.0f * u.z / length, 1e-3f);
  EXPECT_NEAR(p->stay, 1.0f + r[kStay], kNear);
  EXPECT_NEAR(p->appear, 2.0f + r[kAppear], kNear);
  EXPECT_NEAR(p->disappear, 3.0f + r[kDisappear], kNear);
  EXPECT_NEAR(p->mass, r[kMass], kNear);
  EXPECT_NEAR(p->colour.x, r[kColourBegin], kNear);
  EXPECT_NEAR(p->colour.w, r[kColourBegin], kNear);  // one draw for the four channels
  EXPECT_NEAR(p->colour.x + p->colourSpeed.x * total, r[kColourEnd], 1e-3f);
  // Nothing else was drawn: the stream goes on where the list ends.
  EXPECT_FLOAT_EQ(float(platform::Rand()) / 32767.0f, r[kColourEnd + 1]);
}

TEST_F(SpawnTest, LifelessParticlesAreFreedAtTheirFirstStepWithoutNaN) {
  PartSys* s = System(kPartSysInfinite);
  ParticuleGenerator* d = Definition("NOLIFE", 1);
  // With no stay time the total life is 0, and the rates of change are found by dividing by it.
  // They must still come out finite, or the NaN would spread into sizes and colours.
  d->stayTime = EffectRange{};
  d->Spawn(s, WorldFrame(), 10.0f, 0.0f, 4);
  ASSERT_EQ(s->CountParticles(), 4);
  for (const Particle* p = s->pools->particles; p; p = p->next) {
    EXPECT_TRUE(std::isfinite(p->sizeSpeed));
    EXPECT_TRUE(std::isfinite(p->colourSpeed.w));
    EXPECT_TRUE(std::isfinite(p->rotationSpeed));
  }
  // The particles do exist until the system steps, so a count taken before that still includes
  // them.
  s->Update(0, 0.02f);
  EXPECT_EQ(s->CountParticles(), 0);
}

TEST_F(SpawnTest, SizesColoursAndRollsOverTheLife) {
  PartSys* s = System(kPartSysInfinite);
  ParticuleGenerator* d = Definition("SIZES", 1);
  d->sizeBegin = EffectRange{10.0f, 0.0f};
  d->sizeEnd = EffectRange{50.0f, 0.0f};
  d->rotationEnd = EffectRange{5.0f, 0.0f};
  d->colourEndMin = Vec4{0.0f, 0.0f, 0.0f, 0.0f};
  d->colourBeginMin = Vec4{1.0f, 1.0f, 1.0f, 1.0f};
  d->Spawn(s, WorldFrame(), 0.0f, 0.0f, 1);
  const Particle* p = s->pools->particles;
  EXPECT_FLOAT_EQ(p->sizeSpeed, 4.0f);  // 40 over 10 s
  EXPECT_FLOAT_EQ(p->rotationSpeed, 0.5f);
  EXPECT_FLOAT_EQ(p->colourSpeed.x, -0.1f);
  d->sameSize = 1;
  d->sameRotation = 1;
  d->Spawn(s, WorldFrame(), 0.0f, 0.0f, 1);
  // New particles go to the head of the pool, so the pointer must be read again to reach the
  // second one.
  p = s->pools->particles;
  EXPECT_FLOAT_EQ(p->size, 10.0f);
  EXPECT_FLOAT_EQ(p->sizeSpeed, 0.0f);  // "SizeEnd" ignored
  EXPECT_FLOAT_EQ(p->rotationSpeed, 0.0f);
}

TEST_F(SpawnTest, TheDirectionSpreadAboutTheFramesAxis) {
  Frame place;
  FrameSetPosition(&place, WorldFrame(), Vec3{5, 6, 7});
  // The frame's forward axis is turned to world +x, so velocities along x show that the spawn
  // follows the frame and not the world axes.
  FrameSetOrientation(&place, WorldFrame(), QuatFromLookAt(Vec3{1, 0, 0}, Vec3{0, -1, 0}));
  PartSys* s = System(kPartSysInfinite);
  ParticuleGenerator* d = Definition("AIM", 1);
  d->Spawn(s, &place, 100.0f, 0.0f, 20);
  for (const Particle* p = s->pools->particles; p; p = p->next) {
    EXPECT_NEAR(p->velocity.x, 100.0f, 1e-3f);  // exactly along +z of the frame
    EXPECT_NEAR(p->position.x, 5.0f, 1e-5f);
    EXPECT_NEAR(p->position.z, 7.0f, 1e-5f);
  }
  d->dirVariance = 2.0f;
  // These join the 20 straight ones in the same system. The loop below visits all 420, and the
  // earlier ones pass because their speed is 100 as well.
  d->Spawn(s, &place, 100.0f, 0.0f, 400);
  int backwards = 0;
  float widest = 0.0f;
  for (const Particle* p = s->pools->particles; p; p = p->next) {
    EXPECT_NEAR(std::sqrt(Vec3LengthSq(p->velocity)), 100.0f, 1e-2f);
    // Negative x is behind the frame, which a narrow cone would never reach.
    if (p->velocity.x < 0.0f) ++backwards;
    widest = std::max(widest, std::fabs(p->velocity.z));
  }
  EXPECT_GT(backwards, 40);  // z of the frame spread over -1..1
  EXPECT_GT(widest, 80.0f);
}

TEST_F(SpawnTest, ThirtyASecondAtSixtyFramesEmitsEverySecondFrame) {
  Definition("DOT", 1);
  ParticuleSprayGenerator* spray = Spray("RATE", 30.0f, 10.0f, 0.0f);
  spray->particleDefs = {static_cast<ParticuleGenerator*>(particles_->FindGenerator("DOT"))};
  ParticuleSprayEmitter* e = Start(spray);
  std::vector<int> counts;
  // 30 a second over 1/60 s is half a particle a frame. The fraction is carried over, so a
  // particle comes at every second frame: 0.5 gives none, 1.0 gives one, and six frames give
  // three.
  for (int frame = 0; frame < 6; ++frame) {
    e->Update(frame, 1.0f / 60.0f, "XX");
    e->Update(frame, 1.0f / 60.0f, "XX");  // once per frame
    counts.push_back(e->system->CountParticles());
  }
  EXPECT_EQ(counts, (std::vector<int>{0, 1, 1, 2, 2, 3}));
  EXPECT_EQ(e->system->flags & kPartSysInfinite, kPartSysInfinite);
  // Released, its own system dies with its particles.
  e->SetLife(0.0f);
  // The step finds the emitter's life over and returns it to the manager's free ones. Its system
  // loses the infinite flag, so it can end once its particles are gone.
  managers_.StepEmitters(7, 0.1f, "XX");
  EXPECT_EQ(sprays_->freeCount, 1);
  EXPECT_EQ(list_->live->flags & kPartSysInfinite, 0u);
}

TEST_F(SpawnTest, AHugeRateIsHeldAndAStepEmitsAtMostOneSecondOfIt) {
  TempGameDir dir;
  GenWriter s;
  s.Section("PSPRAY", 0).Key("Name", "flood").Key("Part0", "dot").Key("TypeParticuleSys", 4);
  s.Key("NbPartPerSecMin", "1E6").Key("NbPartPerSecMax", "1E6").Key("TresteMin", "100").Key("TresteMax", "100");
  dir.Write("DATAS/GENs/SFX/PartSpray.GEN", s.Text());
  // Made before the spray manager, which looks up "dot" by name when it reads the file.
  Definition("DOT", 1);
  auto* floods = new ParticuleSprayGenManager;
  managers_.AddManager(floods);
  ParticuleSprayEmitter* e = Start(static_cast<ParticuleSprayGenerator*>(floods->FindGenerator("FLOOD")));
  e->Update(1, 1.0f / 30.0f, "XX");
  // The million asked for is held to 10,000 a second, and 10,000 / 30 = 333.3 leaves a third of a
  // particle carried over.
  EXPECT_EQ(e->system->CountParticles(), 333);  // 10,000 a second
  e->Update(2, 3600.0f, "XX");  // a step of an hour: one second's worth
  EXPECT_EQ(e->system->CountParticles(), 333 + 10000);
}

TEST_F(SpawnTest, TheRateFadesOverTheLastSeconds) {
  Definition("DOT", 1);
  ParticuleSprayGenerator* spray = Spray("FADE", 60.0f, 1.0f, 2.0f);
  spray->particleDefs = {static_cast<ParticuleGenerator*>(particles_->FindGenerator("DOT"))};
  ParticuleSprayEmitter* e = Start(spray);
  // The fade is added after the emission time: 1 + 2 = 3 s.
  EXPECT_FLOAT_EQ(e->life, 3.0f);
  int perSecond[3] = {};
  int frame = 0;
  for (int second = 0; second < 3; ++second) {
    const int before = e->system->CountParticles();
    // Twenty steps of 0.05 s make one second. The system itself is not updated, so no particle
    // dies and the difference in the count is what was emitted.
    for (int i = 0; i < 20; ++i) e->Update(frame++, 0.05f, "XX");
    perSecond[second] = e->system->CountParticles() - before;
  }
  EXPECT_NEAR(perSecond[0], 60, 1);
  EXPECT_NEAR(perSecond[1], 45, 2);  // 60 x (1 - t/2) over the second
  // The rate falls from 30 to 0 over the last second, 15 on average. The margins allow for the
  // rate being sampled in steps.
  EXPECT_NEAR(perSecond[2], 15, 2);
  // One step past the 60, so a rounding remainder in the life cannot keep the emitter alive.
  e->Update(frame, 0.05f, "XX");
  EXPECT_FALSE(e->Alive());
}

TEST_F(SpawnTest, SetLifeShortensAtFullRateAndNeverLengthens) {
  Definition("DOT", 1);
  ParticuleSprayGenerator* spray = Spray("SHORT", 60.0f, 5.0f, 0.0f);
  spray->particleDefs = {static_cast<ParticuleGenerator*>(particles_->FindGenerator("DOT"))};
  ParticuleSprayEmitter* e = Start(spray);
  e->SetLife(100.0f);
  EXPECT_FLOAT_EQ(e->life, 5.0f);
  e->SetLife(0.1f);
  EXPECT_FLOAT_EQ(e->life, 0.1f);
  EXPECT_FLOAT_EQ(e->fadeTotal, 0.1f);
  e->Update(0, 0.05f, "XX");
  e->Update(1, 0.05f, "XX");
  // Two steps of 0.05 s at 60 a second give 3 particles each; cutting the life short starts no
  // fade.
  EXPECT_EQ(e->system->CountParticles(), 6);  // the full 60 a second
  EXPECT_FALSE(e->Alive());
}

TEST_F(SpawnTest, DefinitionsVisitedFromARandomOne) {
  ParticuleSprayGenerator* spray = Spray("THREE", 120.0f, 10.0f, 0.0f);
  // The differing zOffset values serve as labels that tell which definition made a particle. All
  // three use the same texture, so their particles share one pool and can be read in order of
  // birth.
  spray->particleDefs = {Definition("ONE", 1, 1.0f), Definition("TWO", 1, 2.0f), Definition("THREE", 1, 3.0f)};
  ParticuleSprayEmitter* e = Start(spray);
  int firsts[4] = {};
  for (int frame = 0; frame < 60; ++frame) {
    // The old head marks where this frame's particles end. There is no pool before the first
    // emission, hence the null, which also ends the walk.
    const Particle* before = e->system->pools ? e->system->pools->particles : nullptr;
    e->Update(frame, 1.0f / 60.0f, "XX");  // n = 2: perDef 1
    std::vector<float> got;
    for (const Particle* p = e->system->pools->particles; p != before; p = p->next) got.push_back(p->zOffset);
    ASSERT_EQ(got.size(), 2u);
    // Newest first: the second visited, then the first.
    const int first = int(got[1]), second = int(got[0]);
    // The visit goes on to the next definition and wraps round: 1 to 2, 2 to 3, 3 to 1.
    EXPECT_EQ(second, first % 3 + 1);
    ++firsts[first];
  }
  // About 20 of the 60 frames should begin at each definition, so 5 is a loose bound.
  for (int k = 1; k <= 3; ++k) EXPECT_GT(firsts[k], 5) << k;
}

TEST_F(SpawnTest, AnEmitterFollowsItsFrame) {
  Frame holder;
  FrameSetPosition(&holder, WorldFrame(), Vec3{100, 0, 0});
  Definition("DOT", 1);
  ParticuleSprayGenerator* spray = Spray("HELD", 60.0f, 10.0f, 0.0f);
  spray->particleDefs = {static_cast<ParticuleGenerator*>(particles_->FindGenerator("DOT"))};
  spray->direction = kGenereNormal;
  FXSpawnInfo info;
  info.frameNode = &holder;
  info.position = Vec3{110, 0, 0};
  info.normal = Vec3{1, 0, 0};
  ParticuleSprayEmitter* e = Start(spray, info);
  // The world position is stored relative to the frame at the start: 110 - 100 = 10. The moves
  // below can then carry it along.
  EXPECT_NEAR(e->localPosition.x, 10.0f, 1e-5f);
  FrameSetPosition(&holder, WorldFrame(), Vec3{0, 50, 0});
  FrameSetOrientation(&holder, WorldFrame(), QuatFromAxisAngle(Vec3{0, 0, 1}, float(M_PI / 2.0)));
  e->Update(0, 1.0f / 60.0f, "XX");
  const Particle* p = e->system->pools->particles;
  ASSERT_NE(p, nullptr);
  Vec3 expected;
  FrameLocalToWorldPoint(&expected, &holder, Vec3{10, 0, 0});
  EXPECT_NEAR(p->position.x, expected.x, 1e-3f);
  EXPECT_NEAR(p->position.y, expected.y, 1e-3f);
  Vec3 along;
  // The spray's speed of 10 times the normal (1, 0, 0) gives this vector, which is only turned,
  // not moved, into the world.
  FrameRotateToWorld(&along, &holder, Vec3{10, 0, 0});
  EXPECT_NEAR(p->velocity.x, along.x, 1e-3f);  // the normal turned with the frame
  EXPECT_NEAR(p->velocity.y, along.y, 1e-3f);
  // The frame is local to this test and gone before TearDown runs, so the emitter attached to it
  // has to be freed here.
  managers_.FreeEmitters();
}

TEST_F(SpawnTest, ASprayWithoutDefinitionsEmitsNothingAndRunsItsLife) {
  ParticuleSprayGenerator* spray = Spray("EMPTY", 600.0f, 0.2f, 0.0f);
  ParticuleSprayEmitter* e = Start(spray);
  // Five steps of 0.05 s make 0.25 s, past the 0.2 s life. At 600 a second a single usable
  // definition would have given plenty, so the count of 0 comes from the empty list.
  for (int frame = 0; frame < 5; ++frame) e->Update(frame, 0.05f, "XX");
  EXPECT_EQ(e->system->CountParticles(), 0);
  EXPECT_FALSE(e->Alive());
}

}  // namespace
