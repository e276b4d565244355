// The face and vertex-normal kernels' edge cases: the filler faces of an
// SSE plane group, the eye in a face's plane, degenerate faces of +0 and
// -0, rejected faces that share a used vertex, normal slots that sum to
// zero or that no face touches.
#include "render/kernels/tests/kernel_test_support.h"

#include "render/kernels/amd3dnow_kernels.h"
#include "render/kernels/cmov_kernels.h"
#include "render/kernels/sse_control.h"
#include "render/kernels/sse_kernels.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(FaceKernels, FiveFacesInTwoSseGroups) {
  // Five small faces towards the eye; in the second mesh vertex 0 lies left
  // of the view, so the faces are classified with codes.
  for (float left : {0.0f, -50.0f}) {
    TestMeshBuilder b;
    b.Vertex(left, 0, 10);
    for (int i = 0; i < 5; ++i) {
      const float x = 0.3f * i;
      const uint16_t a = b.Vertex(x, 0, 10), c = b.Vertex(x, 0.2f, 10), d = b.Vertex(x + 0.2f, 0, 10);
      b.Face(i == 0 ? 0 : a, c, d);
    }
    const CompiledMesh mesh = b.Build();
    ScopedProcessorFeatures form(FeatureWordFor(KernelSet::kSse));
    ViewProjection view = GameView();
    Frame frame;
    MeshRendererBase r(2048, 2048, 0);
    MarkUntouched(r);
    r.TransformMesh(view, &frame, mesh, kDrawTransform);
    for (int f = 0; f < 5; ++f) EXPECT_NE(r.faceCodes[f], kFaceRejected) << "left " << left << ", face " << f;
    for (int f = 5; f < 8; ++f) EXPECT_EQ(r.faceCodes[f], kFaceRejected) << "left " << left << ", face " << f;
    EXPECT_EQ(r.faceCodes[8], kUntouchedByte);
    EXPECT_EQ(r.clipOr, left < 0 ? uint32_t{kOutcodeLeft} : 0u);
  }
}

TEST(FaceKernels, TheEyeInAFacesPlane) {
  // Face 0 lies in the plane y = 0 through the eye (dot = d = 0): a back
  // face in the reference and SSE, a front face in CMOV and 3DNow!.
  TestMeshBuilder b;
  const uint16_t v0 = b.Vertex(-1, 0, 5), v1 = b.Vertex(1, 0, 5), v2 = b.Vertex(0, 0, 8);
  const uint16_t v3 = b.Vertex(0, 1, 6);
  b.Face(v0, v1, v2);
  b.Face(v0, v3, v1);
  const CompiledMesh mesh = b.Build();
  ASSERT_EQ(mesh.facePlanes[0].d, 0.0f);
  for (KernelSet set : kAllKernelSets) {
    ScopedProcessorFeatures form(FeatureWordFor(set));
    ViewProjection view = GameView();
    Frame frame;
    MeshRendererBase r(2048, 2048, 0);
    r.TransformMesh(view, &frame, mesh, kDrawTransform);
    const bool front = set == KernelSet::kCmov || set == KernelSet::k3DNow;
    EXPECT_EQ(r.faceCodes[0] != kFaceRejected, front) << KernelSetName(set);
  }
}

// The facing of one face from hand-made view positions in each form.
bool FrontInForm(KernelSet set, const Vec4 corners[3], Vec4* normal) {
  TestMeshBuilder b;
  b.Vertex(0, 0, 1);
  b.Vertex(0, 1, 1);
  b.Vertex(1, 0, 1);
  b.Face(0, 1, 2);
  const CompiledMesh mesh = b.Build();
  MeshRendererBase r(2048, 2048, 0);
  std::copy_n(corners, 3, r.viewPositions);
  std::fill_n(r.vertexClipCodes, 3, uint8_t{0});
  switch (set) {
    case KernelSet::kReference: {
      ViewProjection view = GameView();
      r.ClassifyFaces(view, nullptr, mesh, kDrawCameraSpace | kDrawNoClipCodes);
      break;
    }
    case KernelSet::kCmov:
      CmovKernels::CullFacesViewSpace(r.viewPositions, mesh.indices.data(), 1, r.vertexClipCodes, r.faceNormals,
                                      r.faceCodes, false);
      break;
    case KernelSet::k3DNow:
      Amd3DNowKernels::CullFacesViewSpace(r.viewPositions, mesh.indices.data(), 1, r.vertexClipCodes, r.faceNormals,
                                          r.faceCodes, false);
      break;
    case KernelSet::kSse: {
      SseControlScope control;
      sse_single::CullFacesViewSpace(r.viewPositions, mesh.indices.data(), 1, r.vertexClipCodes, r.faceNormals,
                                     r.faceCodes, false);
      break;
    }
  }
  *normal = r.faceNormals[0];
  return r.faceCodes[0] != kFaceRejected;
}

TEST(FaceKernels, DegenerateFacesOfPlusAndMinusZero) {
  // Corners on one line: N = 0; s = N.P0 is +0 with P0 positive, -0 with
  // every coordinate of P0 negative.
  const Vec4 plus[3] = {{1, 1, 5, 0}, {2, 2, 6, 0}, {3, 3, 7, 0}};
  const Vec4 minus[3] = {{-0.25f, -0.25f, -2, 0}, {0, 0, 0, 0}, {0.25f, 0.25f, 2, 0}};
  struct Expect {
    KernelSet set;
    bool plusFront, minusFront;
  } table[] = {{KernelSet::kReference, false, false},
               {KernelSet::kCmov, true, true},
               {KernelSet::k3DNow, false, true},
               {KernelSet::kSse, false, true}};
  for (const Expect& e : table) {
    Vec4 n;
    EXPECT_EQ(FrontInForm(e.set, plus, &n), e.plusFront) << KernelSetName(e.set) << " +0";
    EXPECT_TRUE(n.x == 0 && n.y == 0 && n.z == 0) << KernelSetName(e.set);
    EXPECT_EQ(FrontInForm(e.set, minus, &n), e.minusFront) << KernelSetName(e.set) << " -0";
  }
}

TEST(FaceKernels, VertexNormalsOfRejectedAndDegenerateFaces) {
  // Face 0 kept (vertices 0-2), face 1 rejected sharing vertex 2 (3 and 4
  // unused), face 2 kept with the normal opposite to face 0 (slots 0 and 1
  // sum to zero), face 3 kept and degenerate (N = 0) sharing slot 5 with
  // face 2; slot 6 belongs to no face. Slots are vertex numbers.
  CompiledMesh mesh;
  mesh.vertices.assign(8, Vec3{0, 0, 1});
  mesh.vertexCount = 7;
  mesh.indices = {0, 1, 2, 2, 3, 4, 0, 1, 5, 5, 5, 5, kMeshEndIndex};
  mesh.faceCount = 4;
  mesh.cornerNormal = mesh.indices;
  mesh.litVertexCount = mesh.litNormalCount = 7;
  const Vec4 faceNormals[4] = {{0, 0, -2, 0}, {0, -3, 0, 0}, {0, 0, 2, 0}, {0, 0, 0, 0}};
  const uint8_t faceCodes[4] = {0x80, kFaceRejected, 0x80, 0x80};
  const uint8_t codes[7] = {0x80, 0x80, 0x80, 0, 0, 0x80, 0};
  const float r2 = 0.70710678f;
  for (KernelSet set : kAllKernelSets) {
    SCOPED_TRACE(KernelSetName(set));
    ScopedProcessorFeatures form(FeatureWordFor(set));
    MeshRendererBase r(2048, 2048, 0);
    std::copy_n(faceNormals, 4, r.faceNormals);
    std::copy_n(faceCodes, 4, r.faceCodes);
    std::copy_n(codes, 7, r.vertexClipCodes);
    std::fill_n(r.normalSums, 7, NormalSum{9, 9, 9, 9});  // cleared first
    r.ComputeVertexNormals(mesh);
    const bool kernel = set != KernelSet::kReference;
    struct Slot {
      float x, y, z;
      bool touched;
    } expected[7] = {{0, 0, 0, true},
                     {0, 0, 0, true},
                     {0, -r2, -r2, true},
                     {0, kernel ? -1.0f : 0, 0, kernel},
                     {0, kernel ? -1.0f : 0, 0, kernel},
                     {0, 0, 1, true},
                     {0, 0, 0, false}};
    for (int j = 0; j < 7; ++j) {
      EXPECT_EQ(r.normalSums[j].touched != 0, expected[j].touched) << "slot " << j;
      EXPECT_NEAR(r.normalSums[j].x, expected[j].x, 2e-3f) << "slot " << j;
      EXPECT_NEAR(r.normalSums[j].y, expected[j].y, 2e-3f) << "slot " << j;
      EXPECT_NEAR(r.normalSums[j].z, expected[j].z, 2e-3f) << "slot " << j;
    }
  }
}

}  // namespace
