// Exploding meshes: the blast factor, the definition file (the RadForce
// adjustment, the clamped depth), a burst of a panel (faces facing the
// shot only, the number of triangles by depth and by the refinement near
// the centre, frozen pieces released by the front, the object out of the
// level), and a shot-off body part as one piece.
#include "fx/explode_mesh_effects.h"

#include "fx/effect_material.h"
#include "fx/fx_list_registry.h"
#include "fx/gen_manager_list.h"
#include "fx/polyphy_effects.h"
#include "fx/tests/effect_cache_scope.h"
#include "math/collision/tests/collision_fixture.h"
#include "platform/random.h"
#include "render/fx_polygon.h"
#include "render/fx_polygon_pool.h"
#include "render/material.h"
#include "render/material_cache.h"
#include "render/render_services.h"
#include "render/tests/test_mesh_builder.h"
#include "resources/gen_writer.h"
#include "resources/scene/mesh_object.h"
#include "resources/scene/model_mesh.h"
#include "tools/testing/test_dir.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class ExplodeMeshTest : public ::testing::Test {
 protected:
  // Replaces the globals a burst works with by members of the fixture. The list and the manager
  // are made after that, so they belong to the test's own registry and manager record.
  void SetUp() override {
    savedPool_ = FxPolygonPoolInstance;
    savedCache_ = MaterialCacheInstance;
    savedLists_ = FXListRegistryInstance;
    savedManagers_ = GenManagerList;
    savedVec3_ = Vec3ArrayPool;
    FxPolygonPoolInstance = &pool_;
    MaterialCacheInstance = &cache_;
    FXListRegistryInstance = &lists_;
    GenManagerList = &managers_;
    Vec3ArrayPool = &vec3s_;
    list_ = new PolyPhyFXList;
    lists_.AddList(list_);
    manager_ = new ExplodeMeshGenManager;
    managers_.AddManager(manager_);
    material_.diffuse = Vec4{1, 1, 1, 1};
    platform::SRand(11);
  }
  // Emitters and pieces go first, while the test's pool, cache and array pool are still the
  // current ones to give things back to. Restoring the pointers earlier would send them to the
  // wrong owner.
  void TearDown() override {
    managers_.Release();
    lists_.DestroyAll();
    FxPolygonPoolInstance = savedPool_;
    MaterialCacheInstance = savedCache_;
    FXListRegistryInstance = savedLists_;
    GenManagerList = savedManagers_;
    Vec3ArrayPool = savedVec3_;
  }
  // A 20 x 20 panel at z = 100 facing the eye (two faces), and a third
  // face edge-on to a shot along +z.
  void BuildPanel(CompiledMesh& mesh, bool withEdgeOn) {
    TestMeshBuilder b;
    const uint16_t v0 = b.Vertex(-10, -10, 100), v1 = b.Vertex(10, -10, 100), v2 = b.Vertex(10, 10, 100),
                   v3 = b.Vertex(-10, 10, 100);
    // The order of the corners decides the facing: the cross product of the edges v0-v2 and v0-v1
    // points to -z, against a shot along +z. Swapping two corners would turn the face away and it
    // would not burst.
    b.Face(v0, v2, v1);
    b.Face(v0, v3, v2);
    if (withEdgeOn) {
      // All three corners have x = 0, so the normal lies along x, at right angles to the shot.
      const uint16_t e0 = b.Vertex(0, -10, 90), e1 = b.Vertex(0, -10, 110), e2 = b.Vertex(0, 10, 100);
      b.Face(e0, e1, e2);
    }
    mesh = b.Build();
    mesh.materials = {&material_};
    // One material covers all the faces, so its count has to follow faceCount: 2 without the
    // edge-on face, 3 with it.
    mesh.materialFaceCounts = {uint16_t(mesh.faceCount)};
  }
  // Each call uses a new name, because GetOrCreate would return the earlier generator with its old
  // settings. The second value of each range is zero, which makes the results exact.
  ExplodeMeshGenerator* Definition(int depth, float in, float out) {
    auto* g = static_cast<ExplodeMeshGenerator*>(manager_->GetOrCreate("PANEL" + std::to_string(++made_)));
    g->maxTessellation = depth;
    g->radForceIn = in;
    g->radForceOut = out;
    g->speed = EffectRange{100.0f, 0.0f};
    g->stay = EffectRange{1.0f, 0.0f};
    g->disappear = EffectRange{1.0f, 0.0f};
    return g;
  }
  // The direction has length 2 on purpose: a burst that forgot to normalise it would give twice
  // the expected speeds.
  FXSpawnInfo Shot(CompiledMesh* mesh, const Vec3& at) {
    FXSpawnInfo spawn;
    spawn.ownerModel = mesh;
    spawn.position = at;
    spawn.shotDirection = Vec3{0, 0, 2};
    return spawn;
  }
  // Collects the pieces of all pass groups. The pointers still belong to the list and are good
  // only until it removes them.
  std::vector<PolyPhyPiece*> Pieces() const {
    std::vector<PolyPhyPiece*> out;
    for (PolyPhyPassGroup* g = list_->groups; g; g = g->next)
      for (PolyPhyPiece* p = g->head; p; p = p->next) out.push_back(p);
    return out;
  }

  FxPolygonPool pool_;
  MaterialCache cache_;
  FXListRegistry lists_;
  GenManagerListRecord managers_;
  BufferPool<Vec3> vec3s_{true};
  PolyPhyFXList* list_ = nullptr;
  ExplodeMeshGenManager* manager_ = nullptr;
  Material material_;
  int made_ = 0;
  FxPolygonPool* savedPool_ = nullptr;
  MaterialCache* savedCache_ = nullptr;
  FXListRegistry* savedLists_ = nullptr;
  GenManagerListRecord* savedManagers_ = nullptr;
  BufferPool<Vec3>* savedVec3_ = nullptr;
};

TEST_F(ExplodeMeshTest, BlastFactorAndTheFile) {
  ExplodeMeshGenerator g("G");
  g.radForceIn = 10.0f;
  g.radForceOut = 30.0f;
  // Full force up to and including 10, none from 30 on, and a straight fall between: at 20 it is
  // (30 - 20) / (30 - 10) = 0.5.
  const std::pair<float, float> cases[] = {{0.0f, 1.0f}, {9.9f, 1.0f}, {10.0f, 1.0f}, {20.0f, 0.5f},
                                           {30.0f, 0.0f}, {31.0f, 0.0f}};
  for (const auto& [d, f] : cases) EXPECT_FLOAT_EQ(g.BlastFactor(d), f) << d;

  TempGameDir dir;
  GenWriter w;
  // An outer radius of 20 inside an inner one of 40 is raised to 40.01, which keeps a small
  // positive span between the two.
  w.Section("EXMESH", 0).Key("Name", "wall").Key("RadForceIn", "40").Key("RadForceOut", "20");
  w.Key("MaxTesslation", 9).Key("AddMap", 1).Key("MatName", "burn.tga");
  w.Section("EXMESH", 1).Key("Name", "defaultmember");
  dir.Write("DATAS/GENs/SFX/ExplodeMesh.GEN", w.Text());
  ExplodeMeshGenManager manager;
  // Names have to match whole: "defaultmember" must not be taken for a DEFAULT. The kind makes
  // none by itself.
  EXPECT_EQ(manager.FindGenerator("DEFAULT"), nullptr);
  auto* wall = static_cast<ExplodeMeshGenerator*>(manager.FindGenerator("WALL"));
  ASSERT_NE(wall, nullptr);
  EXPECT_FLOAT_EQ(wall->radForceOut, 40.01f);  // never inside RadForceIn
  EXPECT_EQ(wall->maxTessellation, kMaxTessellationDepth);  // 2^9 a face is clamped
  EXPECT_EQ(wall->addMap, 1);
  auto* member = static_cast<ExplodeMeshGenerator*>(manager.FindGenerator("DEFAULTMEMBER"));
  ASSERT_NE(member, nullptr);
  // This section sets only a name, so these are the values a definition has when its keys are
  // missing.
  EXPECT_EQ(member->maxTessellation, 1);
  EXPECT_FLOAT_EQ(member->speedDefla, 1.0f);
  EXPECT_FLOAT_EQ(member->gravity.y, 1000.0f);
  EXPECT_EQ(ClampTessellationDepth(-2, "X"), 0);
}

TEST_F(ExplodeMeshTest, OnlyFacesFacingTheShotBurstIntoTrianglesByDepth) {
  CompiledMesh mesh;
  BuildPanel(mesh, true);
  // Two of the three faces face the shot, and each level of depth doubles the triangles: 2 x 2^3 =
  // 16 at depth 3 and 2 x 2^6 = 128 at depth 6. In the refined case depth 1 gives 4, and four
  // further splits make 4 x 2^4 = 64.
  struct Case {
    int depth;
    float in, out;
    int pieces;
  };
  // Centre far beside the panel: no refinement with RadForce 0; with the
  // whole panel inside RadForceIn each triangle is split four more times.
  const Case cases[] = {{0, 0, 0, 2}, {1, 0, 0, 4}, {3, 0, 0, 16}, {1, 1000, 1000, 64}, {6, 0, 0, 128}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.depth * 10000 + int(c.in));
    ExplodeMeshGenerator* g = Definition(c.depth, c.in, c.out);
    FXSpawnInfo spawn = Shot(&mesh, Vec3{500, 0, 100});
    // Pieces of the earlier cases stay in the list, so only the difference counts. piecesMade
    // needs no such care, since each case has a new generator.
    const int before = list_->PieceCount();
    g->Generate(&spawn);
    EXPECT_EQ(g->piecesMade, c.pieces);  // the edge-on face is left
    EXPECT_EQ(list_->PieceCount() - before, c.pieces);
  }
}

TEST_F(ExplodeMeshTest, TheFrontReleasesFrozenPiecesFromTheCentreOutwards) {
  CompiledMesh mesh;
  BuildPanel(mesh, false);
  CollisionLevel level;
  const int object = level.Add("aa_panel", {10, 10, 1}, {0, 0, 100}, 0x3);
  level.Build();
  ExplodeMeshGenerator* g = Definition(2, 5.0f, 30.0f);
  g->speedDefla = 100.0f;
  // The hit is on a corner, so distances run from near 0 to at most the diagonal, about 28.3. That
  // is inside the outer radius of 30, so each piece gets some speed.
  FXSpawnInfo spawn = Shot(&mesh, Vec3{-10, -10, 100});
  spawn.objectNumber = object;
  g->Generate(&spawn);
  // The object was added with both low flag bits set. The burst has to clear them at once, or the
  // whole panel would still be there behind its own pieces.
  EXPECT_EQ(level.Node(object)->objectFlags & 3u, 0u);  // out of drawing and collision
  ASSERT_EQ(managers_.emitterCount, 1);
  auto* front = static_cast<ExplodeMeshEmitter*>(managers_.emitterHead);
  EXPECT_STREQ(front->GetName(), "From ExplodeMeshGenerator");
  EXPECT_FLOAT_EQ(front->frontRadius, 5.0f);  // starts at RadForceIn
  const std::vector<PolyPhyPiece*> pieces = Pieces();
  ASSERT_FALSE(pieces.empty());
  for (PolyPhyPiece* p : pieces) {
    EXPECT_TRUE(p->Frozen());
    EXPECT_EQ(p->body.flags, kDebrisCollide | kDebrisFrozen | kPieceContactEndsStay);
    const float f = g->BlastFactor(p->distance);
    // Speed is 100 times the blast factor at the piece's distance. A piece 20 from the centre gets
    // (30 - 20) / (30 - 5) = 0.4, so 40.
    EXPECT_NEAR(std::sqrt(Vec3LengthSq(p->body.velocity)), 100.0f * f, 1e-2f);  // along the shot, by the blast
    EXPECT_FLOAT_EQ(p->body.velocity.x, 0.0f);
  }
  // The first step: the front reaches 5 + 0.1 x 100 = 15.
  managers_.StepEmitters(1, 0.1f, "XX");
  for (PolyPhyPiece* p : pieces) EXPECT_EQ(p->Frozen(), p->distance > 15.0f) << p->distance;
  // The radius grows by 10 a step: 25 after the second and 35 after the third, beyond the farthest
  // piece. The emitter then ends, so front must not be used after this loop. The pieces stay valid
  // because the lists are neither updated nor purged here.
  for (int i = 2; i < 8; ++i) managers_.StepEmitters(i, 0.1f, "XX");
  for (PolyPhyPiece* p : pieces) EXPECT_FALSE(p->Frozen());
  EXPECT_EQ(managers_.emitterCount, 0);  // ended the step after the last release
}

TEST_F(ExplodeMeshTest, WithoutABlastRadiusPiecesOnlyDrop) {
  CompiledMesh mesh;
  BuildPanel(mesh, false);
  // With both radii zero the blast factor is 0 at the pieces, which cancels the speed of 100 and
  // the rotation speed set below. A spin with w = 1 is the quaternion of no rotation.
  ExplodeMeshGenerator* g = Definition(1, 0.0f, 0.0f);
  g->rotationSpeed = EffectRange{3.0f, 0.0f};
  FXSpawnInfo spawn = Shot(&mesh, Vec3{0, 0, 100});
  g->Generate(&spawn);
  for (PolyPhyPiece* p : Pieces()) {
    EXPECT_FLOAT_EQ(Vec3LengthSq(p->body.velocity), 0.0f);
    EXPECT_FLOAT_EQ(p->body.spin.w, 1.0f);  // no spin either
  }
}

TEST_F(ExplodeMeshTest, TheAddedMapTakesTheMaterialOfItsOwnFlagsAndLeavesHeldOnesAlone) {
  CompiledMesh mesh;
  BuildPanel(mesh, false);
  EffectCacheScope scope;
  manager_->mapDir = "OBJECTS/BURN/";
  // A flash holds the effect material of the texture the added map uses.
  Material* held = nullptr;
  // Takes hold of the shared effect material first. If the burst changed the flags of that
  // material instead of using one of its own, the flash holding it would change too.
  HoldEffectMaterial(held, GetEffectMaterial(manager_->mapDir, "SCORCH.TGA", kBlendAdd));
  ASSERT_NE(held, nullptr);
  const uint32_t heldFlags = held->flags;
  ExplodeMeshGenerator* g = Definition(0, 0.0f, 0.0f);
  g->addMap = 1;
  g->matName = "SCORCH.TGA";
  size_t entries = 0;
  int32_t references = 0;
  for (int start = 0; start < 100; ++start) {
    FXSpawnInfo spawn = Shot(&mesh, Vec3{500, 0, 100});
    g->Generate(&spawn);
    ASSERT_NE(g->addedMap, nullptr);
    ASSERT_EQ(g->addedMap->flags, kBlendAdd | 0x2008) << start;
    // The cache entries and texture references are noted after the first burst only. The
    // comparison after the hundredth then shows that repeated bursts reuse one material and do not
    // pile up references.
    if (start > 0) continue;
    entries = scope.Entries();
    references = scope.TextureReferences(g->addedMap);
  }
  EXPECT_EQ(scope.Entries(), entries);
  EXPECT_EQ(scope.TextureReferences(g->addedMap), references);
  EXPECT_EQ(held->flags, heldFlags);
  EXPECT_NE(g->addedMap, held);
  // Done here and not left to TearDown, because scope is destroyed at the end of this body, before
  // TearDown runs.
  lists_.DestroyAll();  // the pieces give the added map back
  HoldEffectMaterial(held, nullptr);
}

TEST_F(ExplodeMeshTest, AShotOffPartFliesAsOneSpinningPiece) {
  ModelMesh mesh;
  BuildPanel(mesh, true);
  // One part number per face, in the order the faces were built: the two panel faces are 7 and the
  // edge-on face is 3.
  mesh.faceWalls = {7, 7, 3};  // the panel is part 7
  MeshObject skeleton;
  skeleton.nodes.push_back(
      std::make_unique<MeshNode>(&skeleton.frame, Vec3{0, 0, 0}, Quaternion{0, 0, 0, 1}, 1.0f));
  ExplodeMeshGenerator* g = Definition(1, 0.0f, 0.0f);
  g->rotationSpeed = EffectRange{-2.0f, 0.0f};
  // The hit is 10 along y from the middle of the panel. The shot runs along z, so their cross
  // product, the spin axis, lies along x.
  FXSpawnInfo spawn = Shot(&mesh, Vec3{0, 10, 100});
  spawn.auxPointer = &skeleton;
  const uint16_t parts[] = {7};
  // Only faces of the listed parts are taken, which leaves out the edge-on face of part 3. They
  // stay whole as one piece of two polygons, although the depth of 1 would split them in an
  // ordinary burst.
  g->ExplodeMesh(&spawn, parts, 1);
  const std::vector<PolyPhyPiece*> pieces = Pieces();
  ASSERT_EQ(pieces.size(), 1u);
  PolyPhyPiece* piece = pieces[0];
  EXPECT_EQ(piece->PolygonCount(), 2);
  EXPECT_EQ(piece->model, &mesh);
  // Without the frozen flag: a part flies at once and waits for no front.
  EXPECT_EQ(piece->body.flags, kDebrisCollide);
  // The polygon centres are (3.33, -3.33, 100) and (-3.33, 3.33, 100), so their mean is (0, 0,
  // 100).
  EXPECT_NEAR(piece->body.position.x, 0.0f, 1e-4f);  // the mean of the polygon centres
  EXPECT_NEAR(piece->body.position.z, 100.0f, 1e-4f);
  // The full speed, although both radii are zero: the blast factor does not apply to a part shot
  // off whole.
  EXPECT_FLOAT_EQ(piece->body.velocity.z, 100.0f);
  Vec3 axis;
  const float angle = QuatToAxisAngle(piece->body.spin, &axis);
  EXPECT_NEAR(angle, 2.0f, 1e-4f);  // |RotSpeed|
  // The sign of the axis is left open, so only its direction along x is checked.
  EXPECT_NEAR(std::fabs(axis.x), 1.0f, 1e-4f);  // shot x (towards the hit)
  // The working arrays borrowed during the burst must all be back in the pool by now.
  EXPECT_EQ(vec3s_.InUseCount(), 0u);
  // The piece is found by its model pointer and removed, so piece must not be used after this.
  list_->DetachModel(&mesh, 0.0f);  // the body goes: so does the piece
  EXPECT_EQ(list_->PieceCount(), 0);
}

}  // namespace
