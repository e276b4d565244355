// The transform of a test mesh under the game's 76-degree 640 x 480 view:
// vertex clip codes, face codes, the path without clip codes, whole-mesh
// rejection, screen positions, the face mask and the two-frame pass.
#include "render/mesh_renderer_base.h"

#include "math/frame.h"
#include "math/quaternion.h"
#include "render/tests/test_mesh_builder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Faces, front-facing unless noted, with the eye at the origin:
//  0  inside                           (v0 v1 v2)
//  1  one corner nearer than near      (v3 v1 v2)
//  2  wholly beyond far                (v4 v5 v6)
//  3  face 0 seen from behind          (v0 v2 v1)
//  4  wholly left of the view          (v7 v8 v9)
//  5  across the left side             (v7 v1 v0)
//  6  corners left, above, above-left  (v10 v11 v12), none used before
CompiledMesh CrossingMesh() {
  TestMeshBuilder b;
  const uint16_t v0 = b.Vertex(0, 0, 10), v1 = b.Vertex(0, 1, 10), v2 = b.Vertex(1, 0, 10);
  const uint16_t v3 = b.Vertex(0, 0, 0.5f);
  const uint16_t v4 = b.Vertex(0, 0, 2000), v5 = b.Vertex(0, 1, 2000), v6 = b.Vertex(1, 0, 2000);
  const uint16_t v7 = b.Vertex(-20, 0, 10), v8 = b.Vertex(-20, 1, 10), v9 = b.Vertex(-19, 0, 10);
  const uint16_t v10 = b.Vertex(-20, 0.5f, 10), v11 = b.Vertex(0, -20, 10), v12 = b.Vertex(-20, -20, 10);
  b.Face(v0, v1, v2);
  b.Face(v3, v1, v2);
  b.Face(v4, v5, v6);
  b.Face(v0, v2, v1);
  b.Face(v7, v8, v9);
  b.Face(v7, v1, v0);
  b.Face(v10, v11, v12);
  return b.Build();
}

// Faces 0 and 3 of the mesh above with one vertex no face uses.
CompiledMesh InsideMesh() {
  TestMeshBuilder b;
  const uint16_t v0 = b.Vertex(0, 0, 10), v1 = b.Vertex(0, 1, 10), v2 = b.Vertex(1, 0, 10);
  b.Vertex(0.5f, 0.5f, 11);
  b.Face(v0, v1, v2);
  b.Face(v0, v2, v1);
  return b.Build();
}

std::vector<int> FaceCodes(const MeshRendererBase& r, const CompiledMesh& mesh) {
  return std::vector<int>(r.activeFaceCodes, r.activeFaceCodes + mesh.faceCount);
}
std::vector<int> VertexCodes(const MeshRendererBase& r, const CompiledMesh& mesh) {
  return std::vector<int>(r.vertexClipCodes, r.vertexClipCodes + mesh.vertexCount);
}

TEST(MeshRendererBase, ClipAndFaceCodesOfACrossingMesh) {
  ViewProjection view = GameView();
  Frame frame;
  const CompiledMesh mesh = CrossingMesh();
  MeshRendererBase r(2048, 2048, 16);
  r.TransformMesh(view, &frame, mesh, kDrawTransform);

  EXPECT_EQ(r.clipAnd & kOutcodePlanes, 0u);
  EXPECT_EQ(r.clipOr, kOutcodeNear | kOutcodeFar | kOutcodeLeft | kOutcodeTop);
  EXPECT_EQ(VertexCodes(r, mesh),
            (std::vector<int>{0x80, 0x80, 0x80, 0x90, 0x20, 0x20, 0x20, 0x81, 0x01, 0x01, 0x81, 0x82, 0x83}));
  // Face 5 takes the 0x80 its corners got from face 0.
  EXPECT_EQ(FaceCodes(r, mesh), (std::vector<int>{0, 0x90, 0x40, 0x40, 0x40, 0x81, 0x03}));
  EXPECT_EQ(r.activeFaceCodes, r.faceCodes);

  // Used vertices are projected; the near one keeps what it had.
  const float s = view.scaleX;
  const Vec4& p2 = r.screenPositions[2];
  EXPECT_FLOAT_EQ(p2.x, 320.0f + s * 0.1f);
  EXPECT_FLOAT_EQ(p2.y, 240.0f);
  EXPECT_FLOAT_EQ(p2.w, 0.1f);
  EXPECT_FLOAT_EQ(p2.z, view.depthScale - view.depthOffset * 0.1f);
  EXPECT_FLOAT_EQ(r.screenPositions[1].y, 240.0f + s * 0.1f);
  EXPECT_EQ(r.screenPositions[3].w, 0.0f);
  EXPECT_EQ(r.screenPositions[4].w, 0.0f);  // unused
  // Object space: the eye in the mesh's own space.
  EXPECT_EQ(r.eyeInObject.z, 0.0f);
}

TEST(MeshRendererBase, MeshWhollyInsideSkipsTheClipCodes) {
  ViewProjection view = GameView();
  Frame frame;
  const CompiledMesh mesh = InsideMesh();
  MeshRendererBase r(2048, 2048, 16);
  r.TransformMesh(view, &frame, mesh, kDrawTransform);
  EXPECT_EQ(r.clipOr, 0u);
  EXPECT_EQ(r.clipAnd, 0u);
  EXPECT_EQ(FaceCodes(r, mesh), (std::vector<int>{0, 0x40}));
  EXPECT_EQ(VertexCodes(r, mesh), (std::vector<int>{0x80, 0x80, 0x80, 0}));
  EXPECT_FLOAT_EQ(r.viewPositions[3].z, 11.0f);

  // Moved a little to the right, still inside: the same path, new positions.
  FrameSetPosition(&frame, WorldFrame(), Vec3{2, 0, 0});
  r.TransformMesh(view, &frame, mesh, kDrawTransform);
  EXPECT_EQ(r.clipOr, 0u);
  EXPECT_FLOAT_EQ(r.screenPositions[0].x, 320.0f + view.scaleX * 0.2f);
}

TEST(MeshRendererBase, WholeMeshRejections) {
  ViewProjection view = GameView();
  const CompiledMesh mesh = InsideMesh();
  MeshRendererBase r(2048, 2048, 16);

  // By the box test: nothing transformed, the face codes still readable.
  Frame aside(WorldFrame(), Vec3{-1000, 0, 10}, Quaternion{0, 0, 0, 1}, 1.0f);
  r.TransformMesh(view, &aside, mesh, kDrawTransform);
  EXPECT_EQ(r.clipAnd, uint32_t{kOutcodePlanes});
  EXPECT_NE(r.clipOr & kOutsideView, 0u);
  EXPECT_EQ(r.viewPositions[0].x, 0.0f);
  EXPECT_EQ(r.activeFaceCodes, r.faceCodes);

  // Camera space has no box test: every vertex beyond far, clipAnd 0x20.
  Frame far(WorldFrame(), Vec3{0, 0, 5000}, Quaternion{0, 0, 0, 1}, 1.0f);
  r.TransformMesh(view, &far, mesh, kDrawTransform | kDrawCameraSpace);
  EXPECT_EQ(r.clipAnd & kOutcodePlanes, uint32_t{kOutcodeFar});
  for (int code : VertexCodes(r, mesh)) EXPECT_EQ(code & kOutcodeFar, int{kOutcodeFar});

  // Without the transform bit nothing moves, but a face mask still applies.
  const uint8_t mask[2] = {0, 1};
  r.faceMask = mask;
  r.TransformMesh(view, &far, mesh, 0);
  EXPECT_EQ(r.activeFaceCodes, r.maskedFaceCodes);
  EXPECT_EQ(r.faceMask, nullptr);
}

TEST(MeshRendererBase, FaceMaskHidesOneFaceForOneTransform) {
  ViewProjection view = GameView();
  Frame frame;
  const CompiledMesh mesh = CrossingMesh();
  MeshRendererBase r(2048, 2048, 16);
  const uint8_t mask[7] = {1, 1, 1, 1, 1, 0, 1};
  r.faceMask = mask;
  r.TransformMesh(view, &frame, mesh, kDrawTransform);
  EXPECT_EQ(FaceCodes(r, mesh), (std::vector<int>{0, 0x90, 0x40, 0x40, 0x40, 0x40, 0x03}));
  EXPECT_EQ(r.faceCodes[5], 0x81);
  r.TransformMesh(view, &frame, mesh, kDrawTransform);
  EXPECT_EQ(r.activeFaceCodes[5], 0x81);
}

TEST(MeshRendererBase, CameraSpaceFacesFromTransformedPositions) {
  ViewProjection view = GameView();
  // Turned half a turn about y at depth 20: face 0 now faces away.
  Frame frame(WorldFrame(), Vec3{0, 0, 20}, QuatFromAxisAngle(Vec3{0, 1, 0}, 3.14159265f), 1.0f);
  TestMeshBuilder b;
  const uint16_t v0 = b.Vertex(0, 0, 0), v1 = b.Vertex(0, 1, 0), v2 = b.Vertex(1, 0, 0);
  b.Face(v0, v1, v2);
  b.Face(v0, v2, v1);
  const CompiledMesh mesh = b.Build();
  MeshRendererBase r(2048, 2048, 16);
  r.TransformMesh(view, &frame, mesh, kDrawTransform | kDrawCameraSpace);
  EXPECT_EQ(FaceCodes(r, mesh), (std::vector<int>{0x40, 0}));
  // Normals of every face, kept or not: (P1 - P0) x (P2 - P0).
  EXPECT_NEAR(r.faceNormals[0].z, 1.0f, 1e-5f);
  EXPECT_NEAR(r.faceNormals[1].z, -1.0f, 1e-5f);
  EXPECT_EQ(r.faceNormals[1].w, 0.0f);
}

TEST(MeshRendererBase, TwoFramePassPlacesMarkedVerticesByTheParent) {
  ViewProjection view = GameView();
  Frame parent(WorldFrame(), Vec3{0, 0, 10}, Quaternion{0, 0, 0, 1}, 1.0f);
  Frame node(&parent, Vec3{5, 0, 0}, Quaternion{0, 0, 0, 1}, 1.0f);
  TestMeshBuilder b;
  const uint16_t v0 = b.Vertex(0, 0, 0), v1 = b.Vertex(0, 1, 0), v2 = b.Vertex(1, 0, 0);
  b.Face(v0, v1, v2);
  CompiledMesh mesh = b.Build();
  mesh.redMarks = {0, 1, 0};
  MeshRendererBase r(2048, 2048, 16);
  r.TransformMesh(view, &node, mesh, kDrawTransform | kDrawCameraSpace | kDrawTwoFrame);
  EXPECT_FLOAT_EQ(r.viewPositions[0].x, 5.0f);
  EXPECT_FLOAT_EQ(r.viewPositions[1].x, 0.0f);  // follows the parent
  EXPECT_FLOAT_EQ(r.viewPositions[1].y, 1.0f);
  EXPECT_FLOAT_EQ(r.viewPositions[2].x, 6.0f);
  EXPECT_EQ(r.clipOr, 0u);
}

}  // namespace
