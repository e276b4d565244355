// Skeleton binding; see bind_skin.h.
#include "resources/scene/bind_skin.h"

#include "math/quaternion.h"

// Matches bone names to skeleton nodes, carries each vertex from mesh space through world space
// into its node's space, then sorts the vertices by node and renumbers whatever refers to them.
// Clearing the bone names at the end is what makes a second call return at once.
void BindSkin(CompiledMesh& m, Frame* meshFrame, MeshObject& skeleton) {
  if (skeleton.nodes.empty() || m.vertexBones.empty() || m.boneNames.empty()) return;
  const size_t nodeCount = skeleton.nodes.size();
  // A bone whose name matches no node keeps 0 and so falls to the first node.
  std::vector<uint8_t> boneMap(m.boneNames.size(), 0);
  for (size_t i = 0; i < m.boneNames.size(); ++i) {
    for (size_t k = 0; k < nodeCount; ++k) {
      if (skeleton.nodes[k]->name == m.boneNames[i]) {
        // Bone numbers are bytes; nodes past 255 cannot be named by them.
        boneMap[i] = k <= 0xFF ? uint8_t(k) : 0;
        break;
      }
    }
  }

  const uint32_t count = m.vertexCount;
  FrameUpdateWorld(meshFrame);
  std::vector<Vec3> moved(count);
  for (uint32_t v = 0; v < count; ++v) {
    const uint8_t bone = m.vertexBones[v] < boneMap.size() ? boneMap[m.vertexBones[v]] : 0;
    // From here the entry is a node number, no longer an index into boneNames.
    m.vertexBones[v] = bone;
    Frame* boneFrame = &skeleton.nodes[bone]->frame;
    FrameUpdateWorld(boneFrame);
    Vec3 scaled{m.vertices[v].x * meshFrame->worldScale, m.vertices[v].y * meshFrame->worldScale,
                m.vertices[v].z * meshFrame->worldScale};
    Vec3 world;
    QuatRotateVec3(&world, meshFrame->worldQ, scaled);
    Vec3AddAssign(&world, meshFrame->worldPos);
    // Undoes the bone's placement in reverse order: position first, then rotation, then scale.
    Vec3 offset{world.x - boneFrame->worldPos.x, world.y - boneFrame->worldPos.y, world.z - boneFrame->worldPos.z};
    Vec3 local;
    QuatRotateVec3Inverse(&local, boneFrame->worldQ, offset);
    const float inverse = 1.0f / boneFrame->worldScale;
    moved[v] = Vec3{local.x * inverse, local.y * inverse, local.z * inverse};
  }

  std::vector<uint32_t> newNumber(count);
  std::vector<uint32_t> order;
  order.reserve(count);
  m.boneVertexCounts.clear();
  for (size_t k = 0; k < nodeCount; ++k) {
    uint16_t n = 0;
    for (uint32_t v = 0; v < count; ++v) {
      if (m.vertexBones[v] != k) continue;
      // newNumber maps old to new and order maps new to old. With nodes {1, 0, 1} for three
      // vertices, order is {1, 0, 2} and newNumber is {1, 0, 2}.
      newNumber[v] = uint32_t(order.size());
      order.push_back(v);
      ++n;
    }
    m.boneVertexCounts.push_back(n);
  }

  std::vector<Vec3> vertices(count);
  std::vector<uint8_t> bones(count);
  for (uint32_t i = 0; i < count; ++i) {
    vertices[i] = moved[order[i]];
    bones[i] = m.vertexBones[order[i]];
  }
  m.vertices = std::move(vertices);
  m.vertexBones = std::move(bones);
  // Stopping at cornerCount leaves the end marker alone; 0xFFFF is no vertex number to look up in
  // newNumber.
  for (uint32_t c = 0; c < m.cornerCount && c < m.indices.size(); ++c) m.indices[c] = uint16_t(newNumber[m.indices[c]]);
  for (uint16_t& v : m.litVertexVertex) v = uint16_t(newNumber[v]);
  m.boneNames.clear();
}
