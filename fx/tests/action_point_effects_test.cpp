// Action-point effects: the references a section files by kind, the one-
// shot start, the emission rate with its ramp and carry, the pass rules,
// the directions, the fade with its parts (the particle sprays fade, the
// mesh sprays end with the emitter, a pooled part another effect has taken
// since is left alone), and the start record removed when the emitter ends.
#include "fx/action_point_effects.h"

#include "fx/fx_list_registry.h"
#include "fx/fx_managers.h"
#include "fx/gen_manager_list.h"
#include "fx/light_effects.h"
#include "fx/mesh_effects.h"
#include "fx/mesh_spray_effects.h"
#include "fx/projector_effects.h"
#include "fx/tests/recording_kinds.h"
#include "math/frame.h"
#include "math/quaternion.h"
#include "platform/random.h"
#include "resources/gen_writer.h"
#include "tools/testing/test_capture.h"
#include "tools/testing/test_dir.h"
#include "view/dynamic_lights.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// A continuous part: each start leaves an emitter with a short life.
class SprayPartEmitter : public FXEmitter {
 public:
  FXEmitter* GetObject() override { return this; }
  void Update(int32_t, float dt, const char*) override {
    if (!(flags & kEmitterInfiniteLife)) life -= dt;
  }
};
class SprayPart : public FXGenerator {
 public:
  using FXGenerator::FXGenerator;
  FXGenerator* GetObject() override { return this; }
  const char* GetClassName() const override { return "ParticuleSprayGenerator"; }
  void Generate(FXSpawnInfo*) override {
    auto* e = new SprayPartEmitter;
    e->life = 0.1f;
    GenManagerList->AddEmitter(e);
  }
};
class SprayPartManager : public FXGenManager {
 public:
  SprayPartManager() : FXGenManager("ParticuleSprayGenManager") { GetOrCreate("SMOKE"); }

 protected:
  FXGenerator* CreateGenerator(const std::string& n) override { return new SprayPart(n); }
};

// Sprays whose emitters go back to a pool when they end and are taken
// again by the next start, as the real kind does.
class PooledSprayEmitter : public FXEmitter {
 public:
  FXEmitter* GetObject() override { return this; }
  void Update(int32_t, float dt, const char*) override {
    if (!(flags & kEmitterInfiniteLife)) life -= dt;
  }
};
class PooledSprayManager : public FXGenManager {
 public:
  PooledSprayManager() : FXGenManager("ParticuleSprayGenManager") {
    GetOrCreate("SMOKE");
    GetOrCreate("MIST");
  }
  ~PooledSprayManager() override {
    for (FXEmitter* e : pool) delete e;
  }
  void DeleteItem(FXEmitter* item) override { pool.push_back(item); }
  std::vector<FXEmitter*> pool;

 protected:
  FXGenerator* CreateGenerator(const std::string& n) override;
};
class PooledSpray : public FXGenerator {
 public:
  PooledSpray(std::string n, PooledSprayManager* m) : FXGenerator(std::move(n)), manager_(m) {}
  FXGenerator* GetObject() override { return this; }
  const char* GetClassName() const override { return "ParticuleSprayGenerator"; }
  void Generate(FXSpawnInfo*) override {
    FXEmitter* e = manager_->pool.empty() ? new PooledSprayEmitter : manager_->pool.back();
    if (!manager_->pool.empty()) manager_->pool.pop_back();
    e->owner = manager_;
    e->flags = 0;
    e->life = 5.0f;
    e->lastFrame = -1;
    GenManagerList->AddEmitter(e);
  }

 private:
  PooledSprayManager* manager_;
};
FXGenerator* PooledSprayManager::CreateGenerator(const std::string& n) { return new PooledSpray(n, this); }

class ActionPointTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartCapturingTest();
    RecordingPlayLog().clear();
    savedManagers_ = GenManagerList;
    GenManagerList = &managers_;
    savedLists_ = FXListRegistryInstance;
    FXListRegistryInstance = &lists_;
    savedReplay_ = FxReplayListInstance;
    FxReplayListInstance = &replay_;
    for (const char* m : {"EtincelleGenManager", "FlashGenManager", "CSoundFXGeneratorManager"}) {
      auto* manager = new RecordingManager(m);
      managers_.AddManager(manager);
      for (const char* g : {"A", "B", "C"}) manager->Get(g);
    }
    managers_.AddManager(new SprayPartManager);
  }
  void TearDown() override {
    managers_.Release();
    GenManagerList = savedManagers_;
    FXListRegistryInstance = savedLists_;
    FxReplayListInstance = savedReplay_;
  }
  // The manager read from these APTFX sections.
  ActionPointFXGenManager* Read(const GenWriter& w) {
    dir_.Write("DATAS/GENs/SFX/ActionPointFX.GEN", w.Text());
    auto* manager = new ActionPointFXGenManager;
    managers_.AddManager(manager);
    return manager;
  }
  ActionPointFXGenerator* Gen(ActionPointFXGenManager* m, const char* name) {
    return static_cast<ActionPointFXGenerator*>(m->FindGenerator(name));
  }
  ActionPointFXEmitter* Start(ActionPointFXGenerator* g, const char* code = "XX", float ramp = 0.0f,
                              float fade = 0.0f) {
    return g->StartEmitter("FIRE", code, nullptr, &node_, &node_, ramp, fade, 1.0f, nullptr, "BARREL", nullptr);
  }
  int Plays(const char* manager, const char* name) {
    return static_cast<RecordingManager*>(managers_.FindManager(manager))->Get(name)->plays;
  }

  TempGameDir dir_;
  GenManagerListRecord managers_;
  GenManagerListRecord* savedManagers_ = nullptr;
  FXListRegistry lists_;
  FXListRegistry* savedLists_ = nullptr;
  FxReplayList replay_;
  FxReplayList* savedReplay_ = nullptr;
  Frame node_{WorldFrame(), {10, 0, 0}, {0, 0, 0, 1}, 1.0f};
};

TEST_F(ActionPointTest, ReferencesAreFiledByKindAndTheOneShotStartsOnce) {
  ActionPointFXGenManager* m = Read(GenWriter()
                                        .Section("APTFX", 3)
                                        .Key("Name", "glint")
                                        .Key("Etinc0", "A")
                                        .Key("EtincAuto0", "B")
                                        .Key("Flash8", "C")  // the ninth index is read
                                        .Key("PartSpray0", "SMOKE")
                                        .Key("SoundExclu0", "A")
                                        .Key("Etinc1", "NONE"));
  EXPECT_EQ(m->FindGenerator("DEFAULT"), nullptr);
  ActionPointFXGenerator* g = Gen(m, "GLINT");
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->emitted.size(), 1u);
  EXPECT_EQ(g->oneShot.size(), 2u);
  EXPECT_EQ(g->sprays.size(), 1u);
  EXPECT_EQ(g->sounds.exclusive.size(), 1u);
  EXPECT_EQ(g->allDirections, 1);
  FXSpawnInfo spawn;
  g->Generate(&spawn);
  // The sound first, then the one-shot references newest first.
  EXPECT_EQ(RecordingPlayLog(), "A C B ");
}

TEST_F(ActionPointTest, RateRampCarryAndPasses) {
  ActionPointFXGenManager* m = Read(GenWriter()
                                        .Section("APTFX", 0).Key("Name", "steady").Key("Etinc0", "A")
                                        .Key("NbGenEffectMin", "2.5").Key("NbGenEffectMax", "2.5")
                                        .Section("APTFX", 1).Key("Name", "auto").Key("EtincAuto0", "B")
                                        .Key("NbGenEffectMin", "50").Key("NbGenEffectMax", "50"));
  ActionPointFXEmitter* e = Start(Gen(m, "STEADY"));
  ASSERT_NE(e, nullptr);
  EXPECT_FLOAT_EQ(e->rate, 2.5f);
  // Ramp 0: the full rate from the first update; the fraction carries.
  std::string counts;
  int before = 0;
  for (int frame = 0; frame < 20; ++frame) {
    managers_.StepEmitters(frame, 0.1f, "XX");
    managers_.StepEmitters(frame, 0.1f, "AB");  // a second pass of the frame
    const int now = Plays("EtincelleGenManager", "A");
    counts += char('0' + now - before);
    before = now;
  }
  EXPECT_EQ(counts.substr(0, 8), "00010001");
  EXPECT_EQ(before, 5);

  // Only auto references: started once, the emitter emits nothing.
  ActionPointFXEmitter* quiet = Start(Gen(m, "AUTO"));
  for (int frame = 20; frame < 30; ++frame) managers_.StepEmitters(frame, 0.1f, "XX");
  EXPECT_EQ(Plays("EtincelleGenManager", "B"), 1);
  EXPECT_TRUE(quiet->Alive());
}

TEST_F(ActionPointTest, AnEmitterOfAPassRunsOnlyInItAndARampRisesToTheRate) {
  ActionPointFXGenManager* m = Read(GenWriter().Section("APTFX", 0).Key("Name", "s").Key("Etinc0", "A")
                                        .Key("NbGenEffectMin", "10").Key("NbGenEffectMax", "10"));
  ActionPointFXEmitter* e = Start(Gen(m, "S"), "AB", 1.0f);
  managers_.StepEmitters(0, 0.5f, "XX");
  EXPECT_EQ(e->lastFrame, -1);  // "AB" does not run in the main pass
  managers_.StepEmitters(0, 0.5f, "AB");
  EXPECT_EQ(e->lastFrame, 0);
  EXPECT_EQ(Plays("EtincelleGenManager", "A"), 2);  // 0.5 s at half the rate (ramp half gone)
  managers_.StepEmitters(1, 0.5f, "AB");
  EXPECT_EQ(Plays("EtincelleGenManager", "A"), 2);  // the ramp's end: 0 of the rate
  managers_.StepEmitters(2, 0.5f, "AB");
  EXPECT_EQ(Plays("EtincelleGenManager", "A"), 7);  // full rate
}

TEST_F(ActionPointTest, DirectionsOverTheSphereOrFollowingThePoint) {
  ActionPointFXGenManager* m =
      Read(GenWriter()
               .Section("APTFX", 0).Key("Name", "all").Key("Etinc0", "A").Key("NbGenEffectMin", "10")
               .Key("NbGenEffectMax", "10")
               .Section("APTFX", 1).Key("Name", "cone").Key("Etinc0", "A").Key("NbGenEffectMin", "10")
               .Key("NbGenEffectMax", "10").Key("GenerAllDir", 0).Key("DirGenere", "X_:1.0_Y_:0.0_Z_:0.0"));
  auto* a = static_cast<RecordingManager*>(managers_.FindManager("EtincelleGenManager"))->Get("A");
  platform::SRand(4);
  Start(Gen(m, "ALL"));
  float minX = 1, maxX = -1;
  for (int frame = 0; frame < 30; ++frame) {
    managers_.StepEmitters(frame, 0.1f, "XX");
    minX = std::min(minX, a->lastSpawn.shotDirection.x);
    maxX = std::max(maxX, a->lastSpawn.shotDirection.x);
    EXPECT_NEAR(Vec3LengthSq(a->lastSpawn.shotDirection), 1.0f, 1e-4f);
  }
  EXPECT_LT(minX, -0.3f);
  EXPECT_GT(maxX, 0.3f);
  GenManagerList->FreeEmitters();

  Start(Gen(m, "CONE"));
  managers_.StepEmitters(100, 0.1f, "XX");
  EXPECT_NEAR(a->lastSpawn.shotDirection.x, 1.0f, 1e-5f);
  EXPECT_NEAR(a->lastSpawn.position.x, 10.0f, 1e-5f);
  // The point turns a quarter about y: the direction turns with it.
  FrameSetOrientation(&node_, WorldFrame(), QuatFromAxisAngle(UnitY, 1.5707964f));
  managers_.StepEmitters(101, 0.1f, "XX");
  Vec3 expect;
  QuatRotateVec3(&expect, QuatFromAxisAngle(UnitY, 1.5707964f), UnitX);
  EXPECT_NEAR(a->lastSpawn.shotDirection.x, expect.x, 1e-4f);
  EXPECT_NEAR(a->lastSpawn.shotDirection.z, expect.z, 1e-4f);
}

TEST_F(ActionPointTest, StoppingFadesThePartsAndRemovesTheRecord) {
  ActionPointFXGenManager* m = Read(GenWriter().Section("APTFX", 0).Key("Name", "smoke").Key("PartSpray0", "SMOKE"));
  ActionPointFXEmitter* e = Start(Gen(m, "SMOKE"), "XX", 0.0f, 0.3f);
  replay_.AddActionPointOnObject("BARREL", "FIRE", "SMOKE", 0, 1, 0.3f, "TOP", "", &e->recordId);
  ASSERT_EQ(e->sprayParts.size(), 1u);
  FXEmitter* part = e->sprayParts.front().emitter;
  EXPECT_TRUE(part->flags & kEmitterInfiniteLife);  // the part lasts while the emitter does
  EXPECT_EQ(managers_.emitterCount, 2);
  managers_.StepEmitters(0, 0.1f, "XX");
  EXPECT_EQ(managers_.emitterCount, 2);
  EXPECT_EQ(replay_.count, 1);
  managers_.FindEmitter("FIRE")->SetLife(0.0f);
  EXPECT_EQ(replay_.count, 0);
  EXPECT_FLOAT_EQ(e->life, 0.3f);
  managers_.StepEmitters(1, 0.1f, "XX");
  EXPECT_FALSE(part->flags & kEmitterInfiniteLife);  // told to end with the fade
  EXPECT_FLOAT_EQ(part->life, 0.3f - 0.1f);
  for (int frame = 2; frame < 6; ++frame) managers_.StepEmitters(frame, 0.1f, "XX");
  EXPECT_EQ(managers_.emitterCount, 0);
  ASSERT_EQ(m->pool.size(), 1u);
  // The pooled emitter is taken again by the next start.
  EXPECT_EQ(Start(Gen(m, "SMOKE")), e);
}

TEST_F(ActionPointTest, AStopTouchesOnlyItsOwnSprayNotALaterUserOfItsPooledRecord) {
  auto* sprays = new PooledSprayManager;
  managers_.AddManager(sprays);
  ActionPointFXGenManager* m = Read(GenWriter().Section("APTFX", 0).Key("Name", "smoke").Key("PartSpray0", "SMOKE"));
  ActionPointFXEmitter* e = Start(Gen(m, "SMOKE"), "XX", 0.0f, 1.0f);
  ASSERT_EQ(managers_.emitterCount, 2);
  ASSERT_EQ(managers_.emitterHead, e);  // pushed after its parts
  FXEmitter* part = e->next;
  // The part dies early (a killed body's emitters get a second), goes back
  // to the pool, and another effect's spray takes the record.
  part->SetLife(1.0f);
  for (int frame = 0; frame < 12; ++frame) managers_.StepEmitters(frame, 0.1f, "XX");
  ASSERT_EQ(sprays->pool.size(), 1u);
  sprays->FindGenerator("MIST")->Generate(nullptr);
  FXEmitter* mist = managers_.emitterHead;
  ASSERT_EQ(mist, part);  // the same record, someone else's now

  // The emitter stops and fades out, then dies: the mist runs its own life.
  e->SetLife(0.0f);
  for (int frame = 12; frame < 24; ++frame) managers_.StepEmitters(frame, 0.1f, "XX");
  EXPECT_FALSE(managers_.FindEmitter("FIRE"));
  EXPECT_EQ(managers_.emitterCount, 1);
  EXPECT_NEAR(mist->life, 5.0f - 1.2f, 1e-4f);
}

TEST_F(ActionPointTest, TheFadeShortensTheParticleSpraysAndTheMeshSpraysEndWithTheEmitter) {
  dir_.Write("DATAS/GENs/SFX/MeshSpray.GEN",
             GenWriter().Section("MSPRAY", 0).Key("Name", "shells").Key("TresteMin", 4).Key("TresteMax", 4).Text());
  managers_.AddManager(new MeshSprayGenManager);
  ActionPointFXGenManager* m = Read(GenWriter().Section("APTFX", 0).Key("Name", "muzzle").Key("PartSpray0", "SMOKE")
                                        .Key("MeshSpray0", "SHELLS"));
  ActionPointFXEmitter* e = Start(Gen(m, "MUZZLE"), "XX", 0.0f, 0.5f);
  FXEmitter* spray = nullptr;
  MeshSprayEmitter* shells = nullptr;
  for (FXEmitter* x = managers_.emitterHead; x; x = x->next) {
    if (auto* mesh = dynamic_cast<MeshSprayEmitter*>(x)) shells = mesh;
    else if (x != e) spray = x;
  }
  ASSERT_NE(spray, nullptr);
  ASSERT_NE(shells, nullptr);
  e->SetLife(0.0f);
  managers_.StepEmitters(0, 0.1f, "XX");
  // The first stopping update: the particle spray fades with the emitter,
  // the mesh spray keeps going while the emitter lives.
  EXPECT_FALSE(spray->flags & kEmitterInfiniteLife);
  EXPECT_FLOAT_EQ(spray->life, 0.5f - 0.1f);
  EXPECT_TRUE(shells->flags & kEmitterInfiniteLife);
  for (int frame = 1; frame < 3; ++frame) managers_.StepEmitters(frame, 0.1f, "XX");
  EXPECT_TRUE(shells->flags & kEmitterInfiniteLife);
  // The emitter dies: the mesh spray is told to end at once.
  for (int frame = 3; frame < 8; ++frame) managers_.StepEmitters(frame, 0.1f, "XX");
  EXPECT_EQ(managers_.emitterCount, 0);
}

TEST_F(ActionPointTest, AOneShotAtAPointStartsOnlyTheOneShotPart) {
  ActionPointFXGenManager* m = Read(GenWriter().Section("APTFX", 0).Key("Name", "showitem").Key("EtincAuto0", "B")
                                        .Key("Etinc0", "A").Key("NbGenEffectMin", "100").Key("NbGenEffectMax", "100"));
  ASSERT_NE(Gen(m, "SHOWITEM"), nullptr);
  StartActionPointFXAt("SHOWITEM", {1, 2, 3}, "R2", "");
  StartActionPointFXAt("NOTHING", {1, 2, 3}, "R2", "");
  auto* b = static_cast<RecordingManager*>(managers_.FindManager("EtincelleGenManager"))->Get("B");
  EXPECT_EQ(b->plays, 1);
  EXPECT_EQ(b->lastSpawn.passCode, "R2");
  EXPECT_FLOAT_EQ(b->lastSpawn.position.z, 3.0f);
  EXPECT_EQ(managers_.emitterCount, 0);  // no live emitter
}

TEST_F(ActionPointTest, LightsProjectorsAndMeshesFollowThePointAndStopWithIt) {
  auto* projectorList = new ProjectorFXList;
  auto* meshList = new MeshFXList;
  lists_.AddList(projectorList);
  lists_.AddList(meshList);
  DynamicLightGroups lightGroups;
  DynamicLightGroups* savedGroups = DynamicLightGroupsInstance;
  DynamicLightGroupsInstance = &lightGroups;
  LightGenerator light("LAMP");
  light.colour = Vec4{1, 1, 1, 1};
  light.hold = EffectRange{0.5f, 0.0f};  // a short light on its own
  ProjectorGenerator projector("SLIDE");
  MeshGenerator mesh("FLAME");
  mesh.stay = EffectRange{0.5f, 0.0f};
  ActionPointFXGenManager* m = Read(GenWriter().Section("APTFX", 0).Key("Name", "fire").Key("PartSpray0", "SMOKE"));
  ActionPointFXGenerator* g = Gen(m, "FIRE");
  g->lights.push_back(&light);
  g->projectors.push_back(&projector);
  g->meshes.push_back(&mesh);

  ActionPointFXEmitter* e = Start(g, "XX", 0.0f, 0.2f);
  ASSERT_EQ(e->lightParts.size(), 1u);
  ASSERT_EQ(e->projectorParts.size(), 1u);
  ASSERT_EQ(e->meshParts.size(), 1u);
  DynamicLight* l = e->lightParts.front();
  MeshInstance* flame = e->meshParts.front();
  EXPECT_TRUE(l->permanent & kDynamicLightPermanent);
  EXPECT_EQ(l->parent, &node_);
  EXPECT_EQ(e->projectorParts.front()->ownerFrame, &node_);
  EXPECT_TRUE(flame->flags & kMeshEffectEndless);
  EXPECT_EQ(flame->attachFrame, &node_);

  // The point moves 40 along x: the light and the flame go with it, and
  // outlive their own times while the emitter lives.
  Vec3 lightBefore, flameBefore, lightAfter, flameAfter;
  GetWorldPosition(&lightBefore, &l->light.frame);
  GetWorldPosition(&flameBefore, &flame->frame);
  FrameSetPosition(&node_, WorldFrame(), Vec3{50, 0, 0});
  GetWorldPosition(&lightAfter, &l->light.frame);
  GetWorldPosition(&flameAfter, &flame->frame);
  EXPECT_NEAR(lightAfter.x - lightBefore.x, 40.0f, 1e-3f);
  EXPECT_NEAR(flameAfter.x - flameBefore.x, 40.0f, 1e-3f);
  for (int frame = 0; frame < 20; ++frame) {
    managers_.StepEmitters(frame, 0.1f, "XX");
    lightGroups.UpdateAll(0.1f);
  }
  EXPECT_EQ(lightGroups.liveLights(), 1);
  EXPECT_EQ(projectorList->ProjectorCount(), 1);

  // Stopped: once the fade has run out every part lets go of the point.
  e->SetLife(0.0f);
  for (int frame = 20; frame < 25; ++frame) managers_.StepEmitters(frame, 0.1f, "XX");
  EXPECT_EQ(managers_.emitterCount, 0);
  EXPECT_EQ(projectorList->ProjectorCount(), 0);
  EXPECT_FALSE(l->permanent & kDynamicLightPermanent);
  EXPECT_EQ(l->parent, nullptr);
  EXPECT_FALSE(flame->flags & kMeshEffectEndless);
  EXPECT_EQ(flame->attachFrame, nullptr);
  EXPECT_TRUE(e->lightParts.empty() && e->meshParts.empty() && e->projectorParts.empty());
  for (int frame = 0; frame < 20; ++frame) lightGroups.UpdateAll(0.1f);
  EXPECT_EQ(lightGroups.liveLights(), 0);  // the light then ends as its kind does
  DynamicLightGroupsInstance = savedGroups;
}

}  // namespace
