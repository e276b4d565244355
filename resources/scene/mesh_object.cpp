// Scene node instancing and the skin and skeleton filters.
#include "resources/scene/mesh_object.h"

#include "math/matrix3.h"
#include "math/quaternion.h"
#include "resources/scene/level_mesh.h"
#include "resources/scene/model_mesh.h"

#include <set>

// Flattens the scene's name-linked node records into the node list of a MeshObject. The walk goes
// depth first and reports a node before its children, so an accepted parent already stands in the
// list when Instance looks it up by name for a child. The skin and skeleton filters plug into that
// walk, and a null filter accepts every node.
int MeshObject::IndexOf(const Frame* f) const {
  for (size_t i = 0; i < nodes.size(); ++i)
    if (&nodes[i]->frame == f) return int(i);
  return -1;
}

// The exact complement of IsSkeletonNode, so a node passes just one of the two filters. A flags
// value of 1 decides alone, whatever the kindName.
int IsNotSkeletonNode(const SceneNode& node) {
  if (node.flags == 1) return 0;
  return node.kindName == "skeleton" ? 0 : 1;
}

int IsSkeletonNode(const SceneNode& node) { return node.flags == 1 || node.kindName == "skeleton" ? 1 : 0; }

namespace {

void Walk(const SceneDb& db, const std::string& parentName, SceneNodeFilter filter,
          const std::function<void(const SceneNode&, bool)>& visit, std::set<const SceneNode*>& seen) {
  for (const auto& [key, node] : db.nodes) {
    if (node.parentName != parentName) continue;
    // Marked before the descent. If A and B name each other as parent, a walk from A visits B,
    // then A, then meets B again and stops.
    if (!seen.insert(&node).second) continue;
    visit(node, !filter || filter(node));
    Walk(db, node.name, filter, visit, seen);
  }
}

template <class MeshT>
void Instance(const SceneDb& db, const std::string& parentName, std::map<std::string, MeshT>& meshes,
              MeshObject& object, SceneNodeFilter filter) {
  WalkSceneNodes(db, parentName, filter, [&](const SceneNode& node, bool accepted) {
    if (!accepted) return;
    CompiledMesh* mesh = nullptr;
    if (auto it = meshes.find(node.meshName); it != meshes.end()) mesh = &it->second;
    Frame* parent = &object.frame;
    // A parent the filter rejected is not in the list, so its children hang from the object's own
    // frame with their position unchanged. Among nodes of equal name the first one instanced
    // becomes the parent.
    if (!node.parentName.empty()) {
      for (const auto& n : object.nodes) {
        if (n->name == node.parentName) {
          parent = &n->frame;
          break;
        }
      }
    }
    Matrix3 rotation;
    Matrix3FromQuat(&rotation, node.rotation);
    auto meshNode = std::make_unique<MeshNode>(parent, node.position, QuatFromMatrix3(rotation), node.scale);
    meshNode->name = node.name;
    meshNode->kindWord = node.flags;
    meshNode->mesh = mesh;
    // The list holds pointers, so growing it does not move the frames that children already refer
    // to.
    object.nodes.push_back(std::move(meshNode));
  });
}

}  // namespace

void WalkSceneNodes(const SceneDb& db, const std::string& parentName, SceneNodeFilter filter,
                    const std::function<void(const SceneNode&, bool)>& visit) {
  std::set<const SceneNode*> seen;
  Walk(db, parentName, filter, visit, seen);
}

void InstanceSceneNodes(const SceneDb& db, const std::string& parentName, std::map<std::string, ModelMesh>& meshes,
                        MeshObject& object, SceneNodeFilter filter) {
  Instance(db, parentName, meshes, object, filter);
}

void InstanceSceneNodes(const SceneDb& db, const std::string& parentName, std::map<std::string, ModelMesh>& meshes,
                        MeshObject& object) {
  Instance(db, parentName, meshes, object, nullptr);
}

void InstanceSceneNodes(const SceneDb& db, const std::string& parentName, std::map<std::string, LevelMesh>& meshes,
                        MeshObject& object) {
  Instance(db, parentName, meshes, object, nullptr);
}
