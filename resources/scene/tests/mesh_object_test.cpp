// Instancing scene nodes into MeshObjects, the filters, and skin binding.
#include "resources/scene/bind_skin.h"
#include "resources/scene/mesh_object.h"
#include "resources/scene/model_mesh.h"
#include "resources/scene/tests/scene_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Builds a record with only the fields these tests vary. An empty parent puts the node at the top
// level, an empty mesh name gives it no mesh, and flag 1 is what the tests below set on bones.
SceneNode Node(const char* name, const char* parent, const char* mesh = "", uint32_t flags = 0,
               const char* kind = "") {
  SceneNode n;
  n.rec = 10;
  n.name = name;
  n.parentName = parent;
  n.meshName = mesh;
  n.flags = flags;
  n.kindName = kind;
  return n;
}

// The key is the node's own name, so a second node of the same name would replace the first.
void Add(SceneDb& db, const SceneNode& n) { db.nodes[n.name] = n; }

// A comma follows each name, so one string comparison checks both the order and the number of
// nodes.
std::string Names(const MeshObject& o) {
  std::string s;
  for (const auto& n : o.nodes) s += n->name + ",";
  return s;
}

// The nodes go in as D, C, B, A, E and come out by key, with A ahead of its children B and C. E
// names a parent that is not in the scene and is left out; B names an unknown mesh and is kept
// with a null one.
TEST(Instancing, KeyOrderParentsBeforeChildren) {
  SceneDb db;
  Add(db, Node("D", ""));
  Add(db, Node("C", "A", "box"));
  Add(db, Node("B", "A", "missing"));
  Add(db, Node("A", ""));
  Add(db, Node("E", "Nowhere"));
  std::map<std::string, ModelMesh> meshes;
  meshes["box"].name = "box";
  MeshObject o;
  InstanceSceneNodes(db, "", meshes, o);
  EXPECT_EQ(Names(o), "A,B,C,D,");
  EXPECT_EQ(o.nodes[1]->mesh, nullptr);
  EXPECT_EQ(o.nodes[2]->mesh, &meshes["box"]);
  // A child's frame hangs from its parent's frame, a top-level node's from the frame of the object
  // itself.
  EXPECT_EQ(o.nodes[1]->frame.parent, &o.nodes[0]->frame);
  EXPECT_EQ(o.nodes[3]->frame.parent, &o.frame);
  EXPECT_EQ(o.word, 0u);
}

// The two filters split the scene without overlap. Hips has flag 1 and no kind name, yet counts as
// skeleton; Skin, under the same parent, does not. The kind must match exactly, so "skeletons"
// falls on the skin side.
TEST(Instancing, SkinAndSkeletonFilters) {
  SceneDb db;
  Add(db, Node("skeleton", "", "", 0, "skeleton"));
  Add(db, Node("Hips", "skeleton", "", 1));
  Add(db, Node("Skin", "skeleton", "body"));
  Add(db, Node("Almost", "", "", 0, "skeletons"));
  std::map<std::string, ModelMesh> meshes;
  MeshObject skin, skeleton;
  InstanceSceneNodes(db, "", meshes, skin, IsNotSkeletonNode);
  InstanceSceneNodes(db, "", meshes, skeleton, IsSkeletonNode);
  EXPECT_EQ(Names(skin), "Almost,Skin,");
  EXPECT_EQ(skin.nodes[1]->frame.parent, &skin.frame);  // its parent has no node
  EXPECT_EQ(Names(skeleton), "skeleton,Hips,");
  EXPECT_EQ(skeleton.nodes[1]->kindWord, 1u);

  std::map<std::string, int> entries{{"Skin", 7}};
  std::vector<int*> list;
  // Nodes without an entry still take a place, as null, so the list runs parallel to the instanced
  // nodes: Almost at 0, Skin at 1.
  EXPECT_EQ(CollectSceneNodeEntries(db, "", entries, list, IsNotSkeletonNode), 2);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0], nullptr);
  EXPECT_EQ(list[1], &entries["Skin"]);
}

// The record under key B is called A and has A as its parent, so looking up its children by name
// finds the record itself again. Each record must still be instanced just once.
TEST(Instancing, LoopingParentLinksEnd) {
  SceneDb db;
  Add(db, Node("A", ""));
  SceneNode loop = Node("B", "A");
  loop.name = "A";  // a record named like its parent
  db.nodes["B"] = loop;
  std::map<std::string, ModelMesh> meshes;
  MeshObject o;
  InstanceSceneNodes(db, "", meshes, o);
  EXPECT_EQ(o.nodes.size(), 2u);
}

TEST(BindSkin, VerticesMoveIntoBoneSpaceAndRegroup) {
  SceneDb db;
  SceneNode root = Node("Root", "", "", 1);
  root.position = {10, 0, 0};
  SceneNode arm = Node("Arm", "Root", "", 1);
  arm.position = {0, 5, 0};
  arm.scale = 2.0f;
  arm.rotation = {0, 0, std::sqrt(0.5f), std::sqrt(0.5f)};  // a quarter turn about z
  Add(db, root);
  Add(db, arm);
  std::map<std::string, ModelMesh> meshes;
  MeshObject skeleton;
  InstanceSceneNodes(db, "", meshes, skeleton);
  ASSERT_EQ(Names(skeleton), "Root,Arm,");

  SceneMesh s = MakeMesh("Skin", {{10, 5, 0}, {11, 0, 0}, {10, 7, 0}}, {0, 1, 2});
  // Vertices number their bones by this list, not by the skeleton: 0, 1, 0 means Arm, Root, Arm.
  // Binding renumbers them by skeleton node, where Root is 0 and Arm is 1.
  s.boneNames = {"Arm", "Root", "Tail"};
  s.vertexBones = {0, 1, 0};
  s.cornerNormals.assign(3, Vec3{0, 0, 1});
  s.materialFaceCounts = {1};
  ModelMesh mesh;
  std::map<std::string, Material> materials;
  CompileModelMesh(s, mesh, materials, kCompileRender);
  Frame meshFrame;
  BindSkin(mesh, &meshFrame, skeleton);

  // Root's vertex first, then Arm's two.
  EXPECT_EQ(mesh.boneVertexCounts, (std::vector<uint16_t>{1, 2}));
  EXPECT_EQ(mesh.vertexBones, (std::vector<uint8_t>{0, 1, 1}));
  ASSERT_EQ(mesh.vertices.size(), 3u);  // no end marker any more
  EXPECT_NEAR(mesh.vertices[0].x, 1.0f, 1e-5);
  EXPECT_NEAR(mesh.vertices[1].x, 0.0f, 1e-5);
  EXPECT_NEAR(mesh.vertices[1].y, 0.0f, 1e-5);
  // (10, 7, 0) is 2 above Arm in the world: turned back a quarter, halved.
  EXPECT_NEAR(mesh.vertices[2].x, 1.0f, 1e-5);
  EXPECT_NEAR(mesh.vertices[2].y, 0.0f, 1e-5);
  // Regrouping moves old vertex 0 to place 1 and old vertex 1 to place 0, so indices 0, 1, 2
  // become 1, 0, 2. The 0xFFFF that ends the index list stays.
  EXPECT_EQ(mesh.indices, (std::vector<uint16_t>{1, 0, 2, 0xFFFF}));
  EXPECT_EQ(mesh.litVertexVertex, (std::vector<uint16_t>{1, 0, 2}));
  EXPECT_TRUE(mesh.boneNames.empty());
  // The vertex groups keep describing the unbound mesh.
  EXPECT_EQ(mesh.vertexQuads[0], 10.0f);

  std::vector<Vec3> once = mesh.vertices;
  // A second bind must change nothing; transforming vertices already in bone space would displace
  // them.
  BindSkin(mesh, &meshFrame, skeleton);
  EXPECT_EQ(mesh.vertices[2].x, once[2].x);
  EXPECT_EQ(mesh.boneVertexCounts.size(), 2u);
}

TEST(BindSkin, UnknownBonesGoToTheFirstNode) {
  SceneDb db;
  Add(db, Node("Root", "", "", 1));
  Add(db, Node("Leg", "Root", "", 1));
  std::map<std::string, ModelMesh> meshes;
  MeshObject skeleton;
  InstanceSceneNodes(db, "", meshes, skeleton);
  SceneMesh s = MakeMesh("Skin", {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, {0, 1, 2});
  s.boneNames = {"Nope"};
  s.vertexBones = {0, 0, 0};
  CompiledMesh mesh;
  CompileMesh(s, mesh, kCompileRender);
  Frame meshFrame;
  BindSkin(mesh, &meshFrame, skeleton);
  // No node is called "Nope", so all three vertices count for node 0. Root sits at the origin,
  // which leaves their coordinates as they were.
  EXPECT_EQ(mesh.boneVertexCounts, (std::vector<uint16_t>{3, 0}));
  EXPECT_EQ(mesh.vertices[1].y, 5.0f);
}

}  // namespace
