// Deep copies of instanced objects, skin binding over an object, and the
// object radius.
#include "resources/scene/bind_skin.h"
#include "resources/scene/mesh_object.h"

#include <cmath>

// Copies one MeshObject over another, reusing the nodes it already has, and goes over an object's
// meshes for binding and radius. Assign evens out the node count and contents first and sets the
// parents in a second pass, since a parent's copy must exist before a frame can hang on it. Meshes
// are shared with the source, not copied.
void MeshObject::Assign(const MeshObject& source) {
  word = source.word;
  FrameAssign(&frame, source.frame);
  const size_t count = source.nodes.size();
  if (nodes.size() > count) nodes.resize(count);
  for (size_t i = 0; i < nodes.size(); ++i) {
    MeshNode& n = *nodes[i];
    const MeshNode& s = *source.nodes[i];
    FrameAssign(&n.frame, s.frame);
    n.name = s.name;
    n.objectFlags = s.objectFlags;
    n.kindWord = s.kindWord;
    n.mesh = s.mesh;
  }
  for (size_t i = nodes.size(); i < count; ++i) nodes.push_back(std::make_unique<MeshNode>(*source.nodes[i]));
  for (size_t i = 0; i < count; ++i) {
    const Frame* sourceParent = source.nodes[i]->frame.parent;
    Frame* parent = &frame;
    if (sourceParent != &source.frame) {
      // Both lists have the same order, so a source parent at position 2 becomes nodes[2] here. A
      // parent outside the source object falls back to the object's frame.
      int j = source.IndexOf(sourceParent);
      if (j >= 0) parent = &nodes[size_t(j)]->frame;
    }
    FrameSetParent(&nodes[i]->frame, parent, true);
  }
}

float MeshObject::ComputeRadius() const {
  float radius = 0.0f;
  for (const auto& node : nodes) {
    if (!node->mesh) continue;
    const CompiledMesh& m = *node->mesh;
    for (uint32_t v = 0; v < m.vertexCount && v < m.vertices.size(); ++v) {
      radius = std::max(radius, std::sqrt(Vec3LengthSq(m.vertices[v])));
    }
  }
  return radius;
}

void BindObjectSkin(MeshObject& skin, MeshObject& skeleton) {
  for (auto& node : skin.nodes) {
    if (node->mesh) BindSkin(*node->mesh, &node->frame, skeleton);
  }
}
