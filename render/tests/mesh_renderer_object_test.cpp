// A rigid skin transformed node by node, and the lighting of the
// transformed vertices in view space.
#include "render/mesh_renderer_base.h"

#include "math/frame.h"
#include "math/quaternion.h"
#include "render/material.h"
#include "render/tests/lit_triangle_fixture.h"
#include "resources/scene/compiled_mesh.h"
#include "resources/scene/light.h"
#include "resources/scene/mesh_object.h"
#include "view/projection/view_projection.h"

#include <gtest/gtest.h>

#include <memory>
#include <numbers>

namespace {

constexpr float kQuarter = std::numbers::pi_v<float> / 2;

ViewProjection TestView() {
  ViewProjection view = LitTestView();
  FrameSetPosition(&view.viewFrame, WorldFrame(), Vec3{0, 0, -2});
  return view;
}

constexpr uint32_t kObjectDraw = kDrawTransform | kDrawCameraSpace;

void AddNode(MeshObject& object, const Vec3& position, const Quaternion& q, float scale) {
  object.nodes.push_back(std::make_unique<MeshNode>(&object.frame, position, q, scale));
}

// Vertices grouped by node: two for the first node, none for the second,
// one for the third; then one that no node places. Both faces face the eye.
CompiledMesh SkinMesh() {
  CompiledMesh mesh;
  mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}, kVertexEndMarker};
  mesh.vertexCount = 4;
  mesh.boneVertexCounts = {2, 0, 1};
  mesh.indices = {0, 2, 1, 0, 3, 1, kMeshEndIndex};
  mesh.faceCount = 2;
  return mesh;
}

}  // namespace

TEST(MeshRendererBase, TransformObjectPlacesEachRunByItsNode) {
  ViewProjection view = TestView();
  MeshObject object;
  FrameSetPosition(&object.frame, WorldFrame(), Vec3{0, 0, 4});
  const Quaternion identity{0, 0, 0, 1};
  AddNode(object, Vec3{1, 0, 0}, identity, 1.0f);
  AddNode(object, Vec3{0, 0, 50}, identity, 1.0f);
  // Turned a quarter about z (local +y goes to -x) and scaled by 3.
  AddNode(object, Vec3{0, 0, 10}, QuatFromAxisAngle(Vec3{0, 0, 1}, kQuarter), 3.0f);
  const CompiledMesh mesh = SkinMesh();

  MeshRendererBase r(16, 16, 4);
  r.TransformObject(view, object, mesh, kObjectDraw);
  // Node 0 at world (1, 0, 4): view depth 6.
  EXPECT_NEAR(r.viewPositions[0].x, 1.0f, 1e-5f);
  EXPECT_NEAR(r.viewPositions[0].z, 6.0f, 1e-5f);
  EXPECT_NEAR(r.viewPositions[1].x, 2.0f, 1e-5f);
  EXPECT_NEAR(r.viewPositions[1].z, 6.0f, 1e-5f);
  // Node 2 at world (0, 0, 14): (0, 1, 0) -> (-3, 0, 0) from there.
  EXPECT_NEAR(r.viewPositions[2].x, -3.0f, 1e-5f);
  EXPECT_NEAR(r.viewPositions[2].y, 0.0f, 1e-5f);
  EXPECT_NEAR(r.viewPositions[2].z, 16.0f, 1e-5f);
  EXPECT_NEAR(r.screenPositions[1].x, 50.0f + 200.0f / 6.0f, 1e-3f);
  EXPECT_EQ(r.clipAnd & kOutcodePlanes, 0u);
  // The vertex no node places sits at the eye, nearer than near: the face
  // that uses it goes to the clipper rather than drawing a stale position.
  EXPECT_EQ(r.vertexClipCodes[3] & kOutcodeNear, uint32_t{kOutcodeNear});
  EXPECT_EQ(r.viewPositions[3].z, 0.0f);

  // Counts beyond the mesh are cut to the vertices it has.
  CompiledMesh shortMesh = SkinMesh();
  shortMesh.boneVertexCounts = {3, 7};
  r.TransformObject(view, object, shortMesh, kObjectDraw);
  // The last vertex now goes with node 1, at world (0, 0, 54).
  EXPECT_NEAR(r.viewPositions[3].x, 5.0f, 1e-4f);
  EXPECT_NEAR(r.viewPositions[3].z, 61.0f, 1e-4f);
  EXPECT_EQ(r.vertexClipCodes[3] & kOutcodeNear, 0u);
}

TEST(MeshRendererBase, LightsTransformedVerticesInViewSpace) {
  ViewProjection view = TestView();
  Frame frame;
  FrameSetPosition(&frame, WorldFrame(), Vec3{0, 0, 4});
  // One triangle facing the camera, each corner its own lit vertex with the
  // one shared normal number.
  CompiledMesh mesh = LitTriangleMesh({2, 1});

  Light ambient;
  ambient.kindFlags = 0x1;
  ambient.colours[0] = Vec4{0.1f, 0.1f, 0.1f, 0.0f};
  // Unturned: its direction (0, 0, -1) points back at the camera.
  Light sun;
  sun.kindFlags = 0x2;
  sun.colours[1] = Vec4{0.5f, 0.25f, 1.0f, 1.0f};
  // An attenuated directional light has no case: it adds nothing.
  Light lamp;
  lamp.kindFlags = 0x2002;
  lamp.colours[1] = Vec4{1.0f, 1.0f, 1.0f, 1.0f};
  Material white;
  white.diffuse = Vec4{1.0f, 1.0f, 1.0f, 1.0f};
  white.ambient = Vec4{1.0f, 1.0f, 1.0f, 1.0f};

  MeshRendererBase r(16, 16, 2);
  r.TransformMesh(view, &frame, mesh, kObjectDraw);
  r.AddDrawLight(&ambient);
  r.AddDrawLight(&sun);
  r.AddDrawLight(&lamp);  // past the light capacity: it grows by 8
  EXPECT_EQ(r.lightCapacity, 10u);
  r.drawMaterials = {&white, &white};
  r.SetupObjectLights(view, &frame, mesh, kDrawCameraSpace);
  ASSERT_EQ(r.lightEntries.Size(), 3u);
  EXPECT_NEAR(r.lightEntries[1].direction.z, -1.0f, 1e-6f);
  const uint32_t* colours = r.ComputeVertexColors(view, &frame, mesh, kDrawCameraSpace);
  ASSERT_EQ(colours, r.litColors);
  // White material: 25.5 ambient + (127.5, 63.75, 255, 255), truncated and capped.
  for (int j = 0; j < 3; ++j) EXPECT_EQ(colours[j], 0xFF9959FFu) << j;

  // The same in object space, from the stored normal.
  r.SetupObjectLights(view, &frame, mesh, 0);
  EXPECT_EQ(r.ComputeVertexColors(view, &frame, mesh, 0)[2], 0xFF9959FFu);

  // With a material table, a null slot leaves its lit vertices as they were.
  Material red;
  red.diffuse = Vec4{1.0f, 0.0f, 0.0f, 1.0f};
  red.ambient = Vec4{0.0f, 0.0f, 0.0f, 0.0f};
  r.drawMaterials = {&red, nullptr};
  r.litColors[2] = 0x12345678;
  r.SetupObjectLights(view, &frame, mesh, kDrawCameraSpace);
  colours = r.ComputeVertexColors(view, &frame, mesh, kDrawCameraSpace);
  EXPECT_EQ(colours[0], 0xFF7F0000u);
  EXPECT_EQ(colours[2], 0x12345678u);

  // No lights: the caller's colours come back as they are.
  const uint32_t own[3] = {1, 2, 3};
  r.vertexColors = own;
  r.ClearDrawLights();
  r.SetupObjectLights(view, &frame, mesh, kDrawCameraSpace);
  EXPECT_EQ(r.ComputeVertexColors(view, &frame, mesh, kDrawCameraSpace), own);
}
