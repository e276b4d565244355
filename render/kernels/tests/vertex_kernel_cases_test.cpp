// The vertex kernels' edge cases, each form drawn through the renderer
// base with the feature word set for it: a box beyond a plane, a box
// wholly inside (the fast path), a vertex on the far plane, a vertex behind
// the eye, the filler lanes of a 9-vertex SSE mesh, a node of no vertices,
// a used vertex nearer than near, and meshes without vertices or faces.
#include "render/kernels/tests/kernel_test_support.h"

#include "render/kernels/amd3dnow_kernels.h"
#include "render/kernels/cmov_kernels.h"
#include "render/kernels/kernel_passes.h"
#include "resources/scene/mesh_object.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// One triangle around (x, y, z), facing the eye at the origin.
CompiledMesh TriangleAt(float x, float y, float z) {
  TestMeshBuilder b;
  const uint16_t v0 = b.Vertex(x, y, z), v1 = b.Vertex(x, y + 1, z), v2 = b.Vertex(x + 1, y, z);
  b.Face(v0, v1, v2);
  return b.Build();
}

TEST(VertexKernels, ABoxBeyondAPlaneTouchesNoVertex) {
  const ViewProjection view = GameView();
  struct Place {
    const char* name;
    Vec3 at;
  } places[] = {{"left", {-100, 0, 10}}, {"right", {100, 0, 10}},         {"above", {0, -100, 10}},
                {"below", {0, 100, 10}}, {"behind the eye", {0, 0, -10}}, {"beyond far", {0, 0, 2000}}};
  for (const Place& place : places) {
    const CompiledMesh mesh = TriangleAt(place.at.x, place.at.y, place.at.z);
    for (KernelSet set : kKernelForms) {
      ScopedProcessorFeatures form(FeatureWordFor(set));
      MeshRendererBase r(2048, 2048, 0);
      MarkUntouched(r);
      ViewProjection v = view;
      Frame frame;
      r.TransformMesh(v, &frame, mesh, kDrawTransform);
      EXPECT_EQ(r.clipAnd, uint32_t{kOutcodePlanes}) << place.name << ", " << KernelSetName(set);
      EXPECT_NE(r.clipOr & kOutsideView, 0u) << place.name << ", " << KernelSetName(set);
      for (uint32_t i = 0; i < 8; ++i) {
        EXPECT_EQ(r.vertexClipCodes[i], kUntouchedByte) << place.name << ", " << KernelSetName(set);
        EXPECT_TRUE(Untouched(r.viewPositions[i]) && Untouched(r.screenPositions[i])) << place.name;
      }
    }
  }
}

TEST(VertexKernels, ABoxInsideTakesTheFastPath) {
  // Face 0 faces the eye, face 1 does not; vertex 6 belongs to no face.
  TestMeshBuilder b;
  const uint16_t v0 = b.Vertex(0, 0, 10), v1 = b.Vertex(0, 1, 10), v2 = b.Vertex(1, 0, 10);
  const uint16_t v3 = b.Vertex(1, 1, 11), v4 = b.Vertex(2, 1, 11), v5 = b.Vertex(1, 2, 11);
  b.Vertex(0.5f, 0.5f, 12);
  b.Face(v0, v1, v2);
  b.Face(v3, v4, v5);
  const CompiledMesh mesh = b.Build();
  ViewProjection view = GameView();
  Frame frame;
  for (KernelSet set : kKernelForms) {
    SCOPED_TRACE(KernelSetName(set));
    ScopedProcessorFeatures form(FeatureWordFor(set));
    MeshRendererBase r(2048, 2048, 0);
    MarkUntouched(r);
    uint32_t flags = kDrawTransform;
    TransformStageMesh(set, r, view, &frame, mesh, flags);
    EXPECT_EQ(flags, uint32_t{kDrawTransform | kDrawFacesClassified | kDrawVerticesProjected});
    EXPECT_EQ(r.clipAnd, 0u);
    EXPECT_EQ(r.clipOr, 0u);
    EXPECT_EQ(std::vector<int>(r.vertexClipCodes, r.vertexClipCodes + 7),
              (std::vector<int>{0x80, 0x80, 0x80, 0, 0, 0, 0}));
    EXPECT_EQ(std::vector<int>(r.faceCodes, r.faceCodes + 2), (std::vector<int>{0, 0x40}));
    for (uint32_t i = 0; i < 7; ++i) EXPECT_TRUE(Untouched(r.viewPositions[i])) << "view positions are not written";
    // The used vertices projected; SSE projects every lane of a block of
    // four holding a used vertex (vertex 3), the other forms used ones only.
    for (uint32_t i = 0; i < 4; ++i) {
      if (i == 3 && set != KernelSet::kSse) {
        EXPECT_TRUE(Untouched(r.screenPositions[3]));
        continue;
      }
      const Vec3& p = mesh.vertices[i];
      EXPECT_NEAR(r.screenPositions[i].x, 320.0f + view.scaleX * p.x / p.z, 0.05f) << i;
      EXPECT_NEAR(r.screenPositions[i].y, 240.0f + view.scaleY * p.y / p.z, 0.05f) << i;
      EXPECT_NEAR(r.screenPositions[i].w, 1.0f / p.z, 1e-3f / p.z) << i;
    }
    if (set != KernelSet::kSse) {
      for (uint32_t i = 4; i < 7; ++i) EXPECT_TRUE(Untouched(r.screenPositions[i])) << i;
    }
  }
}

// The code a vertex gets in each form, the mesh drawn with `flags`.
struct FormCase {
  const char* name;
  KernelSet set;
  uint32_t flags;
};
constexpr FormCase kFormCases[] = {
    {"reference", KernelSet::kReference, kDrawTransform},
    {"CMOV", KernelSet::kCmov, kDrawTransform},
    {"3DNow!", KernelSet::k3DNow, kDrawTransform},
    {"SSE grouped", KernelSet::kSse, kDrawTransform},
    {"SSE single", KernelSet::kSse, kDrawTransform | kDrawCameraSpace},
};

TEST(VertexKernels, AVertexOnTheFarPlane) {
  // Vertex 1 (used) is put on each form's own far plane: its depth as that
  // form computes it (far at 120, so the mesh crosses it and gets codes)
  // becomes the far distance.
  TestMeshBuilder b;
  const uint16_t v0 = b.Vertex(0, 0, 50), v1 = b.Vertex(0, 10, 100), v2 = b.Vertex(10, 0, 150);
  b.Face(v0, v1, v2);
  const CompiledMesh mesh = b.Build();
  const bool farBit[] = {false, false, true, false, true};
  for (size_t c = 0; c < std::size(kFormCases); ++c) {
    const FormCase& fc = kFormCases[c];
    ScopedProcessorFeatures form(FeatureWordFor(fc.set));
    ViewProjection view = GameView();
    view.SetFar(120.0f);
    Frame frame;
    MeshRendererBase r(2048, 2048, 0);
    r.TransformMesh(view, &frame, mesh, fc.flags);
    ASSERT_EQ(r.vertexClipCodes[v1] & kVertexUsed, kVertexUsed) << fc.name;
    view.SetFar(r.viewPositions[v1].z);
    r.TransformMesh(view, &frame, mesh, fc.flags);
    ASSERT_EQ(r.viewPositions[v1].z, view.farDistance) << fc.name;
    EXPECT_EQ((r.vertexClipCodes[v1] & kOutcodeFar) != 0, farBit[c]) << fc.name;
  }
}

TEST(VertexKernels, AVertexBehindTheEyeIsLeftAndRightAtOnce) {
  TestMeshBuilder b;
  const uint16_t behind = b.Vertex(0, 0, -10), v1 = b.Vertex(0, 1, 10), v2 = b.Vertex(1, 0, 10);
  b.Face(behind, v1, v2);
  const CompiledMesh mesh = b.Build();
  for (const FormCase& fc : kFormCases) {
    ScopedProcessorFeatures form(FeatureWordFor(fc.set));
    ViewProjection view = GameView();
    Frame frame;
    MeshRendererBase r(2048, 2048, 0);
    r.TransformMesh(view, &frame, mesh, fc.flags);
    // The reference sets one bit of each pair; the kernels test each plane.
    const uint32_t expected = fc.set == KernelSet::kReference
                                  ? kOutcodeNear | kOutcodeLeft | kOutcodeTop
                                  : kOutcodeNear | kOutcodeLeft | kOutcodeRight | kOutcodeTop | kOutcodeBottom;
    EXPECT_EQ(r.vertexClipCodes[behind] & kOutcodePlanes, expected) << fc.name;
  }
}

TEST(VertexKernels, NineVerticesFillTwoSseGroups) {
  // Vertex 0 left of the view, vertex 8 beyond far, the rest inside.
  TestMeshBuilder b;
  b.Vertex(-50, 0, 10);
  for (int i = 1; i < 8; ++i) b.Vertex(0.1f * i, 0.5f, 10);
  b.Vertex(0, 0, 2000);
  b.Face(0, 2, 1);
  b.Face(1, 3, 4);
  b.Face(5, 8, 6);
  const CompiledMesh mesh = b.Build();
  ScopedProcessorFeatures form(FeatureWordFor(KernelSet::kSse));
  ViewProjection view = GameView();
  Frame frame;
  MeshRendererBase r(2048, 2048, 0);
  MarkUntouched(r);
  r.TransformMesh(view, &frame, mesh, kDrawTransform);
  // Two groups of eight: 16 code bytes; lanes 9-11 repeat vertex 8, lanes
  // 12-15 vertex 0 (never marked used), and the AND and OR are the nine's.
  for (int lane = 9; lane < 12; ++lane) EXPECT_EQ(r.vertexClipCodes[lane], r.vertexClipCodes[8] & 0x7F) << lane;
  for (int lane = 12; lane < 16; ++lane) EXPECT_EQ(r.vertexClipCodes[lane], r.vertexClipCodes[0] & 0x7F) << lane;
  EXPECT_EQ(r.vertexClipCodes[16], kUntouchedByte);
  EXPECT_EQ(r.vertexClipCodes[0] & kOutcodePlanes, uint32_t{kOutcodeLeft});
  EXPECT_EQ(r.vertexClipCodes[8] & kOutcodePlanes, uint32_t{kOutcodeFar});
  EXPECT_EQ(r.clipOr, uint32_t{kOutcodeLeft | kOutcodeFar});
  EXPECT_EQ(r.clipAnd, 0u);
}

TEST(VertexKernels, ANodeOfNoVerticesIsPassedOver) {
  // Nodes place 2, 0 and 2 vertices; node 2 starts at vertex 2.
  CompiledMesh mesh = TriangleAt(0, 0, 0);
  mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, kVertexEndMarker};
  mesh.vertexCount = 4;
  mesh.indices = {0, 1, 2, 1, 3, 2, kMeshEndIndex};
  mesh.faceCount = 2;
  mesh.boneVertexCounts = {2, 0, 2};
  MeshObject object;
  const Quaternion identity{0, 0, 0, 1};
  object.nodes.push_back(std::make_unique<MeshNode>(&object.frame, Vec3{0, 0, 10}, identity, 1.0f));
  object.nodes.push_back(std::make_unique<MeshNode>(&object.frame, Vec3{50, 0, 10}, identity, 1.0f));
  object.nodes.push_back(std::make_unique<MeshNode>(&object.frame, Vec3{0, 0, 20}, identity, 2.0f));
  for (KernelSet set : kAllKernelSets) {
    ScopedProcessorFeatures form(FeatureWordFor(set));
    ViewProjection view = GameView();
    MeshRendererBase r(2048, 2048, 0);
    r.TransformObject(view, object, mesh, kDrawTransform | kDrawCameraSpace);
    const float tolerance = 0.02f;  // SSE's view scale
    EXPECT_NEAR(r.viewPositions[1].x, 1.0f, tolerance) << KernelSetName(set);
    EXPECT_NEAR(r.viewPositions[1].z, 10.0f, tolerance) << KernelSetName(set);
    // Vertices 2 and 3 by node 2: (0, 2, 20) and (2, 2, 20).
    EXPECT_NEAR(r.viewPositions[2].y, 2.0f, tolerance) << KernelSetName(set);
    EXPECT_NEAR(r.viewPositions[3].x, 2.0f, tolerance) << KernelSetName(set);
    EXPECT_NEAR(r.viewPositions[3].z, 20.0f, tolerance) << KernelSetName(set);
    EXPECT_EQ(r.clipAnd & kOutcodePlanes, 0u);
  }
}

TEST(VertexKernels, AUsedVertexNearerThanNearIsNotProjected) {
  ViewProjection view = GameView();
  const Vec4 views[2] = {{0, 0, 0.5f, 0}, {0, 0, 5, 0}};
  const uint8_t codes[2] = {kVertexUsed | kOutcodeNear, kVertexUsed};
  for (KernelSet set : {KernelSet::kCmov, KernelSet::k3DNow}) {
    Vec4 out[2] = {{-1, -1, -1, -1}, {-1, -1, -1, -1}};
    ResetKernelCache();
    if (set == KernelSet::kCmov) {
      CmovKernels::ProjectUsedVertices(view, views, codes, 2, out);
    } else {
      Amd3DNowKernels::ProjectUsedVertices(view, views, codes, 2, out);
    }
    EXPECT_EQ(out[0].w, -1.0f) << KernelSetName(set);
    EXPECT_NEAR(out[1].w, 0.2f, 1e-4f) << KernelSetName(set);
  }
}

TEST(VertexKernels, EachDrawProjectsWithItsOwnView) {
  // A draw under one view, then a two-frame draw (whose vertex pass has no
  // processor form) under another: its projection uses the second view.
  const CompiledMesh mesh = TriangleAt(0, 0, 10);
  for (KernelSet set : kKernelForms) {
    ScopedProcessorFeatures form(FeatureWordFor(set));
    ViewProjection first = GameView();
    ViewProjection second = GameView();
    second.SetCentre(100.0f, 50.0f);
    Frame parent, frame(&parent, Vec3{0, 0, 0}, Quaternion{0, 0, 0, 1}, 1.0f);
    MeshRendererBase r(2048, 2048, 0);
    r.TransformMesh(first, &frame, mesh, kDrawTransform | kDrawCameraSpace);
    r.TransformMesh(second, &frame, mesh, kDrawTransform | kDrawCameraSpace | kDrawTwoFrame);
    EXPECT_NEAR(r.screenPositions[0].x, 100.0f, 0.01f) << KernelSetName(set);
    EXPECT_NEAR(r.screenPositions[0].y, 50.0f, 0.01f) << KernelSetName(set);
  }
}

TEST(VertexKernels, AMeshWithoutVerticesOrFacesReachesNoKernel) {
  CompiledMesh empty;
  empty.vertices = {kVertexEndMarker};
  empty.indices = {kMeshEndIndex};
  empty.facePlanes = {kPlaneEndMarker};
  BuildKernelCopies(empty);
  CompiledMesh faceless = TriangleAt(0, 0, 10);
  faceless.faceCount = 0;
  faceless.indices = {kMeshEndIndex};
  BuildKernelCopies(faceless);
  MeshObject object;
  object.nodes.push_back(std::make_unique<MeshNode>(&object.frame, Vec3{0, 0, 0}, Quaternion{0, 0, 0, 1}, 1.0f));
  for (const CompiledMesh* mesh : {&empty, &faceless}) {
    for (KernelSet set : kKernelForms) {
      ScopedProcessorFeatures form(FeatureWordFor(set));
      ViewProjection view = GameView();
      Frame frame;
      MeshRendererBase r(2048, 2048, 0);
      for (uint32_t flags : {uint32_t{kDrawTransform}, uint32_t{kDrawTransform | kDrawCameraSpace}}) {
        MarkUntouched(r);
        r.TransformMesh(view, &frame, *mesh, flags);
        EXPECT_NE(r.clipAnd & kOutcodePlanes, 0u) << KernelSetName(set) << " " << flags;
        EXPECT_EQ(r.vertexClipCodes[0], kUntouchedByte);
        EXPECT_EQ(r.faceCodes[0], kUntouchedByte);
        MarkUntouched(r);
        r.TransformObject(view, object, *mesh, flags);
        EXPECT_NE(r.clipAnd & kOutcodePlanes, 0u) << KernelSetName(set) << " object " << flags;
        EXPECT_EQ(r.vertexClipCodes[0], kUntouchedByte);
      }
    }
  }
}

}  // namespace
