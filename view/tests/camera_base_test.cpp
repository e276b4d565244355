// The effect camera: its planes and bounds, screen points in the world, the
// identity orientation of a new camera, the face search with its flag and
// code filters, and effect polygons clipped to its pyramid.
#include "view/camera_base.h"

#include "math/collision/ray_query.h"
#include "math/collision/tests/collision_fixture.h"
#include "math/quaternion.h"
#include "math/tests/vec_expect.h"
#include "render/fx_polygon.h"
#include "render/fx_polygon_pool.h"
#include "resources/level/level_tables.h"
#include "resources/scene/compiled_mesh.h"
#include "resources/scene/mesh_object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

namespace {

// Remembers which meshes and faces the search handed over.
class FaceRecorder : public CameraBase {
 public:
  void OnFaceInView(CompiledMesh* mesh, Frame*, float x, float y, float z, int face) override {
    meshes.insert(mesh->name);
    ++faces;
    eye = Vec3{x, y, z};
    (void)face;
  }
  std::set<std::string> meshes;
  int faces = 0;
  Vec3 eye{0, 0, 0};
};

float SignedDistanceTo(const Plane& p, const Vec3& v) { return Vec3Dot(p.normal, v) - p.d; }

TEST(CameraBase, ANewCameraLooksAlongPlusZWithItsNearAndFarPlanes) {
  CameraBase camera;
  EXPECT_EQ(camera.viewDataValid, 0);
  camera.Update();
  EXPECT_EQ(camera.viewDataValid, 1);
  // The identity orientation: the camera's axes are the world's.
  Vec3 x, y, z;
  QuatRotateVec3(&x, camera.frame.worldQ, UnitX);
  QuatRotateVec3(&y, camera.frame.worldQ, UnitY);
  QuatRotateVec3(&z, camera.frame.worldQ, UnitZ);
  ExpectVecNear(x, UnitX);
  ExpectVecNear(y, UnitY);
  ExpectVecNear(z, UnitZ);
  const Plane& nearPlane = camera.planes[kPlaneNear];
  const Plane& farPlane = camera.planes[kPlaneFar];
  ExpectVecNear(nearPlane.normal, Vec3{0, 0, 1});
  EXPECT_NEAR(nearPlane.d, 5.0f, 1e-5f);
  ExpectVecNear(farPlane.normal, Vec3{0, 0, -1});
  EXPECT_NEAR(farPlane.d, -1000.0f, 1e-3f);
  // The bounds hold the far rectangle: 1000 x tan(37.5 degrees) each side.
  const float reach = 1000.0f * std::tan(37.5f * kPi / 180.0f);
  EXPECT_NEAR(camera.viewBounds.max.x, reach, 1e-2f);
  EXPECT_NEAR(camera.viewBounds.min.y, -reach, 1e-2f);
  EXPECT_NEAR(camera.viewBounds.min.z, 5.0f, 1e-4f);
  EXPECT_NEAR(camera.viewBounds.max.z, 1000.0f, 1e-3f);
}

TEST(CameraBase, TheSidePlaneOfANinetyDegreeCameraLeavesTheEyeOutside) {
  CameraBase camera;
  camera.fieldOfView = 90.0f;
  camera.Update();
  const Plane& side = camera.planes[kPlaneMinusX];
  ExpectVecNear(side.normal, Vec3{0.7071068f, 0.0f, 0.7071068f});
  EXPECT_NEAR(side.d, 0.0001f, 1e-7f);
  EXPECT_LT(SignedDistanceTo(side, Vec3{-1.0f, 0.0f, 1.0f}), 0.0f);
  EXPECT_GT(SignedDistanceTo(side, Vec3{-0.999f, 0.0f, 1.0f}), 0.0f);
}

TEST(CameraBase, ScreenPointsLieOnTheirViewRays) {
  CameraBase camera;
  camera.SetPosition(Vec3{10, 20, 30});
  const float t = std::tan(37.5f * kPi / 180.0f);
  struct Case {
    float u, v, depth;
    Vec3 expected;
  } cases[] = {
      {0.5f, 0.5f, 10.0f, {10, 20, 40}},
      {0.0f, 0.0f, 8.0f, {10 - 8 * t, 20 + 8 * t, 38}},
      {1.0f, 1.0f, 100.0f, {10 + 100 * t, 20 - 100 * t, 130}},
  };
  for (const Case& c : cases) ExpectVecNear(camera.ScreenToWorld(c.u, c.v, c.depth), c.expected, 1e-3f);
  EXPECT_EQ(camera.viewDataValid, 1);  // brought up to date on the way
}

TEST(CameraBase, TheSearchVisitsCollidableObjectsOfTheChosenCodes) {
  CollisionLevel level;
  const int drawn = level.Add("wall", Vec3{50, 50, 5}, Vec3{0, 0, 200}, kObjectCollides | kObjectDrawn);
  const int notDrawn = level.Add("ghost", Vec3{50, 50, 5}, Vec3{0, 0, 300}, kObjectCollides);
  const int second = level.Add("door", Vec3{50, 50, 5}, Vec3{0, 0, 400}, kObjectCollides | kObjectDrawn);
  const int shared = level.Add("rail", Vec3{50, 50, 5}, Vec3{0, 0, 500}, kObjectCollides | kObjectDrawn);
  const int behind = level.Add("back", Vec3{50, 50, 5}, Vec3{0, 0, -200}, kObjectCollides | kObjectDrawn);
  level.Node(drawn)->mesh->name = "R3wall";
  level.Node(notDrawn)->mesh->name = "R3ghost";
  level.Node(second)->mesh->name = "B1door";
  level.Node(shared)->mesh->name = "RBrail";
  level.Node(behind)->mesh->name = "R3back";
  level.Build();
  RayQuery query;
  RayQuery* saved = WorldRayQuery;
  WorldRayQuery = &query;

  FaceRecorder all;
  all.CollectFacesInView();
  EXPECT_EQ(all.meshes, (std::set<std::string>{"R3wall", "B1door", "RBrail"}));
  EXPECT_GT(all.faces, 0);

  FaceRecorder byCode;
  byCode.CollectFacesInViewByCode("R3", "B1");
  EXPECT_EQ(byCode.meshes, (std::set<std::string>{"R3wall", "B1door"}));
  WorldRayQuery = saved;
}

TEST(CameraBase, PolygonsAreClippedToTheChosenPlanes) {
  FxPolygonPool pool;
  FxPolygonPool* savedPool = FxPolygonPoolInstance;
  FxPolygonPoolInstance = &pool;
  CameraBase camera;
  // Reaching from before the near plane to beyond the far one, and far out
  // to the sides.
  FxPolygon* p = pool.GetPolygon(3);
  const Vec3 corners[3] = {{-5000, 0, 0}, {5000, 0, 0}, {0, 0, 3000}};
  for (int k = 0; k < 3; ++k) {
    FxVertex* v = pool.GetVertex();
    v->worldPosition = corners[k];
    p->SetVertex(k, v);
  }
  EXPECT_EQ(ClipFxPolygonToView(p, camera, 0), p);
  FxPolygon* inside = ClipFxPolygonToView(p, camera, kAllCameraPlanes);
  ASSERT_NE(inside, nullptr);
  ASSERT_NE(inside, p);
  for (FxVertex* v : inside->vertices)
    for (const Plane& plane : camera.planes) EXPECT_GE(SignedDistanceTo(plane, v->worldPosition), -1e-2f);
  // Only near and far: the sides stay as wide as they were.
  FxPolygon* depthOnly = ClipFxPolygonToView(p, camera, 0x30);
  ASSERT_NE(depthOnly, nullptr);
  float widest = 0.0f;
  for (FxVertex* v : depthOnly->vertices) widest = std::max(widest, std::fabs(v->worldPosition.x));
  EXPECT_GT(widest, 4000.0f);
  pool.Recycle(inside, nullptr);
  pool.Recycle(depthOnly, nullptr);
  pool.Recycle(p, nullptr);
  // Intermediate pieces went back as well.
  EXPECT_EQ(pool.FreeVertexCount(), pool.verticesAllocated);
  FxPolygonPoolInstance = savedPool;
}

}  // namespace
