// Mesh surface effects: the definition file and its reference lists, the
// rate over the fades (the endless fade-in falling and jumping back, the
// finite fade-out, Stop), faces near the view (none: nothing owed later),
// faces by their facing of a direction (the default tolerance, above 1,
// weights outside the sum), the skinned kind following its bones, Generate
// choosing the kind, and the pools.
#include "fx/mesh_surface_effects.h"

#include "fx/fx_replay_list.h"
#include "fx/gen_manager_list.h"
#include "fx/tests/recording_kinds.h"
#include "math/frame.h"
#include "math/quaternion.h"
#include "platform/random.h"
#include "render/tests/test_mesh_builder.h"
#include "resources/gen_writer.h"
#include "resources/scene/compiled_mesh.h"
#include "resources/scene/mesh_object.h"
#include "tools/testing/test_dir.h"
#include "view/projection/view_projection.h"
#include "view/view_services.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr float kSurfaceStep = 0.125f;  // exact in binary

class MeshSurfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedManagers_ = GenManagerList;
    savedView_ = CurrentViewProjection;
    savedReplay_ = FxReplayListInstance;
    GenManagerList = &managers_;
    CurrentViewProjection = &view_;
    FxReplayListInstance = &replay_;
    impacts_ = new RecordingManager("ImpactGenManager");
    managers_.AddManager(impacts_);
    manager_ = new MeshFXGenManager;
    managers_.AddManager(manager_);
    flame_ = impacts_->Get("FLAME");
    platform::SRand(5);
    // One face in the plane z = 0 at the origin, facing +y.
    TestMeshBuilder b;
    b.Face(b.Vertex(0, 0, 0), b.Vertex(10, 0, 0), b.Vertex(0, 0, 10));
    oneFace_ = b.Build();
    oneFace_.facePlanes[0].normal = Vec3{0, 1, 0};
  }
  void TearDown() override {
    managers_.Release();
    GenManagerList = savedManagers_;
    CurrentViewProjection = savedView_;
    FxReplayListInstance = savedReplay_;
  }
  MeshFXGenerator* Definition(float perSecond, int infinite, float life) {
    auto* g = static_cast<MeshFXGenerator*>(manager_->GetOrCreate("D" + std::to_string(++made_)));
    g->effectsPerSecond = EffectRange{perSecond, 0.0f};
    g->infiniteLife = infinite;
    g->life = EffectRange{life, 0.0f};
    g->AddReference(flame_);
    return g;
  }
  // One step per call; the effects started by each.
  std::vector<int> Steps(MeshFXEmitter* e, int count) {
    std::vector<int> out;
    for (int i = 0; i < count; ++i) {
      GenManagerList->StepEmitters(++frame_, kSurfaceStep, "XX");
      out.push_back(e->startedLastStep);
    }
    return out;
  }
  bool Listed(FXEmitter* e) const {
    for (FXEmitter* x = managers_.emitterHead; x; x = x->next)
      if (x == e) return true;
    return false;
  }

  GenManagerListRecord managers_;
  GenManagerListRecord* savedManagers_ = nullptr;
  ViewProjection view_;
  ViewProjection* savedView_ = nullptr;
  FxReplayList replay_;
  FxReplayList* savedReplay_ = nullptr;
  RecordingManager* impacts_ = nullptr;
  RecordingGenerator* flame_ = nullptr;
  MeshFXGenManager* manager_ = nullptr;
  CompiledMesh oneFace_;
  int made_ = 0;
  int32_t frame_ = 0;
};

TEST_F(MeshSurfaceTest, DefinitionFileAndReferenceLists) {
  TempGameDir dir;
  GenWriter w;
  w.Section("MESHFX", 0).Key("Name", "fireonperso").Key("NbGenEffectMin", "20").Key("NbGenEffectMax", "30");
  w.Key("GenerDir", "X_:0.0_Y_:-2.0_Z_:0.0").Key("GenerDirTolerance", "0.5").Key("InfiniteLife", 0);
  w.Key("LifeMin", "3").Key("LifeMax", "3").Key("Impact0", "flame").Key("Impact1", "nothing");
  w.Key("PartSprayAuto0", "smoke");
  w.Section("MESHFX", 1).Key("Name", "second");
  w.Section("MESHFX", 3).Key("Name", "after a gap");
  dir.Write("DATAS/GENs/SFX/MeshFX.GEN", w.Text());
  GenManagerListRecord list;
  auto* impacts = new RecordingManager("ImpactGenManager");
  auto* sprays = new RecordingManager("ParticuleSprayGenManager", "AutoSpray");
  list.AddManager(impacts);
  list.AddManager(sprays);
  RecordingGenerator* flame = impacts->Get("FLAME");
  RecordingGenerator* smoke = sprays->Get("SMOKE");
  GenManagerListRecord* saved = GenManagerList;
  GenManagerList = &list;
  MeshFXGenManager manager;
  GenManagerList = saved;

  EXPECT_NE(manager.FindGenerator("DEFAULT"), nullptr);
  EXPECT_NE(manager.FindGenerator("SECOND"), nullptr);
  EXPECT_EQ(manager.FindGenerator("AFTER A GAP"), nullptr);  // consecutive sections only
  auto* fire = static_cast<MeshFXGenerator*>(manager.FindGenerator("FIREONPERSO"));
  ASSERT_NE(fire, nullptr);
  EXPECT_FLOAT_EQ(fire->effectsPerSecond.min, 20.0f);
  EXPECT_FLOAT_EQ(fire->effectsPerSecond.range, 10.0f);
  EXPECT_FLOAT_EQ(fire->generateDirection.y, -1.0f);  // normalised
  EXPECT_FLOAT_EQ(fire->directionTolerance, 0.5f);
  EXPECT_EQ(fire->infiniteLife, 0);
  // The automatic spray is started through Generate: it is a direct one,
  // in front of the impact read before it; the unknown name is skipped.
  ASSERT_EQ(fire->direct.size(), 2u);
  EXPECT_EQ(fire->direct[0], smoke);
  EXPECT_EQ(fire->direct[1], flame);
  auto* plain = static_cast<MeshFXGenerator*>(manager.FindGenerator("SECOND"));
  EXPECT_FLOAT_EQ(plain->effectsPerSecond.min, 50.0f);
  EXPECT_FLOAT_EQ(plain->effectsPerSecond.range, 50.0f);
  EXPECT_FLOAT_EQ(plain->sphereRadius, 10000.0f);
  EXPECT_EQ(plain->infiniteLife, 1);
  list.Release();
}

// 80 effects a second at 1/8 s steps owe 10 a step at the full rate.
TEST_F(MeshSurfaceTest, RateOverTheFadesAndStop) {
  struct Case {
    const char* what;
    int infinite;
    float life, fadeIn, fadeOut;
    bool stopFirst;
    std::vector<int> started;
    bool listedAfter;
  };
  const Case cases[] = {
      // The endless fade-in runs the rate down to 0, then it jumps back.
      {"endless fade-in", 1, 0.0f, 0.5f, 0.0f, false, {7, 5, 3, 0, 10, 10}, true},
      {"finite fade-out", 0, 1.0f, 0.0f, 0.5f, false, {10, 10, 10, 7, 5, 3, 0, 0}, false},
      // Stopped, the endless emitter fades out over its fade-out time.
      {"stop", 1, 0.0f, 0.0f, 0.25f, true, {5, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MeshFXGenerator* g = Definition(80.0f, c.infinite, c.life);
    MeshFXEmitter* e = g->CreateEmitter("XX", "named", &oneFace_, WorldFrame(), Vec3{0, 1, 0}, c.fadeIn,
                                        c.fadeOut, 1.0f);
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->GetName(), "named");
    if (c.stopFirst) {
      replay_.AddMeshFXOnObject("fan", "named", "D", 0, 0, 0, &e->replayId);
      ASSERT_EQ(replay_.count, 1);
      e->SetLife(99.0f);  // the seconds are not used
      EXPECT_EQ(replay_.count, 0);
      EXPECT_EQ(e->flags & kEmitterInfiniteLife, 0u);
      EXPECT_FLOAT_EQ(e->life, 0.25f);
    }
    EXPECT_EQ(Steps(e, int(c.started.size())), c.started);
    EXPECT_EQ(Listed(e), c.listedAfter);
    managers_.FreeEmitters();
  }
}

TEST_F(MeshSurfaceTest, FacesFarFromTheViewStartNothingAndOweNothing) {
  MeshFXGenerator* g = Definition(80.0f, 1, 0.0f);
  g->sphereRadius = 50.0f;
  MeshFXEmitter* e = g->CreateEmitter("XX", "", &oneFace_, WorldFrame(), Vec3{0, 1, 0}, 0.0f, 0.0f, 1.0f);
  FrameSetPosition(&view_.viewFrame, WorldFrame(), Vec3{1000, 0, 0});
  EXPECT_EQ(Steps(e, 3), (std::vector<int>{0, 0, 0}));
  FrameSetPosition(&view_.viewFrame, WorldFrame(), Vec3{0, 20, 0});
  EXPECT_EQ(Steps(e, 1), (std::vector<int>{10}));
  EXPECT_EQ(flame_->plays, 10);
  // Points lie on the face, its normal and index go with them.
  EXPECT_NEAR(flame_->lastSpawn.position.y, 0.0f, 1e-4f);
  EXPECT_GE(flame_->lastSpawn.position.x + flame_->lastSpawn.position.z, 0.0f);
  EXPECT_LE(flame_->lastSpawn.position.x + flame_->lastSpawn.position.z, 10.0f + 1e-3f);
  EXPECT_EQ(flame_->lastSpawn.polygonKey, 0);
  EXPECT_FLOAT_EQ(flame_->lastSpawn.normal.y, 1.0f);
  EXPECT_EQ(manager_->floats.InUseCount(), 0u);
}

TEST_F(MeshSurfaceTest, FacesByTheirFacingOfTheDirection) {
  // Face 0 faces the direction, face 1 turns away, face 2 leans at 45
  // degrees (dot 0.707).
  TestMeshBuilder b;
  for (int f = 0; f < 3; ++f) b.Face(b.Vertex(0, 0, 0), b.Vertex(10, 0, 0), b.Vertex(0, 0, 10));
  CompiledMesh mesh = b.Build();
  const float lean = std::sqrt(0.5f);
  mesh.facePlanes[0].normal = Vec3{0, 1, 0};
  mesh.facePlanes[1].normal = Vec3{0, -1, 0};
  mesh.facePlanes[2].normal = Vec3{lean, lean, 0};
  struct Case {
    float tolerance;
    uint32_t start;
    int n;
    int started;
  };
  const Case cases[] = {
      {1.0f, 0, 10, 2},  // the default: one each for the two facing faces
      {1.0f, 2, 1, 1},   // ... in turn from the start face until n
      {1.5f, 0, 10, 0},  // above 1 no face qualifies
      {0.5f, 0, 10, 10}, // both inside the sum: 7 and 3
      // Face 2's dot product (0.707) is not above 1 - 0.2: it keeps it as
      // its weight, outside the sum of 0.25, and takes 28 at once.
      {0.2f, 2, 10, 28},
      {0.2f, 0, 10, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.tolerance << " from " << c.start);
    MeshFXGenerator* g = Definition(80.0f, 1, 0.0f);
    g->onlyWithDirection = 1;
    g->directionTolerance = c.tolerance;
    MeshFXEmitter* e = g->CreateEmitter("XX", "", &mesh, WorldFrame(), Vec3{0, 1, 0}, 0.0f, 0.0f, 1.0f);
    FXSpawnInfo spawn;
    e->startedLastStep = 0;
    e->GenerateTowards(c.start, c.n, Vec3{0, 1, 0}, &spawn);
    EXPECT_EQ(e->startedLastStep, c.started);
    managers_.FreeEmitters();
  }
  EXPECT_EQ(manager_->floats.InUseCount(), 0u);
}

TEST_F(MeshSurfaceTest, SkinnedKindFollowsTheBonesInEveryPass) {
  MeshObject body;
  body.nodes.push_back(std::make_unique<MeshNode>(&body.frame, Vec3{100, 0, 0}, Quaternion{0, 0, 0, 1}, 1.0f));
  body.nodes.push_back(std::make_unique<MeshNode>(&body.frame, Vec3{0, 0, 500}, Quaternion{0, 0, 0, 1}, 1.0f));
  TestMeshBuilder b;
  b.Face(b.Vertex(0, 0, 0), b.Vertex(10, 0, 0), b.Vertex(0, 0, 10));
  b.Face(b.Vertex(0, 0, 0), b.Vertex(10, 0, 0), b.Vertex(0, 0, 10));
  CompiledMesh skin = b.Build();
  skin.vertexBones = {0, 0, 0, 1, 1, 1};

  MeshFXGenerator* g = Definition(80.0f, 1, 0.0f);
  // Generate with an animated object makes the any-pass kind, facing
  // against the shot.
  g->dynamicDirection = 1;
  FXSpawnInfo spawn;
  spawn.ownerModel = &skin;
  spawn.auxPointer = &body;
  spawn.shotDirection = Vec3{0, 0, 1};
  g->Generate(&spawn);
  auto* e = dynamic_cast<MeshFXAnyPassEmitter*>(managers_.emitterHead);
  ASSERT_NE(e, nullptr);
  EXPECT_STREQ(e->passCode, "XX");
  EXPECT_FLOAT_EQ(e->direction.z, -1.0f);
  EXPECT_EQ(e->GetObjectPointer(), &body);

  // Any pass runs it; every point is on a skinned face, placed by its bone.
  GenManagerList->StepEmitters(++frame_, kSurfaceStep, "R7");
  EXPECT_EQ(e->startedLastStep, 10);
  EXPECT_EQ(flame_->plays, 10);
  const Vec3 p = flame_->lastSpawn.position;
  const bool onFirst = p.x >= 100.0f && p.x <= 110.0f && p.z >= 0.0f && p.z <= 10.0f;
  const bool onSecond = p.x >= 0.0f && p.x <= 10.0f && p.z >= 500.0f && p.z <= 510.0f;
  EXPECT_TRUE(onFirst || onSecond) << p.x << " " << p.z;
  EXPECT_EQ(flame_->lastSpawn.frameNode, onFirst ? &body.nodes[0]->frame : &body.nodes[1]->frame);
  EXPECT_EQ(flame_->lastSpawn.auxPointer, &body);
  EXPECT_EQ(manager_->vec3s.InUseCount(), 0u);

  // An object that lost its bones starts nothing (and does not fail).
  body.nodes.pop_back();
  GenManagerList->StepEmitters(++frame_, kSurfaceStep, "XX");
  EXPECT_EQ(e->startedLastStep, 0);

  // Each kind goes back to its own pool and comes out again.
  managers_.FreeEmitters();
  EXPECT_EQ(manager_->PooledAnyPassCount(), 1);
  EXPECT_EQ(manager_->PooledCount(), 0);
  EXPECT_EQ(g->CreateAnyPassEmitter("again", &skin, &body, Vec3{0, 1, 0}, 0, 0, 1), e);
  EXPECT_EQ(manager_->PooledAnyPassCount(), 0);
}

TEST_F(MeshSurfaceTest, PlainKindRunsInItsOwnPassOnItsFrame) {
  Frame placed(WorldFrame(), Vec3{0, 0, 300}, Quaternion{0, 0, 0, 1}, 1.0f);
  MeshFXGenerator* g = Definition(80.0f, 1, 0.0f);
  FXSpawnInfo spawn;
  spawn.ownerModel = &oneFace_;
  spawn.frameNode = &placed;
  spawn.passCode = "R1";
  spawn.shotDirection = Vec3{1, 0, 0};
  g->Generate(&spawn);
  auto* e = dynamic_cast<MeshFXEmitter*>(managers_.emitterHead);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(dynamic_cast<MeshFXAnyPassEmitter*>(e), nullptr);
  EXPECT_FLOAT_EQ(e->direction.y, 1.0f);  // GenerDir without DynamicDir
  EXPECT_EQ(e->GetAttachedNode(), &placed);
  GenManagerList->StepEmitters(++frame_, kSurfaceStep, "R2");
  EXPECT_EQ(e->startedLastStep, 0);
  GenManagerList->StepEmitters(frame_, kSurfaceStep, "R1");
  EXPECT_EQ(e->startedLastStep, 10);
  EXPECT_NEAR(flame_->lastSpawn.position.z, 300.0f, 10.0f + 1e-3f);
  EXPECT_STREQ(flame_->lastSpawn.passCode.c_str(), "R1");
  // The model's emitters stop together (a removed character, a level object).
  managers_.SetModelEmittersLife(&oneFace_, 0.0f);
  GenManagerList->StepEmitters(++frame_, kSurfaceStep, "R1");
  EXPECT_EQ(managers_.emitterHead, nullptr);
  EXPECT_EQ(manager_->PooledCount(), 1);
}

}  // namespace
