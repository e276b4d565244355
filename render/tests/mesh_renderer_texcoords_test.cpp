// Texture-coordinate sets of a draw (source pairs, environment map from
// object-space or camera-space normals) and the per-vertex fog factor.
#include "render/mesh_renderer_base.h"

#include "math/fast_sqrt.h"
#include "math/frame.h"
#include "render/tests/test_mesh_builder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// One face towards the eye at depth 10 and one tilted about y, both kept.
CompiledMesh TwoFaces() {
  TestMeshBuilder b;
  const uint16_t v0 = b.Vertex(0, 0, 10), v1 = b.Vertex(0, 1, 10), v2 = b.Vertex(1, 0, 10);
  const uint16_t v3 = b.Vertex(2, 0, 10), v4 = b.Vertex(2, 1, 10), v5 = b.Vertex(3, 0, 11);
  b.Face(v0, v1, v2);
  b.Face(v3, v4, v5);
  CompiledMesh mesh = b.Build();
  mesh.flags |= kMeshHasUVs;
  for (int c = 0; c < 6; ++c) mesh.cornerUVs.push_back(Vec2{float(c), 0.5f});
  return mesh;
}

TEST(MeshRendererTexCoords, SourcesAndModes) {
  ViewProjection view = GameView();
  Frame frame;
  const CompiledMesh mesh = TwoFaces();
  MeshRendererBase r(2048, 2048, 16);
  r.TransformMesh(view, &frame, mesh, kDrawTransform);
  // After construction: the first set from the mesh's own pairs, the second absent.
  EXPECT_EQ(r.GenerateTexCoords(view, &frame, mesh, kDrawTransform), uint32_t{kDrawTexCoords1});
  EXPECT_EQ(r.texCoords[0], mesh.cornerUVs.data());
  EXPECT_EQ(r.texCoords[1], nullptr);
  // After a reset both sets are in mode 0; a caller's source wins.
  r.ResetDrawState();
  const Vec2 own[6] = {};
  r.texCoordSource[1] = own;
  EXPECT_EQ(r.GenerateTexCoords(view, &frame, mesh, kDrawTransform), uint32_t{kDrawTexCoords1 | kDrawTexCoords2});
  EXPECT_EQ(r.texCoords[1], own);
  // A mesh without pairs and no source: nothing, even in mode 0.
  CompiledMesh bare = TwoFaces();
  bare.flags &= ~uint32_t{kMeshHasUVs};
  r.ResetDrawState();
  EXPECT_EQ(r.GenerateTexCoords(view, &frame, bare, kDrawTransform), 0u);
}

TEST(MeshRendererTexCoords, EnvironmentMapInObjectAndCameraSpace) {
  ViewProjection view = GameView();
  Frame frame;
  const CompiledMesh mesh = TwoFaces();
  for (uint32_t space : {0u, uint32_t{kDrawCameraSpace}}) {
    MeshRendererBase r(2048, 2048, 16);
    r.TransformMesh(view, &frame, mesh, kDrawTransform | space);
    r.texCoordMode[0] = kTexCoordsEnvironmentMap;
    EXPECT_EQ(r.GenerateTexCoords(view, &frame, mesh, kDrawTransform | space), uint32_t{kDrawTexCoords1});
    ASSERT_EQ(r.texCoords[0], r.texCoordBuffers[0]);
    // Corner normals (0, 0, -1): the middle of the map.
    for (int c = 0; c < 3; ++c) {
      EXPECT_FLOAT_EQ(r.texCoords[0][c].x, 0.5f) << space;
      EXPECT_FLOAT_EQ(r.texCoords[0][c].y, 0.5f) << space;
    }
    // The tilted face: its normal's x, through the table square root in
    // camera space.
    const Plane& tilted = mesh.facePlanes[1];
    const float tolerance = space ? 1.0f / 1024 : 1e-6f;
    EXPECT_NEAR(r.texCoords[0][3].x, (tilted.normal.x + 1.0f) * 0.5f, tolerance) << space;
    EXPECT_NEAR(r.texCoords[0][5].y, (tilted.normal.y + 1.0f) * 0.5f, tolerance) << space;
  }
}

TEST(MeshRendererTexCoords, RejectedFacesKeepTheirPairs) {
  ViewProjection view = GameView();
  Frame frame;
  const CompiledMesh mesh = TwoFaces();
  MeshRendererBase r(2048, 2048, 16);
  const uint8_t mask[2] = {1, 0};
  r.faceMask = mask;
  r.TransformMesh(view, &frame, mesh, kDrawTransform);
  r.texCoordBuffers[0][4] = Vec2{9, 9};
  r.texCoordMode[0] = kTexCoordsEnvironmentMap;
  r.GenerateTexCoords(view, &frame, mesh, kDrawTransform);
  EXPECT_EQ(r.texCoords[0][4].x, 9.0f);
  EXPECT_FLOAT_EQ(r.texCoords[0][1].x, 0.5f);
}

TEST(MeshRendererFog, FactorFromDepth) {
  MeshRendererBase r(16, 16, 0);
  CompiledMesh mesh;
  mesh.vertices.assign(7, Vec3{0, 0, 0});
  mesh.vertexCount = 6;
  mesh.litVertexCount = 6;
  mesh.litVertexVertex = {0, 1, 2, 3, 4, 5};
  // Fog from rhw 0.5 (none) to 0.1 (full): 255 / 0.4 per unit of rhw.
  r.fogNearRhw = 0.5f;
  r.fogFarRhw = 0.1f;
  r.fogScale = 255.0f / (0.5f - 0.1f);
  struct Case {
    const char* name;
    uint8_t code;
    float rhw;
    uint32_t value;
  } cases[] = {
      {"at the fog's near rhw", 0x80, 0.5f, 0xFF000000u},
      {"nearer still", 0x80, 0.9f, 0xFF000000u},
      {"beyond the fog's far rhw", 0x80, 0.05f, 0},
      {"halfway: 255 - trunc(127.5)", 0x80, 0.3f, 0x80000000u},
      {"nearer than the near plane, whatever its rhw", 0x90, 0.0f, 0xFF000000u},
      {"beyond the far plane", 0xA0, 0.9f, 0},
  };
  for (int i = 0; i < 6; ++i) {
    r.vertexClipCodes[i] = cases[i].code;
    r.screenPositions[i].w = cases[i].rhw;
  }
  r.fogMode = kFogFromDepth;
  ViewProjection view;
  EXPECT_EQ(r.ApplyFogMode(view, nullptr, mesh, 0), uint32_t{kDrawSpecularColors});
  EXPECT_EQ(r.specularColors, r.specularBuffer);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(r.specularBuffer[i], cases[i].value) << cases[i].name;

  r.fogMode = kFogNone;
  r.ApplyFogMode(view, nullptr, mesh, 0);
  EXPECT_EQ(r.specularBuffer[2], 0xFFFFFFFFu);
  r.specularColors = nullptr;
  r.fogMode = kFogUnset;
  EXPECT_EQ(r.ApplyFogMode(view, nullptr, mesh, 0), 0u);
  EXPECT_EQ(r.specularColors, nullptr);
}

}  // namespace
