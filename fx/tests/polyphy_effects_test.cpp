// Flying polygon pieces: the polygons kept about the centre, frozen pieces,
// the first touch that ends the stay, the fade, once-per-frame drawing,
// the purge (disappear time 0, frozen pieces kept) and the model detach.
#include "fx/polyphy_effects.h"

#include "math/collision/ray_query.h"
#include "math/collision/tests/collision_fixture.h"
#include "render/fx_polygon.h"
#include "render/fx_polygon_pool.h"
#include "render/material_cache.h"
#include "render/mesh_renderer.h"
#include "render/tests/test_mesh_builder.h"
#include "view/view_services.h"

#include <gtest/gtest.h>

namespace {

// Checks how flying polygon pieces are built, stepped, drawn, faded and purged. The fixture points
// the global polygon pool, material cache and view at its own objects, so a triangle taken from
// pool_ goes through list_ into a piece and, on a purge, back to pool_. What was drawn is measured
// by the size of the global renderer's lists, which SetUp and TearDown empty. Frame numbers
// matter, because a group is drawn once per number.
class PolyPhyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedPool_ = FxPolygonPoolInstance;
    savedCache_ = MaterialCacheInstance;
    FxPolygonPoolInstance = &pool_;
    MaterialCacheInstance = &cache_;
    savedView_ = CurrentViewProjection;
    view_ = GameView();
    CurrentViewProjection = &view_;
    ResetRenderLists(GlobalMeshRenderer);
  }
  void TearDown() override {
    // The list goes first, while the global pool is still pool_, because its pieces hold polygons
    // taken from there.
    list_.reset();
    ResetRenderLists(GlobalMeshRenderer);
    GlobalMeshRenderer.effectView = nullptr;
    CurrentViewProjection = savedView_;
    FxPolygonPoolInstance = savedPool_;
    MaterialCacheInstance = savedCache_;
  }
  // A triangle in the world about `at`, 2 across, half transparent.
  FxPolygon* Triangle(const Vec3& at) {
    FxPolygon* p = pool_.GetPolygon(3);
    const Vec3 corners[3] = {{at.x - 1, at.y, at.z}, {at.x + 1, at.y, at.z}, {at.x, at.y + 1, at.z}};
    for (int k = 0; k < 3; ++k) {
      FxVertex* v = pool_.GetVertex();
      v->worldPosition = corners[k];
      p->SetVertex(k, v);
    }
    p->colour = Vec4{1, 1, 1, 0.5f};
    return p;
  }
  // The piece's centre is the point the triangle is built about, so its local corners come out as
  // (-1, 0, 0), (1, 0, 0) and (0, 1, 0).
  PolyPhyPiece* Add(const Vec3& at, int flags, float stay, float disappear, const char* a = "XX",
                    const char* b = "  ", const Vec3& gravity = {0, 0, 0}) {
    return list_->AddPiece(Triangle(at), 1.0f, at, gravity, Vec3{0, 0, 0}, Quaternion{0, 0, 0, 1},
                           Quaternion{0, 0, 0, 1}, 0.5f, 0.5f, 0.0f, flags, stay, disappear, a, b);
  }
  size_t Drawn() const {
    return GlobalMeshRenderer.translucentPolygons.size() + GlobalMeshRenderer.opaquePolygons.size();
  }

  FxPolygonPool pool_;
  MaterialCache cache_;
  FxPolygonPool* savedPool_ = nullptr;
  MaterialCache* savedCache_ = nullptr;
  ViewProjection view_;
  ViewProjection* savedView_ = nullptr;
  std::unique_ptr<PolyPhyFXList> list_ = std::make_unique<PolyPhyFXList>();
};

TEST_F(PolyPhyTest, PolygonsAreKeptAboutTheCentre) {
  PolyPhyPiece* piece = Add(Vec3{10, 0, 100}, 0, 1.0f, 1.0f);
  const FxPolygon* p = piece->polygons;
  ASSERT_NE(p, nullptr);
  EXPECT_FLOAT_EQ(p->vertices[0]->localPosition.x, -1.0f);
  EXPECT_FLOAT_EQ(p->vertices[2]->localPosition.y, 1.0f);
  EXPECT_FLOAT_EQ(piece->body.position.x, 10.0f);
  EXPECT_NEAR(piece->body.radius, 0.1f * p->LocalRadius(), 1e-6f);
  piece->AddPolygon(Triangle(Vec3{12, 0, 100}));
  EXPECT_EQ(piece->PolygonCount(), 2);
  // The added polygon is now the head of the chain; its first corner is at world x 11, 1 from the
  // centre at 10.
  EXPECT_FLOAT_EQ(piece->polygons->vertices[0]->localPosition.x, 1.0f);
  // Moving the centre must leave the polygons where they are in the world, so this corner's local
  // x falls from 1 to 0.
  piece->Recentre(Vec3{11, 0, 100});
  EXPECT_FLOAT_EQ(piece->polygons->vertices[0]->localPosition.x, 0.0f);
  EXPECT_FLOAT_EQ(piece->body.position.x, 11.0f);
}

TEST_F(PolyPhyTest, FrozenPiecesNeitherMoveNorAgeNorGo) {
  PolyPhyPiece* piece = Add(Vec3{0, 0, 100}, kDebrisFrozen, 0.0f, 0.0f, "XX", "  ", Vec3{0, 500, 0});
  // Stay and disappear are both 0, so only the frozen bit can keep the piece through the purge
  // below.
  for (int i = 0; i < 5; ++i) list_->Update(i, 0.1f);
  EXPECT_FLOAT_EQ(piece->body.position.y, 0.0f);
  list_->PurgeDead(5, 0.0f);
  EXPECT_EQ(list_->PieceCount(), 1);  // held by its maker until released
  piece->body.flags &= ~kDebrisFrozen;
  list_->Update(6, 0.1f);
  EXPECT_GT(piece->body.position.y, 0.0f);
  list_->PurgeDead(6, 0.0f);
  EXPECT_EQ(list_->PieceCount(), 0);  // disappear time 0: gone once the stay is over
  EXPECT_EQ(list_->FreeCount(), 1);
  EXPECT_GT(pool_.FreePolygonCount(3), 0);  // its polygon went back to the pool
}

TEST_F(PolyPhyTest, TouchingDownEndsTheStayOnlyWithTheBit) {
  CollisionLevel level;
  // These are half sizes: the top face lies at y 20 - 5 = 15.
  level.Add("aa_floor", {500, 5, 500}, {0, 20, 100}, 0x3);
  level.Build();
  RayQuery query;
  RayQuery* savedQuery = WorldRayQuery;
  WorldRayQuery = &query;
  for (int flags : {kDebrisCollide, kDebrisCollide | kPieceContactEndsStay}) {
    SCOPED_TRACE(flags);
    PolyPhyPiece* piece = Add(Vec3{0, 0, 100}, flags, 5.0f, 1.0f, "XX", "  ", Vec3{0, 800, 0});
    // Twenty steps make 1 s. Free fall at 800 covers 16 units in 0.2 s, so the floor is met early
    // and most of the second is left for the fade.
    for (int i = 0; i < 20; ++i) piece->Update(0.05f);
    EXPECT_LT(piece->body.position.y, 15.5f);  // rests on the floor
    if (flags & kPieceContactEndsStay) {
      EXPECT_FLOAT_EQ(piece->stayLeft, 0.0f);
      EXPECT_LT(piece->disappearLeft, 1.0f);  // fading
    } else {
      EXPECT_NEAR(piece->stayLeft, 4.0f, 1e-4f);
    }
  }
  WorldRayQuery = savedQuery;
}

TEST_F(PolyPhyTest, FadeAndDrawingOncePerFrame) {
  PolyPhyPiece* piece = Add(Vec3{0, 0, 100}, 0, 0.1f, 0.4f, "AB", "XX");
  // The codes come in the opposite order, yet both pieces share one group: the pair matches either
  // way round.
  Add(Vec3{0, 0, 100}, 0, 1.0f, 1.0f, "XX", "AB");  // the same group
  EXPECT_EQ(list_->groupCount, 1);
  list_->Draw(1, 0.0f, "XX");
  const size_t once = Drawn();
  EXPECT_EQ(once, 2u);
  list_->Draw(1, 0.0f, "AB");  // a second pass of the group's codes
  EXPECT_EQ(Drawn(), once);
  // The first piece's stay takes 0.1 of the 0.2 s and the other 0.1 goes into its fade in the same
  // step, leaving 0.3 of 0.4, which is 0.75.
  list_->Update(2, 0.2f);  // 0.1 of the stay, then... the step ends the stay only
  EXPECT_FLOAT_EQ(piece->stayLeft, 0.0f);
  EXPECT_NEAR(piece->Fade(), 0.75f, 1e-5f);  // the rest of the step: 0.1 of 0.4
  list_->Draw(2, 0.0f, "AB");
  EXPECT_EQ(Drawn(), once + 2);
  // Drawing writes the faded alpha into the vertex: 0.5 x 0.75 = 0.375.
  EXPECT_NEAR(piece->polygons->vertices[0]->colour.w, 0.5f * 0.75f, 1e-5f);
  // Behind the eye: nothing.
  ResetRenderLists(GlobalMeshRenderer);
  piece->body.position = Vec3{0, 0, -100};
  // Without a new frame number the group would be skipped as already drawn. The one polygon
  // counted is the second piece's.
  list_->Draw(3, 0.0f, "XX");
  EXPECT_EQ(Drawn(), 1u);
}

TEST_F(PolyPhyTest, DetachingTheModelFadesItsPieces) {
  CompiledMesh body;
  PolyPhyPiece* mine = Add(Vec3{0, 0, 100}, 0, 5.0f, 2.0f);
  PolyPhyPiece* other = Add(Vec3{0, 0, 100}, 0, 5.0f, 2.0f);
  mine->model = &body;
  list_->DetachModel(&body, 0.5f);
  EXPECT_FLOAT_EQ(mine->stayLeft, 0.0f);
  // The time left becomes 0.5 of a total of 2, so the fade drops at once to 0.25.
  EXPECT_NEAR(mine->Fade(), 0.25f, 1e-6f);  // the total stays
  EXPECT_FLOAT_EQ(other->stayLeft, 5.0f);
  // With no fade time the call itself takes the piece out, without a PurgeDead; mine must not be
  // read after it.
  list_->DetachModel(&body, 0.0f);
  EXPECT_EQ(list_->PieceCount(), 1);
}

}  // namespace
