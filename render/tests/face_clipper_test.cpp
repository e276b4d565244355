// The near/far face clipper: every case of its emission table, plane points
// on the planes, interpolated colours and texture pairs, and the members
// writing only the fields they carry.
#include "render/mesh_renderer.h"

#include "render/colour_convert.h"
#include "render/kernels/kernel_set.h"
#include "render/tests/fake_device_fixture.h"
#include "render/tests/test_mesh_builder.h"
#include "tools/testing/golden_files.h"
#include "tools/testing/processor_features_scope.h"

#include <cmath>

namespace {

// One face of three corners at chosen depths, straight ahead of the eye,
// transformed in camera space so that its corners carry their clip codes.
class FaceClipper : public FakeDeviceTest {
 protected:
  static constexpr float kNear = 2.0f, kFar = 100.0f;
  static constexpr float kNearPoint = 1.0f, kInside = 10.0f, kBeyond = 200.0f;

  void SetUp() override {
    FakeDeviceTest::SetUp();
    view = GameView();
    view.SetNear(kNear);
    view.SetFar(kFar);
    renderer.batch = &GlobalVertexBatch;
  }

  // Transforms the face (corners 0, 1, 2 at depths z0, z1, z2) and points
  // the cursors at it.
  void Face(float z0, float z1, float z2) {
    TestMeshBuilder b;
    const uint16_t v0 = b.Vertex(-1, 0, z0), v1 = b.Vertex(0, 1, z1), v2 = b.Vertex(1, 0, z2);
    b.Face(v0, v1, v2);
    mesh = b.Build();
    renderer.TransformMesh(view, &frame, mesh, kDrawTransform | kDrawCameraSpace);
    renderer.faceIndexCursor = mesh.indices.data();
    renderer.colorIndexCursor = colourIndices;
    renderer.faceCodeCursor = renderer.activeFaceCodes;
    renderer.vertexColors = diffuse;
    renderer.specularColors = specular;
    renderer.texCoords[0] = pairs;
    renderer.texCoords[1] = pairs2;
  }

  const ScreenVertex& Out(size_t i) const { return GlobalVertexBatch.vertices[i]; }
  size_t Slots() const { return GlobalVertexBatch.UsedSlots(); }

  ViewProjection view;
  Frame frame;
  CompiledMesh mesh;
  MeshRenderer renderer{64, 64, 0};
  const uint16_t colourIndices[3] = {0, 1, 2};
  const uint32_t diffuse[3] = {0xFF000000u, 0xFFFF0000u, 0xFF00FF00u};
  const uint32_t specular[3] = {0x00000000u, 0xFF0000FFu, 0x80808080u};
  const Vec2 pairs[3] = {{0, 0}, {1, 0}, {0, 1}};
  const Vec2 pairs2[3] = {{5, 5}, {6, 5}, {5, 6}};
};

// Which emitted vertex is a corner (its view depth) or a plane point.
std::string Kind(const ScreenVertex& v, const ViewProjection& view) {
  if (std::fabs(v.rhw - 1.0f / view.nearDistance) < 1e-6f) return "N";
  if (std::fabs(v.rhw - 1.0f / view.farDistance) < 1e-7f) return "F";
  return "C" + std::to_string(static_cast<int>(std::lround(1.0f / v.rhw)));
}

TEST_F(FaceClipper, EmissionTable) {
  const float N = kNearPoint, I = kInside, B = kBeyond;
  struct Case {
    const char* name;
    float z0, z1, z2;
    std::vector<std::string> polygon;  // the polygon, before it becomes triangles
  } cases[] = {
      {"corner 0 near", N, I, I, {"N", "N", "C10", "C10"}},
      {"corners 0 and 1 near", N, N, I, {"N", "N", "C10"}},
      {"corner 0 near, corner 1 beyond far", N, B, I, {"N", "N", "F", "F", "C10"}},
      {"corner 0 near, corners 1 and 2 beyond", N, B, B, {"F", "N", "N", "F"}},
      {"corner 2 beyond far", I, I, B, {"F", "C10", "C10", "F"}},
      {"corners 1 and 2 beyond", I, B, B, {"F", "C10", "F"}},
      {"corner 1 near, corner 2 beyond", I, N, B, {"F", "C10", "N", "N", "F"}},
      {"corner 2 near, corner 0 beyond", B, I, N, {"N", "F", "F", "C10", "N"}},
  };
  for (const Case& c : cases) {
    GlobalVertexBatch.Reset();
    Face(c.z0, c.z1, c.z2);
    ASSERT_NE(renderer.activeFaceCodes[0] & (kOutcodeNear | kOutcodeFar), 0) << c.name;
    renderer.ClipFace(view);
    // Triangles (e0 e1 e2) (e2 e0 e3) (e3 e0 e4): recover e0..e4.
    std::vector<std::string> polygon;
    const size_t slots = Slots();
    ASSERT_EQ(slots, (c.polygon.size() - 2) * 3) << c.name;
    polygon = {Kind(Out(0), view), Kind(Out(1), view), Kind(Out(2), view)};
    for (size_t s = 5; s < slots; s += 3) polygon.push_back(Kind(Out(s), view));
    EXPECT_EQ(polygon, c.polygon) << c.name;
  }
}

TEST_F(FaceClipper, PlanePointsLieOnThePlanes) {
  Face(kNearPoint, kBeyond, kInside);
  renderer.ClipFace(view);
  ASSERT_EQ(Slots(), 9u);
  // e0, e1 on the near plane, e2 (slot 2), e3 (slot 5) on the far plane.
  for (size_t s : {0u, 1u}) {
    EXPECT_FLOAT_EQ(Out(s).rhw, 1.0f / kNear);
    EXPECT_NEAR(Out(s).z, 0.0f, 1e-6f);
  }
  for (size_t s : {2u, 5u}) {
    EXPECT_FLOAT_EQ(Out(s).rhw, 1.0f / kFar);
    EXPECT_NEAR(Out(s).z, 1.0f, 1e-6f);
  }
  // e0: on edge 2 -> 0 at t = (2 - 10) / (1 - 10); x from 1 toward -1.
  const float t = (kNear - kInside) / (kNearPoint - kInside);
  const float x = 1.0f + t * (-1.0f - 1.0f);
  EXPECT_FLOAT_EQ(Out(0).x, x * view.scaleX / kNear + 320.0f);
  // The inside corner 2 is the transform's own projected vertex.
  EXPECT_EQ(Out(8).x, renderer.screenPositions[2].x);
  EXPECT_EQ(Out(8).z, renderer.screenPositions[2].z);
}

TEST_F(FaceClipper, CarriedValuesAreInterpolated) {
  // Corner 0 nearer than near at depth 0, corner 1 at 4, corner 2 at 4:
  // the near points on edges 2 -> 0 and 0 -> 1 lie halfway (t = 0.5).
  view.SetNear(2.0f);
  Face(0.0f, 4.0f, 4.0f);
  renderer.ClipFaceTex2DiffuseSpecular(view);
  ASSERT_EQ(Slots(), 6u);
  // e0 on edge 2 -> 0: green 255 -> black: 127 (truncation), alpha 255.
  EXPECT_EQ(Out(0).diffuse, 0xFF007F00u);
  EXPECT_EQ(Out(0).specular, 0x40404040u);  // 0x80 halfway to 0
  EXPECT_FLOAT_EQ(Out(0).tu1, 0.0f);
  EXPECT_FLOAT_EQ(Out(0).tv1, 0.5f);
  EXPECT_FLOAT_EQ(Out(0).tu2, 5.0f);
  EXPECT_FLOAT_EQ(Out(0).tv2, 5.5f);
  // e1 on edge 0 -> 1: black -> red.
  EXPECT_EQ(Out(1).diffuse, 0xFF7F0000u);
  EXPECT_EQ(Out(1).specular, 0x7F00007Fu);
  EXPECT_FLOAT_EQ(Out(1).tu1, 0.5f);
  // Inside corners come back with their own bytes and pairs.
  EXPECT_EQ(Out(2).diffuse, 0xFFFF0000u);  // corner 1
  EXPECT_EQ(Out(2).specular, 0xFF0000FFu);
  EXPECT_EQ(Out(5).diffuse, 0xFF00FF00u);  // corner 2
  EXPECT_FLOAT_EQ(Out(5).tv1, 1.0f);
  EXPECT_FLOAT_EQ(Out(5).tv2, 6.0f);
}

TEST_F(FaceClipper, MembersWriteOnlyWhatTheyCarry) {
  struct Case {
    const char* name;
    void (MeshRenderer::*clip)(const ViewProjection&);
    bool diffuse, specular, tex1, tex2;
  } cases[] = {
      {"ClipFace", &MeshRenderer::ClipFace, false, false, false, false},
      {"ClipFaceDiffuse", &MeshRenderer::ClipFaceDiffuse, true, false, false, false},
      {"ClipFaceSpecular", &MeshRenderer::ClipFaceSpecular, false, true, false, false},
      {"ClipFaceDiffuseSpecular", &MeshRenderer::ClipFaceDiffuseSpecular, true, true, false, false},
      {"ClipFaceTex1", &MeshRenderer::ClipFaceTex1, false, false, true, false},
      {"ClipFaceTex1Diffuse", &MeshRenderer::ClipFaceTex1Diffuse, true, false, true, false},
      {"ClipFaceTex1Specular", &MeshRenderer::ClipFaceTex1Specular, false, true, true, false},
      {"ClipFaceTex1DiffuseSpecular", &MeshRenderer::ClipFaceTex1DiffuseSpecular, true, true, true, false},
      {"ClipFaceTex2", &MeshRenderer::ClipFaceTex2, false, false, true, true},
      {"ClipFaceTex2Diffuse", &MeshRenderer::ClipFaceTex2Diffuse, true, false, true, true},
      {"ClipFaceTex2Specular", &MeshRenderer::ClipFaceTex2Specular, false, true, true, true},
      {"ClipFaceTex2DiffuseSpecular", &MeshRenderer::ClipFaceTex2DiffuseSpecular, true, true, true, true},
  };
  for (const Case& c : cases) {
    GlobalVertexBatch.Reset();
    Face(kNearPoint, kInside, kInside);
    (renderer.*c.clip)(view);
    ASSERT_EQ(Slots(), 6u) << c.name;
    // Corner 1 (slot 2) is red with blue specular and pairs (1, 0), (6, 5);
    // what a member does not carry keeps the slot's defaults.
    const ScreenVertex& v = Out(2);
    EXPECT_EQ(v.diffuse, c.diffuse ? 0xFFFF0000u : 0xFFFFFFFFu) << c.name;
    EXPECT_EQ(v.specular, c.specular ? 0xFF0000FFu : 0xFF000000u) << c.name;
    EXPECT_EQ(v.tu1, c.tex1 ? 1.0f : 0.0f) << c.name;
    EXPECT_EQ(v.tu2, c.tex2 ? 6.0f : 0.0f) << c.name;
  }
  // With colour substitution on, an interpolated diffuse is replaced.
  GlobalVertexBatch.Reset();
  GlobalVertexBatch.substituteColor = 1;
  GlobalVertexBatch.materialColor = 0x11223344u;
  Face(kNearPoint, kInside, kInside);
  renderer.ClipFaceDiffuse(view);
  EXPECT_EQ(Out(0).diffuse, 0x11223344u);
  EXPECT_EQ(GlobalVertexBatch.accumulatedClipBits, renderer.activeFaceCodes[0]);
}

TEST_F(FaceClipper, CallLogOfAClippedFaceInEveryProcessorForm) {
  for (KernelSet set : kAllKernelSets) {
    ScopedProcessorFeatures form(FeatureWordFor(set));
    platform::fake::ResetDisplay();
    GlobalVertexBatch.Reset();
    Face(kNearPoint, kBeyond, kInside);
    renderer.ClipFaceTex1(view);
    GlobalVertexBatch.Flush();
    // The same calls in every form; the forms' arithmetic moves the clipped
    // vertices in their last digits.
    const std::string problem = CheckGoldenNumbers("render/tests/logs/clipped_face.log", Calls(), 1e-3);
    EXPECT_TRUE(problem.empty()) << KernelSetName(set) << ": " << problem;
  }
}

}  // namespace
