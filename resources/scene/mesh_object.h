// Instanced models: a MeshObject is a tree of Frames with one MeshNode per
// instanced scene node, each pointing at the compiled mesh of the same name
// in its owner's mesh map. Filters split a scene into skin and skeleton.
#pragma once

#include "math/frame.h"
#include "resources/scene/compiled_mesh.h"
#include "resources/scene/scene_db.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class MeshNode {
 public:
  MeshNode(Frame* parent, const Vec3& position, const Quaternion& orientation, float scale)
      : frame(parent, position, orientation, scale) {}
  // A copy whose frame is a sibling of the source's, placed alike.
  explicit MeshNode(const MeshNode& source)
      : frame(source.frame), name(source.name), objectFlags(source.objectFlags), kindWord(source.kindWord),
        mesh(source.mesh) {}
  MeshNode& operator=(const MeshNode&) = delete;
  const std::string& GetName() const { return name; }

  Frame frame;
  std::string name;
  uint32_t objectFlags = 0;
  uint32_t kindWord = 0;  // the scene node's flags (1: skeleton node)
  CompiledMesh* mesh = nullptr;  // not owned
};

class MeshObject {
 public:
  MeshObject() = default;
  MeshObject(const MeshObject&) = delete;
  MeshObject& operator=(const MeshObject&) = delete;
  ~MeshObject() { nodes.clear(); }

  // The position in the list (part number) of the node with that frame, or -1.
  int IndexOf(const Frame* frame) const;
  // A deep copy of source: the object's and every node's frame placed as the
  // source's, the node frames hung on the copies of their source parents.
  void Assign(const MeshObject& source);
  // The largest distance of a mesh vertex from its mesh origin; 0 without meshes.
  float ComputeRadius() const;

  Frame frame;
  std::vector<std::unique_ptr<MeshNode>> nodes;  // instancing order
  uint32_t word = 0;
};

// BindSkin for every node of the skin that has a mesh.
void BindObjectSkin(MeshObject& skin, MeshObject& skeleton);

using SceneNodeFilter = int (*)(const SceneNode& node);
int IsNotSkeletonNode(const SceneNode& node);
int IsSkeletonNode(const SceneNode& node);

struct ModelMesh;
struct LevelMesh;

// Instances below `object` every node whose parentName is `parentName`, then
// their children, in node-map order; nodes the filter rejects get no
// MeshNode but their children are still examined. Each node is instanced
// at most once per call, so damaged parent links cannot loop.
void InstanceSceneNodes(const SceneDb& db, const std::string& parentName, std::map<std::string, ModelMesh>& meshes,
                        MeshObject& object, SceneNodeFilter filter);
void InstanceSceneNodes(const SceneDb& db, const std::string& parentName, std::map<std::string, ModelMesh>& meshes,
                        MeshObject& object);
void InstanceSceneNodes(const SceneDb& db, const std::string& parentName, std::map<std::string, LevelMesh>& meshes,
                        MeshObject& object);

// The walk of the filtered instancing, appending for each accepted node the
// map's entry under the node's name (null when absent); returns the count.
template <class T>
int CollectSceneNodeEntries(const SceneDb& db, const std::string& parentName, std::map<std::string, T>& map,
                            std::vector<T*>& list, SceneNodeFilter filter);

// The walk itself: calls visit(node, accepted) in instancing order.
void WalkSceneNodes(const SceneDb& db, const std::string& parentName, SceneNodeFilter filter,
                    const std::function<void(const SceneNode&, bool)>& visit);

template <class T>
int CollectSceneNodeEntries(const SceneDb& db, const std::string& parentName, std::map<std::string, T>& map,
                            std::vector<T*>& list, SceneNodeFilter filter) {
  int count = 0;
  WalkSceneNodes(db, parentName, filter, [&](const SceneNode& node, bool accepted) {
    if (!accepted) return;
    auto it = map.find(node.name);
    list.push_back(it == map.end() ? nullptr : &it->second);
    ++count;
  });
  return count;
}
