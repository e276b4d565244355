// Object and mesh queries: parts by name and number, level objects by
// name, vertices and faces placed through their bones, and taking a level
// object out of drawing and collision.
#include "resources/level/object_queries.h"

#include "platform/fake/fake_platform.h"
#include "resources/level/level_data.h"
#include "resources/level/level_tables.h"
#include "resources/level/tests/level_fixture.h"
#include "tools/testing/test_dir.h"
#include "weapons/world_objects.h"

#include <gtest/gtest.h>

namespace {

// Checks the lookups and geometry queries on mesh objects, mostly on small objects put together by
// hand. A helper appends identity-rotated nodes under an object's own frame, so a vertex's
// expected place follows from its bone's position and scale alone. The last test instead writes a
// whole level into a temporary directory, loads it through the fake platform and queries the
// global render and collision objects. That level has to be unloaded again, because those objects
// outlive the test.
MeshNode* AddNode(MeshObject& object, const std::string& name, Vec3 position = {0, 0, 0}, float scale = 1.0f) {
  object.nodes.push_back(
      std::make_unique<MeshNode>(&object.frame, position, Quaternion{0.0f, 0.0f, 0.0f, 1.0f}, scale));
  object.nodes.back()->name = name;
  return object.nodes.back().get();
}

TEST(ObjectQueries, PartsByNumberCompareTheNumberAfterTheLastDash) {
  struct Case {
    std::vector<std::string> nodes;
    std::string query;
    std::string found;  // "" for none
  };
  // The number has to match as a whole, so 3 does not find "arm-31", and blanks around it are
  // skipped on both sides. Of two nodes with the same number the earlier one wins. A query without
  // a dash, or with nothing after it, finds nothing, even when a node is named just like it.
  const Case cases[] = {
      {{"arm-31", "arm-3"}, "x - 3", "arm-3"},
      {{"arm-31", "leg-  3"}, "x- 3", "leg-  3"},
      {{"arm-31"}, "x - 3", ""},
      {{"a-b-4", "c-4"}, "z-4", "a-b-4"},
      {{"arm-3"}, "arm3", ""},
      {{"arm-3", "arm-"}, "arm-", ""},
  };
  for (const Case& c : cases) {
    MeshObject object;
    for (const std::string& n : c.nodes) AddNode(object, n);
    MeshNode* found = FindObjectPartByNumber(object, c.query);
    EXPECT_EQ(found ? found->name : "", c.found) << c.query;
  }
}

TEST(ObjectQueries, PartsAndFramesByNameIgnoreCase) {
  MeshObject object;
  AddNode(object, "Body");
  MeshNode* hand = AddNode(object, "HAND");
  EXPECT_EQ(FindObjectPart(object, "hand"), hand);
  EXPECT_EQ(FindNodeFrameByName(object, "Hand"), hand);
  EXPECT_EQ(FindObjectFrameByName(object, "foot"), nullptr);
}

TEST(ObjectQueries, VerticesFacesAndReachFollowTheirBones) {
  MeshObject skeleton;
  AddNode(skeleton, "b0", {10, 0, 0});
  MeshNode* b1 = AddNode(skeleton, "b1", {0, 5, 0}, 2.0f);
  CompiledMesh mesh;
  mesh.name = "skin";
  mesh.vertices = {{1, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  mesh.vertexCount = 3;
  // Vertex 0 rides b0: 10 + 1 = 11 in x. Vertices 1 and 2 ride b1, where the scale of 2 comes
  // before the offset: (1, 0, 0) becomes (2, 5, 0) and (0, 1, 0) becomes (0, 7, 0).
  mesh.vertexBones = {0, 1, 1};
  mesh.indices = {1, 2, 0};
  mesh.facePlanes = {{{0, 0, 1}, 0}};
  mesh.faceCount = 1;
  Vec3 out[3];
  ComputeMeshVerticesWorld(skeleton, mesh, out);
  EXPECT_FLOAT_EQ(out[0].x, 11.0f);
  EXPECT_FLOAT_EQ(out[1].x, 2.0f);
  EXPECT_FLOAT_EQ(out[1].y, 5.0f);
  EXPECT_FLOAT_EQ(out[2].y, 7.0f);

  MeshObject skin;
  AddNode(skin, "s")->mesh = &mesh;
  AddNode(skin, "empty");
  EXPECT_EQ(CountObjectVertices(skin), 3);
  // The placed vertices lie 11, about 5.4 and 7 from the origin, and the largest counts. The node
  // without a mesh adds nothing.
  EXPECT_FLOAT_EQ(ComputeMaxVertexDistance(skeleton, skin, Vec3{0, 0, 0}), 11.0f);
  EXPECT_FLOAT_EQ(ComputeMaxVertexDistance(skeleton, MeshObject(), Vec3{0, 0, 0}), 0.0f);
  // The face's corners are vertices 1, 2 and 0, on bones 1, 1 and 0.
  EXPECT_EQ(GetFacePart(skeleton, mesh, 0), b1);
  Vec3 normal;
  GetFaceNormalWorld(&normal, skeleton, mesh, 0);
  EXPECT_FLOAT_EQ(normal.z, 1.0f);

  // A bone without a skeleton node stops with the mesh's name, not a crash.
  mesh.vertexBones = {0, 5, 1};
  EXPECT_THROW(ComputeMeshVerticesWorld(skeleton, mesh, out), std::runtime_error);
}

TEST(ObjectQueries, LevelObjectsByExactNameAndTheirFlagsCleared) {
  platform::fake::Use();
  TempGameDir dir;
  WriteTestLevel(25, MakeTestLevelScene());
  LoadLevelData(25, 0, 0);
  EXPECT_EQ(FindObjectIndexByName("AA_GUN_01"), 7);
  EXPECT_EQ(FindObjectIndexByName("aa_gun_01"), -1);
  EXPECT_EQ(FindObjectIndexByName("o04"), -1);  // counted, never returned
  EXPECT_EQ(FindObjectIndexByName("BB_MIR_02"), 10);
  EXPECT_EQ(FindObjectByName("AA_GUN_01"), LevelRenderObject.nodes[7].get());
  EXPECT_EQ(FindObjectByName("NOPE"), nullptr);

  // Zeroed first, so that the 1 read below can come only from the call.
  BoxesDirty = 0;
  ClearLevelObjectFlags(7);
  EXPECT_EQ(LevelRenderObject.nodes[7]->objectFlags, 0x1000u);
  EXPECT_EQ(LevelCollisionObject.nodes[7]->objectFlags, 0x1000u);
  EXPECT_EQ(BoxesDirty, 1);
  BoxesDirty = 0;
  UnloadLevelData();
}

}  // namespace
