// Compiled mesh layouts checked against small meshes worked out by hand.
#include "resources/scene/compiled_mesh.h"
#include "resources/scene/level_mesh.h"
#include "resources/scene/model_mesh.h"
#include "resources/scene/tests/scene_fixtures.h"
#include "shell/debug_stream.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

namespace {

// Compiles small meshes and compares the resulting lists with values worked out by hand: padded
// groups of four, derived planes, box rows, lit vertices and flags. FiveFaces and LitQuad supply
// the meshes that several tests share, and the tests then alter a record or pick compile flags to
// bring out one rule. Bits compares floats as words, since the end marker 0xFFFFFFFF is a NaN and
// would not compare equal even to itself. The last test also fills the global CurrentSceneDb and
// empties it again.
uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

// Five vertices on a fan, five faces.
SceneMesh FiveFaces() {
  return MakeMesh("Fan", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {-1, 0, 0}},
                  {0, 1, 2, 0, 2, 3, 0, 3, 4, 1, 2, 3, 1, 3, 4});
}

TEST(CompiledMesh, GroupsOfFourWithPaddingAndEndMarkers) {
  CompiledMesh m;
  CompileMesh(FiveFaces(), m, kCompileCollision);
  // Vertices, planes and indices end with their markers.
  ASSERT_EQ(m.vertices.size(), 6u);
  EXPECT_EQ(Bits(m.vertices[5].x), 0xFFFFFFFFu);
  EXPECT_EQ(m.vertices[5].y, 0.0f);
  ASSERT_EQ(m.facePlanes.size(), 6u);
  EXPECT_EQ(Bits(m.facePlanes[5].normal.x), 0xFFFFFFFFu);
  EXPECT_EQ(m.facePlanes[5].normal.z, 1.0f);
  // Five faces have 15 corners, and the marker makes 16.
  EXPECT_EQ(m.indices.size(), 16u);
  EXPECT_EQ(m.indices.back(), 0xFFFF);

  // (v0..v3), (v4 v4 v4 v4): an even number of groups, then the marker.
  ASSERT_EQ(m.vertexQuads.size(), 3u * 12);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(m.vertexQuads.data()) % 64, 0u);
  const float expectedX[2][4] = {{0, 1, 1, 0}, {-1, -1, -1, -1}};
  const float expectedY[2][4] = {{0, 0, 1, 1}, {0, 0, 0, 0}};
  for (int g = 0; g < 2; ++g) {
    for (int lane = 0; lane < 4; ++lane) {
      EXPECT_EQ(m.vertexQuads[g * 12 + lane], expectedX[g][lane]) << g << "," << lane;
      EXPECT_EQ(m.vertexQuads[g * 12 + 4 + lane], expectedY[g][lane]) << g << "," << lane;
      EXPECT_EQ(m.vertexQuads[g * 12 + 8 + lane], 0.0f);
    }
  }
  EXPECT_EQ(m.vertexQuads.Word(24), 0xFFFFFFFFu);
  for (int i = 25; i < 36; ++i) EXPECT_EQ(m.vertexQuads[i], 0.0f);

  // (p0..p3), (p4 with d lanes d4, MAX, MAX, MAX), marker; no pair padding.
  ASSERT_EQ(m.planeQuads.size(), 3u * 16);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(m.planeQuads.data()) % 64, 0u);
  for (int lane = 0; lane < 4; ++lane) {
    EXPECT_EQ(m.planeQuads[lane], m.facePlanes[lane].normal.x);
    EXPECT_EQ(m.planeQuads[8 + lane], m.facePlanes[lane].normal.z);
    EXPECT_EQ(m.planeQuads[12 + lane], m.facePlanes[lane].d);
    EXPECT_EQ(m.planeQuads[16 + 8 + lane], m.facePlanes[4].normal.z);
  }
  EXPECT_EQ(m.planeQuads[28], m.facePlanes[4].d);
  // 0x7F7FFFFF is the largest finite float. Only d differs in the padding lanes; their normals
  // repeat plane 4.
  for (int lane = 1; lane < 4; ++lane) EXPECT_EQ(Bits(m.planeQuads[28 + lane]), 0x7F7FFFFFu);
  EXPECT_EQ(m.planeQuads.Word(32), 0xFFFFFFFFu);
}

TEST(CompiledMesh, PartialVertexGroupsRepeatTheLastVertexAndPairUpWithVertexZero) {
  struct Case {
    int vertices;
    size_t groups;  // with the marker
  };
  // The kernel reads (n + 7) / 8 pairs of groups: an odd number of groups
  // gains a group of vertex 0, so that pair never reaches the marker.
  for (Case c : {Case{1, 3}, Case{2, 3}, Case{3, 3}, Case{4, 3}, Case{5, 3}, Case{8, 3}, Case{9, 5}, Case{12, 5},
                 Case{0, 1}}) {
    std::vector<Vec3> v;
    // x is the vertex number plus one, so a lane shows which vertex it came from.
    for (int i = 0; i < c.vertices; ++i) v.push_back(Vec3{float(i + 1), 0, 0});
    CompiledMesh m;
    CompileMesh(MakeMesh("V", v, {}), m, 0);
    ASSERT_EQ(m.vertexQuads.size(), c.groups * 12) << c.vertices;
    // Nine vertices fill three groups, a fourth makes the number even, and the marker is the
    // fifth. The kernel then reads (9 + 7) / 8 = 2 pairs, the four groups before the marker.
    EXPECT_GE(c.groups - 1, size_t(c.vertices + 7) / 8 * 2) << c.vertices;
    if (c.vertices >= 1 && c.vertices < 4) {
      // Two vertices give the lanes 1, 2, 2, 2.
      for (int lane = 0; lane < 4; ++lane) EXPECT_EQ(m.vertexQuads[lane], float(std::min(lane, c.vertices - 1) + 1));
    }
    // The extra group repeats vertex 0 in every lane.
    if (c.vertices % 8 >= 1 && c.vertices % 8 <= 4) {
      for (int lane = 0; lane < 4; ++lane) EXPECT_EQ(m.vertexQuads[(c.groups - 2) * 12 + lane], 1.0f) << c.vertices;
    }
    EXPECT_EQ(m.vertexQuads.Word((c.groups - 1) * 12), 0xFFFFFFFFu);
  }
}

TEST(CompiledMesh, DerivedFaceAndEdgePlanes) {
  CompiledMesh m;
  // The first face lies in the plane z = 3. The corners of the second are all on the line x = y,
  // so they span no area.
  CompileMesh(MakeMesh("T", {{0, 0, 3}, {1, 0, 3}, {0, 1, 3}, {2, 2, 3}, {4, 4, 3}}, {0, 1, 2, 0, 3, 4}), m,
              kCompileCollision);
  EXPECT_EQ(m.facePlanes[0].normal.z, 1.0f);
  EXPECT_EQ(m.facePlanes[0].d, 3.0f);
  // Collinear corners: the normal (0, 0, 1).
  EXPECT_EQ(m.facePlanes[1].normal.x, 0.0f);
  EXPECT_EQ(m.facePlanes[1].normal.z, 1.0f);
  ASSERT_EQ(m.edgePlanes.size(), 6u);
  const float r = 1.0f / std::sqrt(2.0f);
  // Edge normals point into the face. The edge from (0, 0) to (1, 0) has the normal (0, 1, 0), and
  // the one from (1, 0) to (0, 1) has (-r, -r, 0) with d = -r, taken at (1, 0).
  EXPECT_EQ(m.edgePlanes[0].normal.y, 1.0f);
  EXPECT_EQ(m.edgePlanes[0].d, 0.0f);
  EXPECT_NEAR(m.edgePlanes[1].normal.x, -r, 1e-6);
  EXPECT_NEAR(m.edgePlanes[1].normal.y, -r, 1e-6);
  EXPECT_NEAR(m.edgePlanes[1].d, -r, 1e-6);
  EXPECT_EQ(m.edgePlanes[2].normal.x, 1.0f);
  EXPECT_EQ(m.edgePlanes[2].d, 0.0f);
}

TEST(CompiledMesh, FilePlanesKeptBitForBitAndBoxesFromBounds) {
  SceneMesh s = MakeMesh("P", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
  // These planes do not fit the triangle and are not of unit length, so a recomputed or normalised
  // plane would be noticed.
  s.facePlanes = {Plane{{0.1f, 0.2f, 0.3f}, -7.5f}};
  s.edgePlanes = {Plane{{1, 2, 3}, 4}, Plane{{5, 6, 7}, 8}, Plane{{9, 10, 11}, 12}};
  // Centre (1, 2, 3), then the axes (1, 0, 0), (0, 0, 1) and (0, -1, 0), then the half sizes 2, 3
  // and 4.
  s.placement = {1, 2, 3, 0, 1, 0, 0, 0, 0, 1, 0, -1, 0, 2, 3, 4};
  CompiledMesh m;
  CompileMesh(s, m, kCompileCollision);
  EXPECT_EQ(m.facePlanes[0].normal.y, 0.2f);
  EXPECT_EQ(m.facePlanes[0].d, -7.5f);
  EXPECT_EQ(m.edgePlanes[2].d, 12.0f);
  // Row i: (centre_i, h0 a0_i, h1 a1_i, h2 a2_i).
  const float rows[4][4] = {{1, 2, 0, 0}, {2, 0, 0, -4}, {3, 0, 3, 0}, {0, 0, 0, 0}};
  // The same products by axis: row 1 is 3 * (0, 0, 1), row 2 is 4 * (0, -1, 0), and the last row
  // is the centre.
  const float halfAxes[4][4] = {{2, 0, 0, 0}, {0, 0, 3, 0}, {0, -4, 0, 0}, {1, 2, 3, 0}};
  for (int i = 0; i < 4; ++i) {
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(m.boxRows[i][k], rows[i][k]) << i << "," << k;
      EXPECT_EQ(m.boxHalfAxes[i][k], halfAxes[i][k]) << i << "," << k;
    }
  }
}

// Two faces over a quad: face 0 (v0 v1 v2), face 1 (v0 v2 v3).
SceneMesh LitQuad(uint8_t material1, Vec3 normalOfV2InFace1) {
  SceneMesh s = MakeMesh("L", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 1, 2, 0, 2, 3});
  s.materialNames = {"A", "B"};
  s.faceMaterials = {0, material1};
  s.materialFaceCounts = material1 == 0 ? std::vector<uint16_t>{2, 0} : std::vector<uint16_t>{1, 1};
  // One normal per corner, six in all. Corner 4 is v2 again in face 1, and its normal decides
  // whether it can share with corner 2.
  s.cornerNormals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, normalOfV2InFace1, {1, 0, 0}};
  return s;
}

TEST(CompiledMesh, LitVerticesDerivedPerMaterialAndNormalGroup) {
  struct Case {
    const char* what;
    uint8_t material1;
    Vec3 normal;
    std::vector<uint16_t> cornerLit, litVertex, litNormal, materialLit, cornerNormal;
    // Only used below to pick out the case with the second normal group.
    size_t normals;
  };
  const Case cases[] = {
      // A vertex used by two materials with one normal: two lit vertices, one normal index.
      {"two materials", 1, {0, 0.001f, 1}, {0, 1, 2, 3, 4, 5}, {0, 1, 2, 0, 2, 3}, {0, 1, 2, 0, 2, 3}, {3, 3},
       {0, 1, 2, 0, 2, 3, 0xFFFF}, 6},
      // Close normals of one vertex and material share a lit vertex.
      {"close normals", 0, {0, 0.01f, 1}, {0, 1, 2, 0, 2, 3}, {0, 1, 2, 3}, {0, 1, 2, 3}, {4, 0},
       {0, 1, 2, 0, 2, 3, 0xFFFF}, 4},
      // A clearly different normal opens a second group.
      {"far normals", 0, {0, 0.3f, 1}, {0, 1, 2, 0, 3, 4}, {0, 1, 2, 2, 3}, {0, 1, 2, 3, 4}, {5, 0},
       {0, 1, 2, 0, 3, 4, 0xFFFF}, 5},
  };
  for (const Case& c : cases) {
    CompiledMesh m;
    CompileMesh(LitQuad(c.material1, c.normal), m, kCompileRender);
    EXPECT_EQ(m.cornerLitVertex, c.cornerLit) << c.what;
    EXPECT_EQ(m.litVertexVertex, c.litVertex) << c.what;
    EXPECT_EQ(m.litVertexNormal, c.litNormal) << c.what;
    EXPECT_EQ(m.materialLitCounts, c.materialLit) << c.what;
    EXPECT_EQ(m.cornerNormal, c.cornerNormal) << c.what;
    EXPECT_EQ(m.litVertexCount, int(c.litVertex.size())) << c.what;
    EXPECT_EQ(m.litNormalCount, int(c.litVertex.size())) << c.what;
    EXPECT_TRUE(m.flags & kMeshHasLitVertices) << c.what;
    // The expanded normals follow the lit vertices.
    for (size_t i = 0; i < m.litNormals.size(); ++i) {
      // A group keeps the first normal it met: v2 stays at (0, 0, 1) even where its second corner
      // had a slightly tilted one.
      Vec3 expected = LitQuad(c.material1, c.normal).cornerNormals[0];
      if (m.litVertexVertex[i] == 3) expected = Vec3{1, 0, 0};
      if (c.normals == 5 && i == 3) expected = c.normal;
      EXPECT_EQ(m.litNormals[i].x, expected.x) << c.what << " " << i;
      EXPECT_EQ(m.litNormals[i].y, expected.y) << c.what << " " << i;
    }
  }
}

TEST(CompiledMesh, FileLitDataWithBadNormalIndexReportsAndGoesOn) {
  // Static so that the lambda can reach it without a capture, and cleared because it outlives one
  // run of the test.
  static std::vector<std::string> lines;
  lines.clear();
  LogHookFunction old = LogHook;
  LogHook = [](const char* line) { lines.emplace_back(line); };
  SceneMesh s = MakeMesh("F", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
  s.cornerLitVertex = {0, 1, 2};
  s.litVertexVertex = {0, 1, 2};
  // Index 5 is past the two normals given below.
  s.litVertexNormal = {0, 1, 5};
  s.litNormals = {{0, 0, 1}, {0, 1, 0}};
  CompiledMesh m;
  CompileMesh(s, m, kCompileRender);
  // The hook is put back before the assertions, because a failing ASSERT returns at once and would
  // leave it in place.
  LogHook = old;
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].substr(0, 5), "Error");
  ASSERT_EQ(m.litNormals.size(), 3u);
  // The two file normals are spread out to one per lit vertex. The bad index yields a zero vector
  // there but stays as it is in cornerNormal.
  EXPECT_EQ(m.litNormals[1].y, 1.0f);
  EXPECT_EQ(m.litNormals[2].x, 0.0f);
  EXPECT_EQ(m.litNormals[2].z, 0.0f);
  EXPECT_EQ(m.cornerNormal, (std::vector<uint16_t>{0, 1, 5, 0xFFFF}));
}

TEST(CompiledMesh, FlagsSelectTheLists) {
  SceneMesh s = LitQuad(1, {0, 0, 1});
  s.faceMaterials.clear();  // from the per-material counts
  s.cornerUVs.assign(6, Vec2(0.5f, 0.5f));
  // Corner 0 is red too but has a top byte of 0xFF, so it must not count as a mark.
  s.cornerColours = {0xFFFF0000, 0, 0x00FF0000, 0, 0, 0x00FF0000};
  CompiledMesh collision;
  CompileMesh(s, collision, kCompileCollision);
  EXPECT_EQ(collision.flags, kCompileCollision);
  // The per-material counts {1, 1} put face 0 in material 0 and face 1 in material 1.
  EXPECT_EQ(collision.faceMaterials, (std::vector<uint16_t>{0, 1}));
  EXPECT_TRUE(collision.cornerUVs.empty());
  EXPECT_TRUE(collision.litVertexVertex.empty());
  EXPECT_TRUE(collision.redMarks.empty());

  CompiledMesh render;
  CompileMesh(s, render, kCompileRender | kCompileRedMarks);
  // The red marks request does not appear in the flags; the flags for UVs and lit vertices tell
  // what the mesh turned out to have.
  EXPECT_EQ(render.flags, kCompileRender | kMeshHasUVs | kMeshHasLitVertices);
  EXPECT_TRUE(render.faceMaterials.empty());
  EXPECT_TRUE(render.edgePlanes.empty());
  EXPECT_EQ(render.materialGroupCount, 2);
  // Only the exact 0x00FF0000 marks: corner 2 (v2) and corner 5 (v3).
  EXPECT_EQ(render.redMarks, (std::vector<uint8_t>{0, 0, 1, 1}));
}

TEST(CompiledMesh, DamagedRecordStopsNamingTheMesh) {
  // Index 1 is out of range, as the mesh has just one vertex.
  SceneMesh s = MakeMesh("Broken", {{0, 0, 0}}, {0, 0, 1});
  CompiledMesh m;
  try {
    CompileMesh(s, m, kCompileCollision);
    // Reached only if nothing was thrown.
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("Broken"), std::string::npos) << e.what();
  }
}

TEST(CompiledMesh, ModelMaterialsAndLevelBoxTrees) {
  std::map<std::string, Material> materials;
  materials["B"].Init();
  ModelMesh model;
  CompileModelMesh(LitQuad(1, {0, 0, 1}), model, materials, 3);
  ASSERT_EQ(model.materials.size(), 2u);
  // The materials follow the order of the mesh's names. "A" is not in the map and gives a null
  // pointer, while "B" points at the map's own element.
  EXPECT_EQ(model.materials[0], nullptr);
  EXPECT_EQ(model.materials[1], &materials["B"]);

  CurrentSceneDb.Clear();
  CurrentSceneDb.meshes["Fan"] = FiveFaces();
  CurrentSceneDb.meshes["Kept"] = MakeMesh("Kept", {}, {});
  std::map<std::string, LevelMesh> level;
  // An entry that is already in the level map is kept, even though the scene database has a mesh
  // under the same key.
  level["Kept"].name = "untouched";
  CompileSceneMeshes(level);
  EXPECT_EQ(level["Kept"].name, "untouched");
  ASSERT_TRUE(level.count("Fan"));
  EXPECT_EQ(level["Fan"].flags, kCompileCollision);
  EXPECT_NE(level["Fan"].tree.root, nullptr);
  // The database is global, so it is emptied for the tests that run after this one.
  CurrentSceneDb.Clear();
}

}  // namespace
