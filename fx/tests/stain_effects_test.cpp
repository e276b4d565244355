// Projected stains and the explosion marks on a small level of boxes: a
// stain over a corner, the faces it never covers, its fade with depth, the
// pass-code filter, the fade of a stain's life; the explosion's six casts
// and its shake by distance; and a blast on a level loaded from its file,
// whose mesh names are written in lower case.
#include "fx/stain_effects.h"

#include "fx/explode_action_effects.h"
#include "fx/fx_list_registry.h"
#include "fx/gen_manager_list.h"
#include "math/collision/ray_query.h"
#include "math/collision/tests/collision_fixture.h"
#include "math/quaternion.h"
#include "platform/fake/fake_platform.h"
#include "platform/random.h"
#include "render/fx_polygon.h"
#include "render/fx_polygon_pool.h"
#include "render/fx_polygon_store.h"
#include "resources/gen_writer.h"
#include "resources/level/level_data.h"
#include "resources/level/level_tables.h"
#include "resources/level/tests/level_fixture.h"
#include "resources/scene/compiled_mesh.h"
#include "resources/scene/mesh_object.h"
#include "tools/testing/test_capture.h"
#include "tools/testing/test_dir.h"
#include "view/projection/view_projection.h"
#include "view/screen_shake.h"
#include "view/view_services.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace {

constexpr uint32_t kStainSolid = kObjectCollides | kObjectDrawn;

class StainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartCapturingTest();
    savedPool_ = FxPolygonPoolInstance;
    FxPolygonPoolInstance = &pool_;
    savedQuery_ = WorldRayQuery;
    WorldRayQuery = &query_;
    savedLists_ = FXListRegistryInstance;
    lists_ = std::make_unique<FXListRegistry>();
    FXListRegistryInstance = lists_.get();
    lists_->AddList(list_ = new TachesFXList);
  }
  void TearDown() override {
    lists_.reset();
    FXListRegistryInstance = savedLists_;
    WorldRayQuery = savedQuery_;
    FxPolygonPoolInstance = savedPool_;
  }
  // A box named `name` (its mesh's name) of half sizes `half` at `at`.
  CompiledMesh* Box(const char* name, Vec3 half, Vec3 at) {
    const int i = level_.Add(name, half, at, kStainSolid);
    level_.Node(i)->mesh->name = name;
    return level_.Node(i)->mesh;
  }
  void Stain(const Vec3& from, const Vec3& target, float fraction, const char* a, const char* b,
             float fov = 60.0f) {
    list_->AddStain(nullptr, 1.0f, 0.5f, from, target, fov, 0.0f, 400.0f, fraction, a, b);
  }
  // Polygons per mesh name over every entry of every group.
  std::map<std::string, int> PolygonsByMesh() const {
    std::map<std::string, int> out;
    for (StainGroup* g = list_->groups; g; g = g->next)
      for (StainEntry* e = g->entries; e; e = e->next) out[e->store->owner->name] += int(e->polygons.size());
    return out;
  }

  FxPolygonPool pool_;
  FxPolygonPool* savedPool_ = nullptr;
  CollisionLevel level_;
  RayQuery query_;
  RayQuery* savedQuery_ = nullptr;
  std::unique_ptr<FXListRegistry> lists_;
  FXListRegistry* savedLists_ = nullptr;
  TachesFXList* list_ = nullptr;
};

TEST_F(StainTest, ACornerIsStainedAsTwoEntriesOfFrontFacesOnly) {
  Box("AAeast", {5, 100, 100}, {100, 0, 0});   // its west face at x = 95
  Box("AAnorth", {100, 100, 5}, {0, 0, 100});  // its south face at z = 95
  level_.Build();
  Stain({0, 0, 0}, {1, 0, 1}, 1.0f, "AA", "  ");
  ASSERT_EQ(list_->groupCount, 1);
  StainGroup* g = list_->groups;
  EXPECT_EQ(g->count, 2);
  const auto byMesh = PolygonsByMesh();
  EXPECT_GT(byMesh.at("AAeast"), 0);
  EXPECT_GT(byMesh.at("AAnorth"), 0);
  for (StainEntry* e = g->entries; e; e = e->next) {
    const bool east = e->store->owner->name == "AAeast";
    for (const StainPolygon& p : e->polygons) {
      // Only the faces towards the camera: the west face of the east box,
      // the south face of the north one.
      const Vec3& n = p.polygon->plane.normal;
      EXPECT_NEAR(east ? n.x : n.z, -1.0f, 1e-4f);
      EXPECT_FLOAT_EQ(p.polygon->depthBias, -2.0f);
      for (FxVertex* v : p.polygon->vertices) {
        EXPECT_NEAR(east ? v->worldPosition.x : v->worldPosition.z, 95.0f, 1e-3f);
        EXPECT_GE(v->uv0.x, -1e-4f);
        EXPECT_LE(v->uv0.x, 1.0001f);
        EXPECT_FLOAT_EQ(v->colour.w, 1.0f);  // fraction 1.0: no fade with depth
      }
    }
  }
}

TEST_F(StainTest, FadeWithDepthFromTheCameraWhenTheFractionIsZero) {
  Box("AAfloor", {200, 5, 400}, {0, 105, 200});  // its top face at y = 100
  level_.Build();
  Stain({0, 0, 0}, {0, 1, 0.8f}, 0.0f, "AA", "  ");
  int faded = 0;
  for (StainEntry* e = list_->groups->entries; e; e = e->next)
    for (const StainPolygon& p : e->polygons)
      for (FxVertex* v : p.polygon->vertices) {
        Vec3 c;
        TransformPointBetweenFrames(&c, &list_->camera.frame, WorldFrame(), v->worldPosition);
        EXPECT_NEAR(v->colour.w, 1.0f - (c.z - 0.001f) / (400.0f - 0.001f), 1e-3f);
        faded += v->colour.w < 0.9f;
      }
  EXPECT_GT(faded, 0);
}

TEST_F(StainTest, OnlyObjectsOfTheTwoCodesAreStainedAndXXIsLiteral) {
  Box("AAwall", {100, 100, 5}, {0, 0, 100});
  Box("XXwall", {100, 100, 5}, {0, 0, 150});  // behind, but wider than the first
  Box("BBwall", {300, 300, 5}, {0, 0, 200});
  level_.Build();
  struct Case {
    const char *a, *b;
    std::map<std::string, bool> stained;
  };
  const Case cases[] = {
      {"AA", "  ", {{"AAwall", true}, {"XXwall", false}, {"BBwall", false}}},
      {"XX", "  ", {{"AAwall", false}, {"XXwall", true}, {"BBwall", false}}},
      {"CC", "BB", {{"AAwall", false}, {"XXwall", false}, {"BBwall", true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + "/" + c.b);
    lists_ = std::make_unique<FXListRegistry>();
    FXListRegistryInstance = lists_.get();
    lists_->AddList(list_ = new TachesFXList);
    Stain({0, 0, 0}, {0, 0, 1}, 1.0f, c.a, c.b);
    const auto byMesh = PolygonsByMesh();
    for (const auto& [name, expect] : c.stained) EXPECT_EQ(byMesh.count(name) != 0, expect) << name;
  }
  // The pair in either order is one group.
  Stain({0, 0, 0}, {0, 0, 1}, 1.0f, "BB", "CC");
  EXPECT_EQ(list_->groupCount, 1);
}

TEST_F(StainTest, AStainStaysFadesAndLeavesItsStore) {
  CompiledMesh* wall = Box("AAwall", {100, 100, 5}, {0, 0, 100});
  level_.Build();
  list_->AddStain(nullptr, 0.2f, 0.4f, {0, 0, 0}, {0, 0, 1}, 60.0f, 0.0f, 400.0f, 1.0f, "AA", "  ");
  StainEntry* e = list_->groups->entries;
  ASSERT_NE(e, nullptr);
  FxPolygon* first = e->polygons.front().polygon;
  ASSERT_NE(wall->fxPolygons, nullptr);
  const float steps[][2] = {{0.1f, 1.0f}, {0.15f, 1.0f}, {0.1f, 0.75f}, {0.2f, 0.25f}};
  for (const auto& s : steps) {
    lists_->UpdateAll(0, s[0]);
    lists_->PurgeAll(0, s[0]);
    EXPECT_NEAR(first->colour.w, s[1], 1e-4f);
  }
  lists_->UpdateAll(0, 0.15f);
  lists_->PurgeAll(0, 0.15f);
  EXPECT_EQ(list_->groups->count, 0);
  EXPECT_EQ(list_->freeEntries, e);
  EXPECT_EQ(wall->fxPolygons->primary, nullptr);  // every polygon left the store
}

TEST_F(StainTest, AStainLetsGoOfItsStoresWhenTheyGo) {
  Box("AAeast", {5, 100, 100}, {100, 0, 0});
  Box("AAnorth", {100, 100, 5}, {0, 0, 100});
  level_.Build();
  Stain({0, 0, 0}, {1, 0, 1}, 1.0f, "AA", "  ");
  ASSERT_EQ(list_->groups->count, 2);
  ASSERT_EQ(lists_->storeCount, 2);
  // The level unloads its meshes: their stores go first, and the stain's
  // entries with them.
  lists_->DestroyStores();
  EXPECT_EQ(lists_->storeCount, 0);
  EXPECT_EQ(list_->groups->count, 0);
  EXPECT_NE(list_->freeEntries, nullptr);
  for (int frame = 0; frame < 20; ++frame) {
    lists_->UpdateAll(frame, 0.1f);
    lists_->PurgeAll(frame, 0.1f);
  }
  // A stain cast afterwards starts again on new stores.
  Stain({0, 0, 0}, {1, 0, 1}, 1.0f, "AA", "  ");
  EXPECT_EQ(list_->groups->count, 2);
  EXPECT_EQ(lists_->storeCount, 2);
}

TEST_F(StainTest, TheDefaultFieldOfViewLiesBetween45And70Degrees) {
  TempGameDir dir;
  dir.Write("DATAS/GENs/SFX/Tache.GEN", GenWriter().Section("TACHE", 0).Key("Name", "blood").Text());
  TacheGenManager manager;
  auto* blood = static_cast<TacheGenerator*>(manager.FindGenerator("BLOOD"));
  ASSERT_NE(blood, nullptr);
  EXPECT_FLOAT_EQ(blood->fieldOfView.min, 70.0f);
  EXPECT_FLOAT_EQ(blood->fieldOfView.range, -25.0f);
  platform::SRand(9);
  for (int i = 0; i < 50; ++i) {
    const float fov = blood->fieldOfView.Draw();
    EXPECT_GE(fov, 45.0f);
    EXPECT_LE(fov, 70.0f);
  }
}

TEST(ExplosionShake, AmplitudeByDistance) {
  const float cases[][2] = {{100, 16.5f}, {160, 18.5f}, {320, 16.5f}, {960, 8.5f}, {1600, 0.5f}, {1700, 0.5f}};
  for (const auto& c : cases) EXPECT_NEAR(ExplosionShakeAmplitude(c[0]), c[1], 1e-4f) << c[0];
}

TEST_F(StainTest, TheExplosionCastsSixStainsTowardsItsCentreAndShakes) {
  Box("AAroom", {10, 10, 10}, {0, -500, 0});  // out of every cast's reach
  level_.Build();
  TempGameDir dir;
  dir.Write("DATAS/GENs/SFX/Tache.GEN", GenWriter().Section("TACHE", 0).Key("Name", "burn").Text());
  dir.Write("DATAS/GENs/SFX/ActionExplode.GEN", GenWriter()
                                                     .Section("ACTIONEX", 0).Key("Name", "boom").Key("Tache", "BURN")
                                                     .Section("ACTIONEX", 1).Key("Name", "dry")
                                                     .Section("ACTIONEX", 2).Key("Name", "bad").Key("Tache", "NONE")
                                                     .Text());
  GenManagerListRecord managers;
  GenManagerListRecord* savedManagers = GenManagerList;
  GenManagerList = &managers;
  managers.AddManager(new TacheGenManager);
  auto* explosions = new ExplodeActionGenManager;
  managers.AddManager(explosions);
  ViewProjection view;
  ViewProjection* savedView = CurrentViewProjection;
  CameraSlot* savedCamera = CurrentCamera;
  CurrentViewProjection = &view;
  CurrentCamera = nullptr;
  FrameSetPosition(&view.viewFrame, WorldFrame(), {0, 0, -960});

  auto* boom = static_cast<ExplodeActionGenerator*>(explosions->FindGenerator("BOOM"));
  ASSERT_NE(boom, nullptr);
  ASSERT_NE(boom->stain, nullptr);
  EXPECT_EQ(static_cast<ExplodeActionGenerator*>(explosions->FindGenerator("BAD"))->stain, nullptr);
  FXSpawnInfo spawn;
  spawn.position = {0, 0, -50};
  spawn.normal = {0, 0, 1};  // the centre: the origin
  spawn.passCode = "AA";
  boom->Generate(&spawn);
  // Six casts of one group; the last one from (0, 0, 50) back along -z.
  EXPECT_EQ(list_->groupCount, 1);
  Vec3 eye;
  GetWorldPosition(&eye, &list_->camera.frame);
  EXPECT_NEAR(eye.z, 50.0f, 1e-4f);
  Vec3 axis;
  QuatRotateVec3(&axis, list_->camera.frame.worldQ, Vec3{0, 0, 1});
  EXPECT_NEAR(axis.z, -1.0f, 1e-4f);
  EXPECT_NEAR(ScreenShake.amplitude, 8.5f, 1e-3f);
  EXPECT_FLOAT_EQ(ScreenShake.decayTime, 0.5f);

  ScreenShake = ScreenShakeRecord{};
  explosions->FindGenerator("DRY")->Generate(&spawn);  // no stain: still shakes
  EXPECT_NEAR(ScreenShake.amplitude, 8.5f, 1e-3f);
  CurrentViewProjection = savedView;
  CurrentCamera = savedCamera;
  GenManagerList = savedManagers;
}

TEST_F(StainTest, ABlastOnALoadedLevelMarksTheFloorAndTheWallOfItsZone) {
  // The small test level as the game loads it: mesh names in lower case
  // ("aa_sol_part" ...), zone codes in upper case. Zone AA's floor (top
  // face at y = -1) and the passage wall to BB (its face towards AA at
  // x = 49); BB's floor beside it, in view of the casts but of no code of
  // the blast.
  platform::fake::Use();
  TempGameDir dir;
  WriteTestLevel(25, MakeTestLevelScene());
  LoadLevelData(25, 0, 50);
  dir.Write("DATAS/GENs/SFX/Tache.GEN", GenWriter().Section("TACHE", 0).Key("Name", "burn").Text());
  dir.Write("DATAS/GENs/SFX/ActionExplode.GEN",
            GenWriter().Section("ACTIONEX", 0).Key("Name", "boom").Key("Tache", "BURN").Text());
  GenManagerListRecord managers;
  GenManagerListRecord* savedManagers = GenManagerList;
  GenManagerList = &managers;
  managers.AddManager(new TacheGenManager);
  auto* explosions = new ExplodeActionGenManager;
  managers.AddManager(explosions);
  platform::SRand(53);

  FXSpawnInfo spawn;
  spawn.position = {0, -1, 0};  // on AA's floor, 50 units below the centre
  spawn.normal = {0, -1, 0};
  spawn.passCode = "AA";
  explosions->FindGenerator("BOOM")->Generate(&spawn);
  const auto byMesh = PolygonsByMesh();
  EXPECT_GT(byMesh.count("AA_SOL_PART"), 0u) << "no mark on the floor";
  EXPECT_GT(byMesh.count("AA_ENC_BB"), 0u) << "no mark on the wall";
  EXPECT_EQ(byMesh.count("BB_SOL_PART"), 0u);
  // Filed in the stores of the objects' meshes, under their face numbers.
  for (StainEntry* e = list_->groups ? list_->groups->entries : nullptr; e; e = e->next) {
    EXPECT_EQ(e->store->owner->fxPolygons, e->store);
    for (const StainPolygon& p : e->polygons) {
      FxPolygonList* filed = e->store->GetList(p.key);
      bool found = false;
      for (FxPolygon* q = filed->first; q && !found; q = q->next) found = q == p.polygon;
      EXPECT_TRUE(found) << e->store->owner->name << " face " << p.key;
    }
  }
  GenManagerList = savedManagers;
  UnloadLevelData();
}

}  // namespace
