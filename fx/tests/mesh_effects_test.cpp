// Mesh effects: the phases (hand-over, no stay, no disappear time), the
// texture scroll and its wrap, endless instances, the groups of a pair of
// pass codes, the pools of the two kinds, a physics instance without a
// life, the draw (one box test, the materials' translucency, the vertex
// alpha), and the definitions started as animated and as thrown meshes.
#include "fx/mesh_effects.h"

#include "fx/effect_material.h"
#include "fx/fx_list_registry.h"
#include "fx/tests/effect_cache_scope.h"
#include "fx/gen_manager_list.h"
#include "fx/wall_hit_table.h"
#include "math/frame.h"
#include "platform/random.h"
#include "render/material.h"
#include "render/material_states.h"
#include "render/vertex_batch.h"
#include "render/mesh_renderer.h"
#include "render/render_services.h"
#include "render/tests/test_mesh_builder.h"
#include "resources/gen_writer.h"
#include "resources/scene/mesh_object.h"
#include "tools/testing/test_dir.h"
#include "view/view_services.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Swaps the globals that the mesh effects reach (list registry, current view, UV pool, the
// renderer's material states and batch) for the fixture's own objects or known ones, and puts the
// saved pointers back afterwards. A test may therefore add, step and draw meshes without leaving
// state for the next one. A new global used by the effects needs the same save and restore pair
// here.
class MeshEffectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedLists_ = FXListRegistryInstance;
    FXListRegistryInstance = &lists_;
    // The registry gets the list by pointer and the fixture does not delete it; list_ stays as a
    // shortcut for the tests.
    list_ = new MeshFXList;
    lists_.AddList(list_);
    savedView_ = CurrentViewProjection;
    view_ = GameView();
    CurrentViewProjection = &view_;
    savedUV_ = UVArrayPool;
    UVArrayPool = &uvs_;
    // The renderer is a global, so polygons left from an earlier test would spoil the checks for
    // an empty or filled translucent list.
    ResetRenderLists(GlobalMeshRenderer);
    savedStates_ = GlobalMeshRenderer.materialStates;
    savedBatch_ = GlobalMeshRenderer.batch;
    GlobalMeshRenderer.materialStates = &GlobalMaterialStates;
    GlobalMeshRenderer.batch = &GlobalVertexBatch;
  }
  void TearDown() override {
    FXListRegistryInstance = savedLists_;
    CurrentViewProjection = savedView_;
    UVArrayPool = savedUV_;
    ResetRenderLists(GlobalMeshRenderer);
    // A draw can leave a view pointer in the global renderer; view_ ends with the fixture, so the
    // pointer must not outlive it.
    GlobalMeshRenderer.effectView = nullptr;
    GlobalMeshRenderer.materialStates = savedStates_;
    GlobalMeshRenderer.batch = savedBatch_;
    GlobalVertexBatch.Reset();
  }
  MaterialStateManager* savedStates_ = nullptr;
  VertexBatch* savedBatch_ = nullptr;
  // Scale runs from 1 to 1 and turn from 0 to 0, so only the three phase times and the pass codes
  // vary. The default second code is two blanks, not an empty string, and a null model is enough
  // for tests that never draw.
  AnimatedMeshInstance* Add(float appear, float stay, float disappear, const char* a = "XX", const char* b = "  ",
                            MeshObject* model = nullptr) {
    return list_->AddAnimatedMesh(model, WorldFrame(), nullptr, 2, appear, stay, disappear, 1.0f, 1.0f, 0.0f, 0.0f,
                                  a, b);
  }
  // A one-quad model 100 ahead of the eye with one material.
  MeshObject* QuadModel() {
    // The corners lie in the model's own plane z = 0; the distance from the eye comes from the
    // frame the instance is given. Call this once per test, since each call adds another node to
    // model_.
    TestMeshBuilder b;
    const uint16_t v0 = b.Vertex(-10, -10, 0), v1 = b.Vertex(10, -10, 0), v2 = b.Vertex(10, 10, 0),
                   v3 = b.Vertex(-10, 10, 0);
    // Both triangles are wound the same way round, with their cross product along -z. Reversing
    // just one would make half of the quad face the other way.
    b.Face(v0, v2, v1);
    b.Face(v0, v3, v2);
    mesh_ = b.Build();
    mesh_.flags |= kMeshHasLitVertices;
    material_.diffuse = Vec4{1, 1, 1, 1};
    // Full opacity and a reference of 127 are deliberately unlike what a draw leaves behind, so
    // the draw test can see both values change.
    material_.alphaReference = 127;
    mesh_.materials = {&material_};
    // The material list, the face count per material, the material index of each face and the
    // group count describe the same split and must agree: here one group that holds both faces,
    // all with index 0.
    mesh_.materialFaceCounts = {uint16_t(mesh_.faceCount)};
    mesh_.faceMaterials.assign(mesh_.faceCount, 0);
    mesh_.materialGroupCount = 1;
    model_.nodes.push_back(std::make_unique<MeshNode>(&model_.frame, Vec3{0, 0, 0}, Quaternion{0, 0, 0, 1}, 1.0f));
    // The node only points at mesh_. The member order matters: model_ is declared after mesh_ and
    // material_, so it is destroyed before what it refers to.
    model_.nodes.back()->mesh = &mesh_;
    return &model_;
  }

  FXListRegistry lists_;
  MeshFXList* list_ = nullptr;
  FXListRegistry* savedLists_ = nullptr;
  ViewProjection view_;
  ViewProjection* savedView_ = nullptr;
  BufferPool<Vec2> uvs_{true};
  BufferPool<Vec2>* savedUV_ = nullptr;
  CompiledMesh mesh_;
  Material material_;
  MeshObject model_;
};

// Steps an instance through its three times, compares what is left of each, then purges once to
// see whether it counts as dead. Only the disappear time decides that: "no stay, gone" is purged
// with 0.6 of its appear time left.
TEST_F(MeshEffectTest, PhasesHandOverAndEndWithTheDisappearTime) {
  struct Case {
    const char* what;
    float appear, stay, disappear, step;
    int steps;
    float appearLeft, stayLeft, disappearLeft;
    bool purged;
  };
  const Case cases[] = {
      // A step that ends the appear phase hands the stay phase only what
      // was left of it.
      {"hand-over", 0.05f, 1.0f, 0.5f, 0.1f, 1, 0.0f, 0.95f, 0.5f, false},
      // No stay: the disappear time runs from the start, beside the appear.
      {"no stay", 1.0f, 0.0f, 0.3f, 0.1f, 2, 0.8f, 0.0f, 0.1f, false},
      {"no stay, gone", 1.0f, 0.0f, 0.3f, 0.1f, 4, 0.6f, 0.0f, 0.0f, true},
      // No disappear time: gone at the first purge whatever the rest.
      {"disappear 0", 1.0f, 5.0f, 0.0f, 0.0f, 0, 1.0f, 5.0f, 0.0f, true},
      // The step that uses up the stay time exactly also counts down the
      // disappear time.
      {"stay then fade", 0.0f, 0.25f, 0.5f, 0.125f, 3, 0.0f, 0.0f, 0.25f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A list of its own per case keeps the pooled count at 0 or 1; in a shared list the instances
    // purged by earlier cases would add up.
    MeshFXList list;
    AnimatedMeshInstance* m = list.AddAnimatedMesh(nullptr, WorldFrame(), nullptr, 2, c.appear, c.stay, c.disappear,
                                                   1.0f, 1.0f, 0.0f, 0.0f, "XX", "  ");
    // In "hand-over" the 0.1 step spends 0.05 on appearing and 0.05 on staying, which leaves 0.95.
    // In "stay then fade" the 0.125 steps are exact in binary: the second brings the stay to 0 and
    // the fade to 0.375, the third brings the fade to 0.25.
    for (int i = 0; i < c.steps; ++i) list.Update(i, c.step);
    EXPECT_NEAR(m->appearLeft, c.appearLeft, 1e-5f);
    EXPECT_NEAR(m->stayLeft, c.stayLeft, 1e-5f);
    EXPECT_NEAR(m->disappearLeft, c.disappearLeft, 1e-5f);
    // The times are read before this call because a purged instance goes back to the pool and its
    // fields no longer describe this case.
    list.PurgeDead(0, 0.0f);
    EXPECT_EQ(list.MeshCount(), c.purged ? 0 : 1);
    EXPECT_EQ(list.PooledCount(kAnimatedMesh), c.purged ? 1 : 0);
  }
}

TEST_F(MeshEffectTest, AlphaFollowsThePhasesAndEndlessInstancesStay) {
  AnimatedMeshInstance* m = Add(0.5f, 0.5f, 0.5f);
  EXPECT_FLOAT_EQ(m->Alpha(), 0.0f);
  // Alpha rises with the used share of the appear time: 0.125 of 0.5 gives 0.25.
  list_->Update(1, 0.125f);
  EXPECT_FLOAT_EQ(m->Alpha(), 0.25f);
  list_->Update(2, 0.375f);
  EXPECT_FLOAT_EQ(m->Alpha(), 1.0f);  // staying
  list_->Update(3, 0.125f);
  EXPECT_FLOAT_EQ(m->Alpha(), 0.75f);
  list_->Update(4, 0.125f);
  EXPECT_FLOAT_EQ(m->Alpha(), 0.5f);

  // With no stay and a disappear time of 0.1, an ordinary instance would be dead after about one
  // of the ten steps below, so its survival can only come from the endless flag.
  AnimatedMeshInstance* endless = Add(1.0f, 0.0f, 0.1f);
  endless->flags |= kMeshEffectEndless | kMeshScrollU1;
  endless->scrollSpeed[kScrollU1] = 10.0f;
  for (int i = 0; i < 10; ++i) list_->Update(10 + i, 0.1f);
  list_->PurgeDead(20, 0.0f);
  // The first instance lives 1.5 in all and has had 0.75 before the loop and 1.0 in it, so the
  // purge takes it.
  EXPECT_EQ(list_->MeshCount(), 2 - 1);  // the first one is gone, the endless one stays
  EXPECT_FLOAT_EQ(endless->Alpha(), 1.0f);
  EXPECT_NEAR(endless->scrollOffset[kScrollU1], 10.0f, 1e-4f);  // still scrolls
  EXPECT_NEAR(endless->appearLeft, 1.0f, 1e-6f);                // never ages
  // The second removal finds the instance no longer listed and reports 0 instead of pooling it
  // twice.
  EXPECT_EQ(list_->RemoveMesh(endless), 1);
  EXPECT_EQ(list_->RemoveMesh(endless), 0);
}

// Offsets are added straight to the texture coordinates, so taking off a whole 200 does not shift
// a repeating texture. The first step reaches 150 and stays; only the second passes the limit.
TEST_F(MeshEffectTest, ScrollWrapsPast200OnlyUpwards) {
  AnimatedMeshInstance* m = Add(0.0f, 100.0f, 1.0f);
  m->scrollSpeed[kScrollU1] = 150.0f;
  m->scrollSpeed[kScrollV2] = -150.0f;
  list_->Update(1, 1.0f);
  list_->Update(2, 1.0f);  // 300 -> 100
  EXPECT_NEAR(m->scrollOffset[kScrollU1], 100.0f, 1e-3f);
  EXPECT_NEAR(m->scrollOffset[kScrollV2], -300.0f, 1e-3f);  // no wrap downwards
}

TEST_F(MeshEffectTest, APairOfCodesInEitherOrderSharesAGroupAndKindsHaveTheirPools) {
  AnimatedMeshInstance* ab = Add(0, 1, 1, "AB", "CD");
  AnimatedMeshInstance* cd = Add(0, 1, 1, "CD", "AB");
  Add(0, 1, 1, "AB", "EF");
  EXPECT_EQ(list_->groupCount, 2);
  EXPECT_EQ(list_->FindGroup("CD", "AB")->count, 2);
  EXPECT_EQ(list_->FindGroup("AB", "CD"), list_->FindGroup("CD", "AB"));
  // A thrown mesh joins the same group as the animated ones, since groups go by pass codes and not
  // by kind. Only the pools are separate, as the counts after the removals show.
  PhysicsMeshInstance* thrown = list_->AddPhysicsMesh(nullptr, 1.0f, 2, 0, 0, 1, 1, 1, 1, {0, 0, 0}, {0, 0, 0},
                                                      {0, 0, 0, 1}, {0, 0, 0, 1}, 0, 0, "AB", "CD");
  EXPECT_EQ(list_->FindGroup("AB", "CD")->count, 3);
  EXPECT_EQ(list_->RemoveMesh(ab), 1);
  EXPECT_EQ(list_->RemoveMesh(thrown), 1);
  EXPECT_EQ(list_->PooledCount(kAnimatedMesh), 1);
  EXPECT_EQ(list_->PooledCount(kPhysicsMesh), 1);
  // The pool hands back the same object even though the pass codes differ, so a pointer kept after
  // RemoveMesh may later refer to another effect.
  EXPECT_EQ(Add(0, 1, 1, "ZZ"), ab);  // reused
  EXPECT_EQ(list_->AddPhysicsMesh(nullptr, 1.0f, 2, 0, 0, 1, 1, 1, 1, {0, 0, 0}, {0, 0, 0}, {0, 0, 0, 1},
                                  {0, 0, 0, 1}, 0, 0, "XX", "  "),
            thrown);
  EXPECT_EQ(cd->list, list_);
}

TEST_F(MeshEffectTest, ScaleAndTurnChangeOverTheWholeLife) {
  // The speeds are the change divided by the sum of the three times, 0.5 + 0.5 + 1.0 = 2: scale (3
  // - 1) / 2 = 1 and turn (2 - 0) / 2 = 1. After 0.5 the scale is 1.5 and the turn 0.5 radians.
  AnimatedMeshInstance* m = list_->AddAnimatedMesh(nullptr, WorldFrame(), nullptr, 2, 0.5f, 0.5f, 1.0f, 1.0f, 3.0f,
                                                   0.0f, 2.0f, "XX", "  ");
  EXPECT_FLOAT_EQ(m->scaleSpeed, 1.0f);
  EXPECT_FLOAT_EQ(m->turnSpeed, 1.0f);
  list_->Update(1, 0.5f);
  Frame placed;
  m->GetPlacement(&placed);
  EXPECT_NEAR(FrameGetScale(&placed, WorldFrame()), 1.5f, 1e-5f);
  Vec3 x;
  // The rotated axis carries no scale, so its x is cos(0.5) and not 1.5 times that. The y part is
  // compared without its sign, which leaves the sense of the turn open.
  FrameRotateToWorld(&x, &placed, Vec3{1, 0, 0});
  EXPECT_NEAR(x.x, std::cos(0.5f), 1e-4f);
  EXPECT_NEAR(std::fabs(x.y), std::sin(0.5f), 1e-4f);

  // A physics mesh without any life: no scale speed, its start scale kept
  // until the first purge takes it.
  PhysicsMeshInstance* p = list_->AddPhysicsMesh(nullptr, 4.0f, 2, 0, 0, 0, 2.0f, 5.0f, 1, {0, 0, 0}, {0, 0, 0},
                                                 {0, 0, 0, 1}, {0, 0, 0, 1}, 0, 0, "XX", "  ");
  EXPECT_FLOAT_EQ(p->scaleSpeed, 0.0f);
  EXPECT_FLOAT_EQ(p->radiusRatio, 2.0f);
  EXPECT_FLOAT_EQ(p->body.radius, 4.0f);
  list_->Update(2, 0.1f);
  EXPECT_FLOAT_EQ(p->scale, 2.0f);
  list_->PurgeDead(2, 0.0f);
  EXPECT_EQ(list_->PooledCount(kPhysicsMesh), 1);
}

TEST_F(MeshEffectTest, ThrownMeshesFallUnderTheirGravity) {
  PhysicsMeshInstance* p = list_->AddPhysicsMesh(nullptr, 1.0f, 2, 0, 2, 1, 1, 1, 1, {0, 0, 50}, {10, 0, 0},
                                                 {0, 0, 0, 1}, {0, 0, 0, 1}, 0, 0, "XX", "  ");
  // Neither 500 nor 0.8 is passed in the call above; the instance gets them as defaults, which a
  // throw from a record replaces.
  EXPECT_FLOAT_EQ(p->gravity.y, 500.0f);
  EXPECT_FLOAT_EQ(p->friction, 0.8f);
  for (int i = 0; i < 10; ++i) list_->Update(i, 0.05f);
  // Ten steps of 0.05 make half a second. Free flight would give about 5 along x and some 60
  // downwards, so the low limits leave room for friction and for the way the motion is integrated.
  EXPECT_GT(p->body.position.x, 1.0f);
  EXPECT_GT(p->body.position.y, 10.0f);  // +y is down
  Frame placed;
  // The placement must follow the simulated body, otherwise the mesh would be drawn where it was
  // thrown from.
  p->GetPlacement(&placed);
  Vec3 at;
  GetWorldPosition(&at, &placed);
  EXPECT_FLOAT_EQ(at.y, p->body.position.y);
}

TEST_F(MeshEffectTest, DrawTestsTheBoxThenDrawsTranslucentWithVertexAlpha) {
  MeshObject* model = QuadModel();
  Frame ahead(WorldFrame(), Vec3{0, 0, 100}, Quaternion{0, 0, 0, 1}, 1.0f);
  AnimatedMeshInstance* m = list_->AddAnimatedMesh(model, &ahead, nullptr, 2, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f,
                                                   0.0f, "XX", "  ");
  // Half of the appear time gives alpha 0.5, which becomes about 127 in the top byte of the packed
  // vertex colour checked below.
  list_->Update(1, 0.5f);  // half appeared
  list_->Draw(1, 0.5f, "AB");  // another pass
  EXPECT_TRUE(GlobalMeshRenderer.translucentPolygons.empty());
  list_->Draw(1, 0.5f, "XX");
  EXPECT_FALSE(GlobalMeshRenderer.translucentPolygons.empty());
  // The kind passed as 2, the lowered diffuse alpha and the alpha reference of 0 stay on the
  // material after the draw, so other users of the same material see them too. The fade itself
  // travels in the vertex colours.
  EXPECT_TRUE(material_.flags & 2);  // the kind, kept on the shared material
  EXPECT_FLOAT_EQ(material_.diffuse.w, 0.00999999f);
  EXPECT_EQ(material_.alphaReference, 0);
  EXPECT_EQ(GlobalMeshRenderer.vertexColors, nullptr);  // a per-draw input
  EXPECT_EQ(list_->colourPool.InUseCount(), 0u);
  const DeferredVertex& v = GlobalMeshRenderer.deferredVertices.front();
  EXPECT_NEAR(float(v.diffuse >> 24), 127.0f, 1.0f);

  // Behind the eye: one box test and nothing drawn.
  ResetRenderLists(GlobalMeshRenderer);
  FrameSetPosition(&m->frame, WorldFrame(), Vec3{0, 0, -100});
  list_->Draw(2, 0.0f, "XX");
  EXPECT_TRUE(GlobalMeshRenderer.translucentPolygons.empty());
  // An instance outside the view is skipped by the draw but stays in the list, so removing it
  // still returns 1.
  EXPECT_EQ(list_->RemoveMesh(m), 1);
}

TEST_F(MeshEffectTest, ScrolledLayersGetTheirOwnTexturePairs) {
  MeshObject* model = QuadModel();
  // This has to follow QuadModel, which overwrites mesh_ with the built mesh. Two faces give six
  // corners, so index 5 below is the last one and shows that the whole array was shifted.
  mesh_.cornerUVs.assign(mesh_.faceCount * 3, Vec2{0.25f, 0.5f});
  AnimatedMeshInstance* m = Add(0, 1, 1, "XX", "  ", model);
  struct Case {
    uint32_t bits;
    bool firstSet, secondSet, shared;
  };
  const Case cases[] = {{kMeshScrollU1, true, false, false},
                        {kMeshScrollV2, false, true, false},
                        {kMeshScrollU1 | kMeshScrollV2, true, true, false}};
  for (const Case& c : cases) {
    // The flags are replaced, not added to, so each case scrolls only its own layers. Both offsets
    // are set every time; the bits alone decide which is used: U1 turns 0.25 into 1.25 in the
    // first pair, V2 turns 0.5 into 2.5 in the second.
    m->flags = c.bits;
    m->scrollOffset[kScrollU1] = 1.0f;
    m->scrollOffset[kScrollV2] = 2.0f;
    GlobalMeshRenderer.texCoordSource[0] = GlobalMeshRenderer.texCoordSource[1] = nullptr;
    m->ApplyTileScroll();
    const Vec2* a = GlobalMeshRenderer.texCoordSource[0];
    const Vec2* b = GlobalMeshRenderer.texCoordSource[1];
    EXPECT_EQ(a != nullptr, c.firstSet);
    EXPECT_EQ(b != nullptr, c.secondSet);
    if (a) {
      EXPECT_FLOAT_EQ(a[5].x, 1.25f);
      EXPECT_FLOAT_EQ(a[5].y, 0.5f);
    }
    if (b) {
      EXPECT_FLOAT_EQ(b[5].y, 2.5f);
      EXPECT_FLOAT_EQ(b[5].x, 0.25f);
    }
    EXPECT_EQ(uvs_.InUseCount(), 0u);  // given back at once
  }
  // The sources still point into buffers of uvs_, which ends with the fixture, while the renderer
  // lives on.
  GlobalMeshRenderer.texCoordSource[0] = GlobalMeshRenderer.texCoordSource[1] = nullptr;
}

// The definitions: the file, the random draws of a start, the glare list,
// thrown meshes and their hit entry.
class MeshDefinitionTest : public MeshEffectTest {};

TEST_F(MeshDefinitionTest, TheFileIsReadWithItsDefaults) {
  TempGameDir dir;
  GenWriter w;
  w.Key("MAXFX", 3);
  w.Section("MESH", 0).Key("Name", "shell").Key("MeshName", "case.db").Key("MeshPath", "casings/");
  w.Key("LayerName", "glow.tga").Key("TileLayer", 1).Key("IncTileU", "0.5").Key("GenereDir", "normale");
  w.Key("Transp", "alpha").Key("AlphaDotProd", 1).Key("BulletType", "nothing");
  // Sections 1 and 2 are absent, yet 3 is read: the reader tries each number up to and including
  // MAXFX and does not stop at a gap. Section 4 lies beyond it.
  w.Section("MESH", 3).Key("Name", "last");
  w.Section("MESH", 4).Key("Name", "beyond");
  dir.Write("DATAS/GENs/SFX/Mesh.GEN", w.Text());
  // The constructor reads the definitions, so the text has to be written before this line.
  MeshGenManager manager;
  EXPECT_NE(manager.FindGenerator("DEFAULT"), nullptr);
  EXPECT_NE(manager.FindGenerator("LAST"), nullptr);  // counted up to MAXFX
  EXPECT_EQ(manager.FindGenerator("BEYOND"), nullptr);
  auto* shell = static_cast<MeshGenerator*>(manager.FindGenerator("SHELL"));
  ASSERT_NE(shell, nullptr);
  EXPECT_EQ(shell->meshName, "CASE.DB");
  EXPECT_EQ(shell->layerPresent, 1);
  EXPECT_EQ(shell->tileLayer, 1);
  EXPECT_FLOAT_EQ(shell->incTileU, 0.5f);
  EXPECT_EQ(shell->genereDir, kGenereNormal);
  EXPECT_EQ(shell->kindWord, kBlendAlpha);
  EXPECT_EQ(shell->layerBlend, kBlendAdd);
  EXPECT_EQ(shell->bulletType, -1);  // no such bullet
  auto* last = static_cast<MeshGenerator*>(manager.FindGenerator("LAST"));
  // A section that leaves out the direction gets bounce from the reader, whereas DEFAULT, which
  // has no section here, keeps the normal set by the constructor.
  EXPECT_EQ(last->genereDir, kGenereBounce);
  EXPECT_FLOAT_EQ(last->scaleStart.min, 1.0f);
  EXPECT_EQ(last->layerPresent, 0);
  auto* fallback = static_cast<MeshGenerator*>(manager.FindGenerator("DEFAULT"));
  EXPECT_EQ(fallback->genereDir, kGenereNormal);  // the constructor's
}

TEST_F(MeshDefinitionTest, StartsDrawTheirValuesAndFollowTheDirectionChoice) {
  struct Case {
    int genereDir, noScale, noTurn;
    Vec3 expectedZ;
  };
  // The three spawn directions lie on different axes, so the z axis of the placed mesh tells which
  // one was taken. The unknown choice 7 falls back to the bounce direction.
  const Case cases[] = {{kGenereShoot, 0, 0, {1, 0, 0}}, {kGenereNormal, 1, 0, {0, 0, 1}},
                        {kGenereBounce, 0, 1, {0, 1, 0}}, {7, 1, 1, {0, 1, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.genereDir);
    MeshGenerator g("M");
    g.genereDir = c.genereDir;
    g.noScaleChange = c.noScale;
    g.noZRotChange = c.noTurn;
    // The ranges are a minimum and a width: scales start in 1 to 2 and end in 5 to 6, turns start
    // in 0 to 1 and end in 3 to 4. They never overlap, so a speed of 0 can only come from the
    // switches that forbid a change.
    g.scaleStart = EffectRange{1.0f, 1.0f};
    g.scaleEnd = EffectRange{5.0f, 1.0f};
    g.turnStart = EffectRange{0.0f, 1.0f};
    g.turnEnd = EffectRange{3.0f, 1.0f};
    g.stay = EffectRange{1.0f, 0.0f};
    g.disappear = EffectRange{1.0f, 0.0f};
    g.alphaDotProd = 1;
    g.incTileVLayer = -0.5f;
    FXSpawnInfo spawn;
    spawn.position = Vec3{1, 2, 3};
    spawn.shotDirection = Vec3{1, 0, 0};
    spawn.normal = Vec3{0, 0, 1};
    spawn.bounceDirection = Vec3{0, 1, 0};
    auto* m = static_cast<AnimatedMeshInstance*>(g.CreateMesh(&spawn));
    ASSERT_NE(m, nullptr);
    Vec3 z, at;
    FrameRotateToWorld(&z, &m->frame, UnitZ);
    GetWorldPosition(&at, &m->frame);
    EXPECT_NEAR(z.x, c.expectedZ.x, 1e-5f);
    EXPECT_NEAR(z.y, c.expectedZ.y, 1e-5f);
    EXPECT_NEAR(z.z, c.expectedZ.z, 1e-5f);
    EXPECT_NEAR(at.z, 3.0f, 1e-5f);
    EXPECT_EQ(m->scaleSpeed == 0.0f, c.noScale == 1);
    EXPECT_EQ(m->turnSpeed == 0.0f, c.noTurn == 1);
    EXPECT_EQ(m->flags, kMeshAlphaByViewAngle | kMeshScrollV2);
    EXPECT_FLOAT_EQ(m->scrollSpeed[kScrollV2], -0.5f);
    EXPECT_EQ(m->layerMaterial, nullptr);  // no layer
  }
}

// Starting the same definition repeatedly must give one cached material, without a new cache entry
// or texture reference per start, and must not alter the flags of a material that someone else
// holds for the same texture.
TEST_F(MeshDefinitionTest, ALayerTakesTheMaterialOfItsOwnFlagsAndLeavesHeldOnesAlone) {
  EffectCacheScope scope;
  // A halo holds the effect material of the texture the layers use.
  Material* held = nullptr;
  HoldEffectMaterial(held, GetEffectMaterial("OBJECTS/GLOW/", "RING.TGA", kBlendAdd));
  ASSERT_NE(held, nullptr);
  const uint32_t heldFlags = held->flags;
  const struct {
    int tileLayer;
    uint32_t flags;
  } cases[] = {{1, kBlendAdd | 0x2000 | 0x8}, {0, kBlendAdd | 0x2000 | 0x10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tileLayer);
    MeshGenerator g("RING");
    g.meshPath = "OBJECTS/GLOW/";
    g.layerName = "RING.TGA";
    g.layerPresent = 1;
    g.tileLayer = c.tileLayer;
    Material* first = g.CreateLayerMaterial();
    ASSERT_NE(first, nullptr);
    // Counted after the first layer, which may itself add an entry; from then on the numbers must
    // not move.
    const size_t entries = scope.Entries();
    const int32_t references = scope.TextureReferences(first);
    for (int start = 0; start < 100; ++start) {
      Material* layer = g.CreateLayerMaterial();
      ASSERT_EQ(layer, first) << start;
      EXPECT_EQ(layer->flags, c.flags);
    }
    EXPECT_EQ(scope.Entries(), entries);
    EXPECT_EQ(scope.TextureReferences(first), references);
    EXPECT_EQ(held->flags, heldFlags);
  }
  // The clamped layer is the plain effect material itself.
  EXPECT_EQ(GetEffectMaterial("OBJECTS/GLOW/", "RING.TGA", kBlendAdd), held);
  // Gives up the hold before the scope ends.
  HoldEffectMaterial(held, nullptr);
}

TEST_F(MeshDefinitionTest, GlareMeshesNeverGoToTheMeshList) {
  MeshGenerator g("GLOW");
  g.objInGlareScene = 1;
  FXSpawnInfo spawn;
  EXPECT_EQ(g.CreateMesh(&spawn), nullptr);  // the glare list takes no mesh yet
  EXPECT_EQ(g.ThrowMesh("XX", ThrowRecord{}), nullptr);
  // Both null results above could also come from a failed add, so the empty list confirms that
  // nothing was placed there instead.
  EXPECT_EQ(list_->MeshCount(), 0);
}

TEST_F(MeshDefinitionTest, AThrownMeshFliesFromTheRecordAndPlaysItsBulletsWallHit) {
  GenManagerListRecord managers;
  GenManagerListRecord* savedManagers = GenManagerList;
  // Installed before the throw, which finds the wall hit entries through this global.
  GenManagerList = &managers;
  auto* walls = new BulletHitWallGenManager;
  managers.AddManager(walls);
  for (int bullet : {-1, 4}) {
    SCOPED_TRACE(bullet);
    MeshGenerator g("CASE");
    g.bulletType = bullet;
    ThrowRecord t;
    t.position = Vec3{5, 6, 7};
    t.velocity = Vec3{0, -100, 0};
    t.gravity = Vec3{0, 900, 0};
    t.friction = 0.3f;
    t.rotationFriction = 0.4f;
    t.rotationSpeed = 0.2f;
    auto* m = static_cast<PhysicsMeshInstance*>(g.ThrowMesh("AB", t));
    ASSERT_NE(m, nullptr);
    EXPECT_FLOAT_EQ(m->body.position.x, 5.0f);
    EXPECT_FLOAT_EQ(m->body.velocity.y, -100.0f);
    // The record's 900 and 0.3 take the place of the defaults 500 and 0.8 that a directly added
    // physics mesh has.
    EXPECT_FLOAT_EQ(m->gravity.y, 900.0f);
    EXPECT_FLOAT_EQ(m->friction, 0.3f);
    EXPECT_FLOAT_EQ(m->rotationFriction, 0.4f);
    EXPECT_EQ(m->body.flags, 3);
    EXPECT_NE(list_->FindGroup("AB", "  "), nullptr);
    if (bullet == -1) {
      EXPECT_EQ(m->body.impactListener, nullptr);
    } else {
      // GetOrCreate returns the entry that already exists for these keys, so equal pointers show
      // that the throw asked for bullet 4 with the same other two values.
      EXPECT_EQ(m->body.impactListener, walls->GetOrCreate(4, -1, 1));
    }
  }
  // The manager list is local to this test and the fixture does not restore this global, so it has
  // to be put back here.
  GenManagerList = savedManagers;
}

}  // namespace
