// The transform pass: view-space positions through frame and camera,
// outcodes, screen positions and triangle flags.
#include "render/mesh_renderer_base.h"

#include "math/frame.h"
#include "math/quaternion.h"
#include "resources/scene/compiled_mesh.h"
#include "view/projection/view_projection.h"

#include <gtest/gtest.h>

#include <numbers>

TEST(MeshRendererBase, TransformsClassifiesAndFlags) {
  ViewProjection view;
  view.scaleX = view.scaleY = 100.0f;
  view.SetCentre(50.0f, 50.0f);
  view.SetNear(1.0f);
  view.SetFar(20.0f);
  view.SetClipRect(0, 0, 99, 99);
  FrameSetPosition(&view.frame, WorldFrame(), Vec3{0, 0, -2});

  // Scaled by 2 and turned a quarter about y: local +x goes to world -z.
  Frame frame;
  FrameSetPosition(&frame, WorldFrame(), Vec3{0, 0, 4});
  FrameSetScale(&frame, WorldFrame(), 2.0f);
  FrameSetOrientation(&frame, WorldFrame(),
                      QuatFromAxisAngle(Vec3{0, 1, 0}, std::numbers::pi_v<float> / 2));

  CompiledMesh mesh;
  // World depths: 4, 4 - 6 = -2 (near), 4 + 20 = 24 (far), and x 1 at depth 6.
  mesh.vertices = {{0, 0, 0}, {3, 0, 0}, {-10, 0, 0}, {0, 0, 0.5f}, kVertexEndMarker};
  mesh.vertexCount = 4;
  mesh.indices = {0, 3, 0, 0, 1, 3, 1, 2, 0, 0, 1, 9, kMeshEndIndex};
  mesh.faceCount = 4;

  MeshRendererBase r(16, 16);
  r.TransformMesh(view, &frame, mesh, 0);
  ASSERT_EQ(r.vertexCount, 4u);
  ASSERT_EQ(r.triangleCount, 4u);
  EXPECT_NEAR(r.viewPositions[0].z, 6.0f, 1e-4f);
  EXPECT_NEAR(r.viewPositions[1].z, 0.0f, 1e-4f);
  EXPECT_NEAR(r.viewPositions[2].z, 26.0f, 1e-4f);
  EXPECT_NEAR(r.viewPositions[3].x, 1.0f, 1e-4f);
  EXPECT_EQ(r.outcodes[0], 0);
  EXPECT_EQ(r.outcodes[1], 16);
  EXPECT_EQ(r.outcodes[2], 32);
  EXPECT_NEAR(r.screenPositions[3].x, 50.0f + 100.0f / 6.0f, 1e-3f);
  EXPECT_NEAR(r.screenPositions[3].y, 50.0f, 1e-3f);
  EXPECT_EQ(r.triangleFlags[0], 0);
  EXPECT_EQ(r.triangleFlags[1], kTriangleNear);
  EXPECT_EQ(r.triangleFlags[2], kTriangleNear | kTriangleFar);
  EXPECT_EQ(r.triangleFlags[3] & kTriangleHidden, kTriangleHidden);  // index 9 is no vertex
  EXPECT_EQ(r.rejectCode, 0u);
}
