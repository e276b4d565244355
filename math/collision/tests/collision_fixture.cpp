// In-memory collision levels for the query tests.
#include "math/collision/tests/collision_fixture.h"

#include "math/collision/segment_query_state.h"
#include "resources/level/level_tables.h"
#include "resources/level/tests/level_fixture.h"

#include <algorithm>
#include <utility>

namespace {

// These tables are shared globals, so a level must start from empty ones and leave them empty.
// Entries that point at nodes go before the nodes, and nodes before the meshes they point at.
void ClearTables() {
  CollisionCandidates.clear();
  ObjectBoxTree.reset();
  ObjectBoxes.clear();
  ObjectBoxEntries.clear();
  LevelObjectStateList.clear();
  LevelObjectList.clear();
  LevelCollisionObject.nodes.clear();
  LevelCollisionMeshes.clear();
  ZoneBoxTree.reset();
  ZoneSceneBoxes.clear();
  ZoneSceneBoxEntries.clear();
  ZoneSceneNodeRefs.clear();
  ZoneSceneObject.nodes.clear();
  ZoneSceneMeshes.clear();
}

// A solid box mesh (the level fixture's boxes face inwards, like rooms).
void CompileBox(LevelMesh& mesh, const std::string& name, Vec3 half, uint32_t wall) {
  SceneMesh source = MakeBoxMesh(name, half);
  source.faceWalls.assign(12, wall);
  // Swapping two corners of each triangle reverses its winding, which turns the room's inward
  // faces outward.
  for (size_t f = 0; f + 2 < source.indices.size(); f += 3) std::swap(source.indices[f + 1], source.indices[f + 2]);
  CompileMesh(source, mesh, kCompileCollision);
  BuildMeshBoxTree(mesh.Faces(), &mesh.tree, 1);
}

// Needs a node with a mesh. Taking every vertex through the node's frame makes the box fit turned
// and scaled objects: a half size of 10 turned 45 degrees about y reaches about 14.1 along x and
// z.
BBox WorldBox(MeshNode& node) {
  BBox box{{kFloatMax, kFloatMax, kFloatMax}, {-kFloatMax, -kFloatMax, -kFloatMax}};
  for (uint32_t v = 0; v < node.mesh->vertexCount; ++v) {
    Vec3 w;
    TransformPointBetweenFrames(&w, WorldFrame(), &node.frame, node.mesh->vertices[v]);
    Vec3Min(&box.min, box.min, w);
    box.max = {std::max(box.max.x, w.x), std::max(box.max.y, w.y), std::max(box.max.z, w.z)};
  }
  return box;
}

}  // namespace

CollisionLevel::CollisionLevel() { ClearTables(); }
CollisionLevel::~CollisionLevel() { ClearTables(); }

int CollisionLevel::Add(const std::string& name, Vec3 half, Vec3 position, uint32_t flags, float scale,
                        Quaternion orientation, uint32_t wall) {
  const int index = int(LevelCollisionObject.nodes.size());
  auto node = std::make_unique<MeshNode>(&LevelCollisionObject.frame, position, orientation, scale);
  node->name = name;
  node->objectFlags = flags;
  // An object without a mesh still takes an index, so later indices count it too.
  if (half.x != 0.0f || half.y != 0.0f || half.z != 0.0f) {
    // Built from the index, so objects sharing a name still get separate meshes.
    const std::string meshName = "m" + std::to_string(index);
    LevelMesh& mesh = LevelCollisionMeshes[meshName];
    CompileBox(mesh, meshName, half, wall);
    node->mesh = &mesh;
  }
  LevelObjectList.push_back(ObjectListEntry{node.get(), index});
  LevelCollisionObject.nodes.push_back(std::move(node));
  return index;
}

// Appends to the tables, so call it once per level.
void CollisionLevel::Build() {
  int index = 0;
  for (const auto& node : LevelCollisionObject.nodes) {
    if (node->mesh) {
      // Box and entry are pushed together to share one position; the entry's index leads back to
      // the node, since meshless nodes have no box.
      ObjectBoxes.push_back(WorldBox(*node));
      ObjectBoxEntries.push_back(ObjectNodeEntry{index, node.get()});
    }
    // A meshless node repeats the last box position, or -1 before any box: mesh, none, mesh gives
    // 0, 0, 1.
    LevelObjectStateList.push_back(ObjectListEntry{node.get(), int32_t(ObjectBoxEntries.size()) - 1});
    ++index;
  }
  ObjectBoxTree = std::make_unique<BoxTree>();
  BuildBoxTree(ObjectBoxes, ObjectBoxTree.get(), 1);
  index = 0;
  for (const auto& node : ZoneSceneObject.nodes) {
    ZoneSceneBoxes.push_back(WorldBox(*node));
    ZoneSceneBoxEntries.push_back(ObjectNodeEntry{index++, node.get()});
    ZoneSceneNodeRefs.push_back(node.get());
  }
  // Without zones the zone tree stays null.
  if (!ZoneSceneObject.nodes.empty()) {
    ZoneBoxTree = std::make_unique<BoxTree>();
    BuildBoxTree(ZoneSceneBoxes, ZoneBoxTree.get(), 1);
  }
}

void CollisionLevel::AddZone(const std::string& name, Vec3 half, Vec3 position) {
  auto node = std::make_unique<MeshNode>(&ZoneSceneObject.frame, position, Quaternion{0, 0, 0, 1}, 1.0f);
  node->name = name;
  // Meshes are keyed by zone name, so each zone needs its own.
  LevelMesh& mesh = ZoneSceneMeshes[name];
  CompileBox(mesh, name, half, 0);
  node->mesh = &mesh;
  ZoneSceneObject.nodes.push_back(std::move(node));
}

MeshNode* CollisionLevel::Node(int index) { return LevelCollisionObject.nodes[index].get(); }
