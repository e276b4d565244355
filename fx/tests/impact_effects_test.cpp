// Impact decals in an object's polygon store: their size over life, the
// fade, the turn about the normal, two decals on a moving object, the key
// -1, a definition with no time at all, and the ways they go (purge, the
// model's removal, the level's stores destroyed).
#include "fx/impact_effects.h"

#include "fx/fx_list_registry.h"
#include "platform/random.h"
#include "render/fx_polygon.h"
#include "render/fx_polygon_pool.h"
#include "render/fx_polygon_store.h"
#include "resources/gen_writer.h"
#include "resources/scene/compiled_mesh.h"
#include "tools/testing/test_dir.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

float Distance(const Vec3& a, const Vec3& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

class ImpactTest : public ::testing::Test {
 protected:
  // The registry is on the heap so that TearDown can choose when it dies. Pool and registry are
  // both installed as globals before the list is made and decals are added.
  void SetUp() override {
    savedPool_ = FxPolygonPoolInstance;
    savedLists_ = FXListRegistryInstance;
    FxPolygonPoolInstance = &pool_;
    lists_ = new FXListRegistry;
    FXListRegistryInstance = lists_;
    list_ = new ImpactsFXList;
    lists_->AddList(list_);
    FrameSetPosition(&placement_, WorldFrame(), Vec3{0, 0, 50});
    FrameSetOrientation(&placement_, WorldFrame(), QuatFromLookAt(Vec3{0, 0, -1}, NegUnitY));
  }
  void TearDown() override {
    // Deleted while the globals still point at the test's own pool and registry, so whatever the
    // lists release on the way out does not reach the saved ones.
    delete lists_;
    FXListRegistryInstance = savedLists_;
    FxPolygonPoolInstance = savedPool_;
  }
  // Each decal starts with a half size of 10, and `zoom` is the factor reached at the end of its
  // life, which lasts `stay` plus `disappear` seconds.
  ImpactInstance* Add(float stay, float disappear, float zoom, int32_t key = 3, float angle = 0.0f) {
    return list_->AddImpact(&mesh_, &objectFrame_, &placement_, key, nullptr, 10.0f, stay, disappear, zoom, angle,
                            "XX", "XX");
  }
  // Half the side of the decal, from its local corners in the decal's plane.
  static float HalfSide(const ImpactInstance* impact) {
    // Measured on the world corners, so after an Update the tests call PlaceAll before trusting
    // this value.
    const FxPolygon* p = impact->polygon;
    return 0.5f * Distance(p->vertices[0]->worldPosition, p->vertices[1]->worldPosition);
  }

  FxPolygonPool pool_;
  FxPolygonPool* savedPool_ = nullptr;
  FXListRegistry* savedLists_ = nullptr;
  FXListRegistry* lists_ = nullptr;
  ImpactsFXList* list_ = nullptr;
  CompiledMesh mesh_;
  Frame objectFrame_;
  Frame placement_;
};

TEST_F(ImpactTest, EndZoomScalesTheHalfSizeOverTheLife) {
  for (float zoom : {1.0f, 2.0f}) {
    SCOPED_TRACE(zoom);
    ImpactInstance* impact = Add(1.0f, 1.0f, zoom);
    ASSERT_NE(impact, nullptr);
    EXPECT_NEAR(HalfSide(impact), 10.0f, 1e-3f);
    // Twenty steps of 0.1 s cover the whole life of 1 + 1 s, so the half size has gone from 10 to
    // 10 x zoom: 20 for a zoom of 2.
    for (int i = 0; i < 20; ++i) list_->Update(i, 0.1f);
    EXPECT_NEAR(impact->halfSize, 10.0f * zoom, 1e-3f);
    impact->store->PlaceAll(&objectFrame_);
    EXPECT_NEAR(HalfSide(impact), 10.0f * zoom, 1e-3f);
    // Removes the finished decal before the next zoom is tried, so the group is empty at the end.
    list_->PurgeDead(21, 0.0f);
  }
  EXPECT_EQ(list_->groups->count, 0);
}

TEST_F(ImpactTest, AlphaHoldsThroughTheStayAndFallsOverTheFade) {
  ImpactInstance* impact = Add(1.0f, 2.0f, 1.0f);
  struct Step {
    float dt, alpha;
  };
  // stay 1 runs out after the second step; each later step takes 0.5 of the fade of 2.
  const Step steps[] = {{0.6f, 1.0f}, {0.6f, 1.0f}, {0.5f, 0.75f}, {0.5f, 0.5f}, {0.5f, 0.25f}, {0.5f, 0.0f}};
  // The stay ends at 1.2 s, 0.2 s late, and that excess is not taken off the fade: alpha is still
  // 1 after the second step. From then on each step takes 0.5 / 2 = 0.25.
  for (const Step& s : steps) {
    list_->Update(0, s.dt);
    // Checked before the purge, because the purge after the last step gives the polygon back.
    EXPECT_NEAR(impact->polygon->colour.w, s.alpha, 1e-4f);
    list_->PurgeDead(0, 0.0f);
  }
  EXPECT_EQ(list_->groups->impacts, nullptr);
  // A dead decal's record is kept for reuse instead of being deleted, so `impact` may still be
  // compared here.
  EXPECT_EQ(list_->freeImpacts, impact);
  EXPECT_EQ(mesh_.fxPolygons->primary, nullptr);  // the polygon went back to the pool
}

TEST_F(ImpactTest, TwoDecalsOnAMovingObjectShareItsStoreAndFollowIt) {
  ImpactInstance* a = Add(5.0f, 1.0f, 1.0f);
  ImpactInstance* b = Add(5.0f, 1.0f, 1.0f, -1);  // no face: key -1
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->store, b->store);
  EXPECT_EQ(lists_->storeCount, 1);
  // The key picks a polygon list inside the shared store, and -1 is a valid key with a list of its
  // own.
  EXPECT_EQ(b->store->GetList(-1)->first, b->polygon);
  EXPECT_EQ(a->store->GetList(3)->first, a->polygon);
  const Vec3 before = a->polygon->vertices[0]->worldPosition;
  FrameSetPosition(&objectFrame_, WorldFrame(), Vec3{40, 0, 0});
  a->store->PlaceAll(&objectFrame_);
  EXPECT_NEAR(a->polygon->vertices[0]->worldPosition.x, before.x + 40.0f, 1e-3f);
  // Comparing with a's old corner works because both decals were made with the same placement,
  // size and angle.
  EXPECT_NEAR(b->polygon->vertices[0]->worldPosition.x, before.x + 40.0f, 1e-3f);
  // A decal that grows on the moved object is re-placed where the object is.
  ImpactInstance* growing = Add(1.0f, 1.0f, 2.0f);
  FrameSetPosition(&objectFrame_, WorldFrame(), Vec3{80, 0, 0});
  list_->Update(0, 0.1f);
  growing->store->PlaceAll(&objectFrame_);
  // The decal was added at world x = 0 while the object stood at 40, so it sits at -40 in the
  // object's space. With the object at 80 that gives 40.
  EXPECT_NEAR(growing->polygon->Center().x, 40.0f, 1e-3f);
  EXPECT_NEAR(growing->polygon->Center().z, 50.0f, 1e-3f);
}

TEST_F(ImpactTest, NoTimeAtAllMakesNoNaNAndGoesAtTheNextPurge) {
  ImpactInstance* impact = Add(0.0f, 0.0f, 2.0f);
  // Growing from 10 to 20 over a life of 0 s would divide by zero, so the speed must be exactly 0.
  EXPECT_EQ(impact->sizeSpeed, 0.0f);
  list_->Update(0, 0.1f);
  list_->Update(0, 0.1f);
  EXPECT_FALSE(std::isnan(impact->polygon->colour.w));
  EXPECT_FALSE(std::isnan(impact->polygon->vertices[0]->localPosition.x));
  list_->PurgeDead(0, 0.0f);
  EXPECT_EQ(list_->groups->count, 0);
}

TEST_F(ImpactTest, TheModelsRemovalAndTheStoresEndTakeTheDecalsAtOnce) {
  Add(5.0f, 1.0f, 1.0f);
  CompiledMesh other;
  Frame otherFrame;
  ImpactInstance* kept =
      list_->AddImpact(&other, &otherFrame, &placement_, 0, nullptr, 5.0f, 5.0f, 1.0f, 1.0f, 0.0f, "XX", "XX");
  // Takes only the decals on mesh_, although the one removed had 5 s of stay left; the decal on
  // the other mesh remains.
  list_->DetachModel(&mesh_, 1.0f);
  EXPECT_EQ(list_->groups->impacts, kept);
  EXPECT_EQ(list_->groups->count, 1);
  // Has to run while `other` is still alive, since it clears that mesh's pointer to its store.
  lists_->DestroyStores();  // the level's meshes go
  EXPECT_EQ(list_->groups->impacts, nullptr);
  EXPECT_EQ(other.fxPolygons, nullptr);
  EXPECT_EQ(list_->AddImpact(nullptr, nullptr, &placement_, 0, nullptr, 5, 1, 1, 1, 0, "XX", "XX"), nullptr);
}

TEST_F(ImpactTest, DefinitionsReadAndTheirTurnAboutTheNormal) {
  TempGameDir dir;
  GenWriter w;
  w.Key("ZOFFSET", "-0.5");
  w.Section("IMPACT", 0).Key("Name", "hole").Key("Zrotate", "0").Key("SizeMin", "4").Key("SizeMax", "4");
  w.Section("IMPACT", 1).Key("Name", "turned").Key("SizeMin", "4").Key("SizeMax", "4");
  dir.Write("DATAS/GENs/SFX/Impacts.GEN", w.Text());
  // The constructor reads the file, so it must already be written; no separate load call follows.
  ImpactGenManager manager;
  EXPECT_FLOAT_EQ(manager.zOffset, -0.5f);
  auto* hole = static_cast<ImpactGenerator*>(manager.FindGenerator("HOLE"));
  auto* turned = static_cast<ImpactGenerator*>(manager.FindGenerator("TURNED"));
  ASSERT_NE(hole, nullptr);
  ASSERT_NE(turned, nullptr);
  // The file gives no stay for "hole", so these are the defaults: 2 s plus a random part of up to
  // 2 s.
  EXPECT_FLOAT_EQ(hole->stay.min, 2.0f);
  EXPECT_FLOAT_EQ(hole->stay.range, 2.0f);
  EXPECT_FLOAT_EQ(hole->endZoom.min, 1.0f);
  FXSpawnInfo spawn;
  spawn.ownerModel = &mesh_;
  spawn.frameNode = &objectFrame_;
  spawn.position = Vec3{0, 0, 50};
  spawn.normal = Vec3{0, 0, -1};
  spawn.polygonKey = 2;
  auto corner = [&](ImpactGenerator* g) {
    g->Generate(&spawn);
    // New decals go to the head of the group's list, so this is the one Generate has just made.
    return list_->groups->impacts->polygon->vertices[0]->worldPosition;
  };
  // A fixed seed makes the random turns the same in each run, so the check that two of them differ
  // cannot fail by chance.
  platform::SRand(1);
  const Vec3 h1 = corner(hole);
  const Vec3 h2 = corner(hole);
  EXPECT_NEAR(Distance(h1, h2), 0.0f, 1e-4f);
  // From the centre to a corner is half the diagonal, 4 x 1.414 = 5.657. The ZOFFSET of -0.5 does
  // not show in the world corners; it would make this about 5.679.
  EXPECT_NEAR(Distance(h1, spawn.position), 4.0f * std::sqrt(2.0f), 1e-3f);
  const Vec3 t1 = corner(turned);
  const Vec3 t2 = corner(turned);
  // Both sizes are fixed at 4, so only the turn can move the corner between two decals.
  EXPECT_GT(Distance(t1, t2), 1e-2f);
  EXPECT_NEAR(t1.z, 50.0f, 1e-3f);  // flat on the surface, whatever the turn
}

}  // namespace
