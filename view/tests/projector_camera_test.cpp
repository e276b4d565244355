// The projector camera: its fade depth, the faces it lights (front faces
// only, clipped to its pyramid, filed for one frame in the object's store
// with the projected texture pair and the fading colour), and the cache
// reference of its material.
#include "view/projector_camera.h"

#include "fx/fx_managers.h"
#include "math/collision/ray_query.h"
#include "math/collision/tests/collision_fixture.h"
#include "render/fx_polygon.h"
#include "render/fx_polygon_pool.h"
#include "render/fx_polygon_store.h"
#include "render/material_cache.h"
#include "resources/level/level_tables.h"
#include "resources/scene/compiled_mesh.h"
#include "resources/scene/mesh_object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// A pool, a registry and a cache of the test's own, made the game's.
class ProjectorCameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedPool_ = FxPolygonPoolInstance;
    savedRegistry_ = FXListRegistryInstance;
    savedCache_ = MaterialCacheInstance;
    savedQuery_ = WorldRayQuery;
    FxPolygonPoolInstance = &pool;
    FXListRegistryInstance = registry.get();
    MaterialCacheInstance = &cache;
    WorldRayQuery = &query;
  }
  void TearDown() override {
    registry.reset();  // the stores give their polygons back to the pool
    cache.Clear();
    FxPolygonPoolInstance = savedPool_;
    FXListRegistryInstance = savedRegistry_;
    MaterialCacheInstance = savedCache_;
    WorldRayQuery = savedQuery_;
  }

  CollisionLevel level;  // outlives the stores, which point back to its meshes
  FxPolygonPool pool;
  MaterialCache cache;
  std::unique_ptr<FXListRegistry> registry = std::make_unique<FXListRegistry>();
  RayQuery query;

 private:
  FxPolygonPool* savedPool_ = nullptr;
  FXListRegistry* savedRegistry_ = nullptr;
  MaterialCache* savedCache_ = nullptr;
  RayQuery* savedQuery_ = nullptr;
};

TEST_F(ProjectorCameraTest, TheFadeStartsAtThreeQuartersOfTheDepthRange) {
  ProjectorCamera camera;
  EXPECT_FLOAT_EQ(camera.fadeDepth, 751.25f);
  camera.SetNearFar(10.0f, 110.0f);
  EXPECT_FLOAT_EQ(camera.fadeDepth, 85.0f);
  EXPECT_EQ(camera.viewDataValid, 0);
}

TEST_F(ProjectorCameraTest, FrontFacesTakeTheProjectedTextureAndTheFadingColour) {
  // A wall whose front face lies at depth 875.625, halfway into the fade.
  const int wall = level.Add("wall", Vec3{100, 100, 1}, Vec3{0, 0, 876.625f}, kObjectCollides | kObjectDrawn);
  level.Build();
  CompiledMesh* mesh = level.Node(wall)->mesh;

  ProjectorCamera camera;
  Material* light = cache.GetMaterial(nullptr, 0x2012);
  camera.SetMaterial(light);
  camera.colour = Vec4{1.0f, 0.8f, 0.6f, 1.0f};
  camera.CollectFacesInView();

  FxPolygonStore* store = mesh->fxPolygons;
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(registry->firstStore, store);
  EXPECT_EQ(store->primary, nullptr);
  int polygons = 0;
  const float t = std::tan(37.5f * 3.14159265f / 180.0f);
  for (FxPolygonList* l = store->secondary; l; l = l->next) {
    // Only the front face's two triangles: the others face away.
    const Plane& plane = mesh->facePlanes[static_cast<size_t>(l->key)];
    EXPECT_LT(plane.normal.z, -0.99f) << l->key;
    for (FxPolygon* p = l->first; p; p = p->next) {
      ++polygons;
      EXPECT_EQ(p->material2, light);
      EXPECT_EQ(p->depthBias, -2.0f);
      for (FxVertex* v : p->vertices) {
        EXPECT_NEAR(v->worldPosition.z, 875.625f, 1e-3f);
        EXPECT_NEAR(v->colour.x, 0.5f, 1e-4f);
        EXPECT_NEAR(v->colour.y, 0.4f, 1e-4f);
        EXPECT_NEAR(v->colour.w, 0.5f, 1e-4f);
        const float k = 1.0f / (875.625f * t);
        EXPECT_NEAR(v->uv1.x, (k * v->worldPosition.x + 1.0f) * 0.5f, 1e-4f);
        EXPECT_NEAR(v->uv1.y, (k * v->worldPosition.y + 1.0f) * 0.5f, 1e-4f);
      }
    }
  }
  EXPECT_EQ(polygons, 2);
  // The projected material is held by the camera and by each polygon.
  EXPECT_EQ(cache.FindEntry(nullptr, 0x2012)->references, 1 + 1 + polygons);
  store->ReleaseSecondary();
  EXPECT_EQ(store->secondary, nullptr);
  EXPECT_EQ(cache.FindEntry(nullptr, 0x2012)->references, 2);
}

TEST_F(ProjectorCameraTest, ThePointOnTheAxisTakesTheTextureCentreAndTheEdgeItsBorder) {
  // A wall filling the whole pyramid at depth 100.
  const int wall = level.Add("wall", Vec3{1000, 1000, 1}, Vec3{0, 0, 101}, kObjectCollides | kObjectDrawn);
  level.Build();
  ProjectorCamera camera;
  camera.CollectFacesInView();
  FxPolygonStore* store = level.Node(wall)->mesh->fxPolygons;
  ASSERT_NE(store, nullptr);
  float minU = 1.0f, maxU = 0.0f;
  for (FxPolygonList* l = store->secondary; l; l = l->next)
    for (FxPolygon* p = l->first; p; p = p->next)
      for (FxVertex* v : p->vertices) {
        minU = std::min(minU, v->uv1.x);
        maxU = std::max(maxU, v->uv1.x);
        if (std::fabs(v->worldPosition.x) < 1e-3f && std::fabs(v->worldPosition.y) < 1e-3f) {
          EXPECT_NEAR(v->uv1.x, 0.5f, 1e-5f);
        }
        EXPECT_EQ(v->colour.x, 1.0f);  // nearer than the fade
      }
  // Clipped by the side planes: the pair runs from 0 to 1 across the view.
  EXPECT_NEAR(minU, 0.0f, 1e-3f);
  EXPECT_NEAR(maxU, 1.0f, 1e-3f);
}

TEST_F(ProjectorCameraTest, AFaceSeenEdgeOnIsSkipped) {
  const int wall = level.Add("wall", Vec3{100, 100, 1}, Vec3{0, 0, 200}, kObjectCollides | kObjectDrawn);
  level.Build();
  MeshNode* node = level.Node(wall);
  ProjectorCamera camera;
  // The front face's plane, written exactly, through the camera's position.
  int front = -1;
  for (size_t f = 0; f < node->mesh->facePlanes.size(); ++f)
    if (node->mesh->facePlanes[f].normal.z < -0.99f) front = static_cast<int>(f);
  ASSERT_GE(front, 0);
  node->mesh->facePlanes[static_cast<size_t>(front)] = Plane{{0.0f, 0.0f, -1.0f}, 1.0f};
  camera.OnFaceInView(node->mesh, &node->frame, 3.0f, 4.0f, -1.0f, front);
  EXPECT_EQ(node->mesh->fxPolygons, nullptr);
  // A little in front of it, the face is lit.
  camera.OnFaceInView(node->mesh, &node->frame, 3.0f, 4.0f, -1.5f, front);
  ASSERT_NE(node->mesh->fxPolygons, nullptr);
  EXPECT_NE(node->mesh->fxPolygons->secondary, nullptr);
}

TEST_F(ProjectorCameraTest, SettingTheMaterialAgainGivesTheOldReferenceBack) {
  Material* first = cache.GetMaterial(nullptr, 0x2012);
  Material* second = cache.GetMaterial(nullptr, 0x2014);
  {
    ProjectorCamera camera;
    camera.SetMaterial(first);
    camera.SetMaterial(second);
    EXPECT_EQ(cache.FindEntry(nullptr, 0x2012)->references, 1);
    EXPECT_EQ(cache.FindEntry(nullptr, 0x2014)->references, 2);
  }
  EXPECT_EQ(cache.FindEntry(nullptr, 0x2014)->references, 1);
  { ProjectorCamera without; }  // releases nothing
  EXPECT_EQ(cache.FindEntry(nullptr, 0x2012)->references, 1);
}

}  // namespace
