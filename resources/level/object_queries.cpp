// Object and mesh queries over instanced models and the level's objects.
// None keeps state of its own.
#include "resources/level/object_queries.h"

#include "math/quaternion.h"
#include "platform/ascii.h"
#include "resources/level/level_tables.h"
#include "shell/fatal_error.h"
#include "weapons/world_objects.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The skeleton node of a bone, its world placement brought up to date.
MeshNode* BoneNode(MeshObject& skeleton, const CompiledMesh& mesh, unsigned bone) {
  if (bone >= skeleton.nodes.size())
    RaiseGameError(0, "Mesh " + mesh.name + ": bone " + std::to_string(bone) + " has no skeleton node");
  MeshNode* node = skeleton.nodes[bone].get();
  // Posing changes local placements, so the world values are refreshed before a caller reads them.
  FrameUpdateWorld(&node->frame);
  return node;
}

// Scale, then rotation, then translation; another order would scale or turn the node's position as
// well. With scale 2, no rotation and position (10, 0, 0), the vertex (1, 0, 0) lands at (12, 0,
// 0).
Vec3 PlaceByNode(const MeshNode& node, const Vec3& v) {
  Vec3 scaled{v.x * node.frame.worldScale, v.y * node.frame.worldScale, v.z * node.frame.worldScale};
  Vec3 r;
  QuatRotateVec3(&r, node.frame.worldQ, scaled);
  return Vec3{r.x + node.frame.worldPos.x, r.y + node.frame.worldPos.y, r.z + node.frame.worldPos.z};
}

// A vertex beyond the bone table belongs to bone 0, so a mesh without bone data follows the
// skeleton's first node as a rigid piece.
unsigned VertexBone(const CompiledMesh& mesh, size_t vertex) {
  return vertex < mesh.vertexBones.size() ? mesh.vertexBones[vertex] : 0u;
}

// The blank in the format matches any amount of white space, none included, so "ARM-12" and "ARM -
// 12" both give 12. Only the last dash counts: "A-3-7" gives 7.
bool PartNumber(const std::string& name, int* number) {
  const size_t dash = name.rfind('-');
  if (dash == std::string::npos) return false;
  return std::sscanf(name.c_str() + dash, "- %d", number) == 1;
}

}  // namespace

// ReadLevelObjectNames upper-cases the names of meshed nodes, so callers should pass upper-case
// text.
int FindObjectIndexByName(const std::string& name) {
  const auto& nodes = LevelRenderObject.nodes;
  for (size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i]->mesh && nodes[i]->name == name) return int(i);
  return -1;
}

MeshNode* FindObjectByName(const std::string& name) {
  const int index = FindObjectIndexByName(name);
  return index < 0 ? nullptr : LevelRenderObject.nodes[index].get();
}

MeshNode* FindObjectPart(MeshObject& object, const std::string& name) {
  for (auto& node : object.nodes)
    if (EqualsNoCaseAscii(node->name, name)) return node.get();
  return nullptr;
}

// Only the number is compared: "HEAD-3" can return a node called "ARM - 3".
MeshNode* FindObjectPartByNumber(MeshObject& object, const std::string& name) {
  int wanted = 0;
  if (!PartNumber(name, &wanted)) return nullptr;
  for (auto& node : object.nodes) {
    int number = 0;
    if (PartNumber(node->name, &number) && number == wanted) return node.get();
  }
  return nullptr;
}

MeshNode* FindNodeFrameByName(MeshObject& object, const std::string& name) { return FindObjectPart(object, name); }

MeshNode* FindObjectFrameByName(MeshObject& object, const std::string& name) {
  return FindNodeFrameByName(object, name);
}

int CountObjectVertices(const MeshObject& object) {
  int count = 0;
  for (const auto& node : object.nodes)
    if (node->mesh) count += int(node->mesh->vertexCount);
  return count;
}

int CountObjectLitVertices(const MeshObject& object) {
  int count = 0;
  for (const auto& node : object.nodes)
    if (node->mesh) count += node->mesh->litVertexCount;
  return count;
}

void ComputeMeshVerticesWorld(MeshObject& skeleton, const CompiledMesh& mesh, Vec3* out) {
  MeshNode* node = nullptr;
  unsigned bone = 0;
  for (uint32_t i = 0; i < mesh.vertexCount && i < mesh.vertices.size(); ++i) {
    const unsigned b = VertexBone(mesh, i);
    // The node is looked up and its frame refreshed only when the bone changes: bones 0, 0, 4, 4,
    // 0 cost three lookups.
    if (!node || b != bone) {
      node = BoneNode(skeleton, mesh, b);
      bone = b;
    }
    out[i] = PlaceByNode(*node, mesh.vertices[i]);
  }
}

// Copies positions already computed per mesh vertex, such as those from ComputeMeshVerticesWorld,
// into lit-vertex order. Several lit vertices may refer to one position.
void GatherLitVertexPositions(const CompiledMesh& mesh, const Vec3* positions, Vec3* out) {
  for (int i = 0; i < mesh.litVertexCount && size_t(i) < mesh.litVertexVertex.size(); ++i)
    out[i] = positions[mesh.litVertexVertex[i]];
}

// The bone comes from the lit vertex's mesh vertex, but the normal has an index of its own.
// Normals are only rotated, since scale and position would spoil a direction.
void ComputeLitVertexNormalsWorld(MeshObject& skeleton, const CompiledMesh& mesh, Vec3* out) {
  for (int i = 0; i < mesh.litVertexCount && size_t(i) < mesh.litVertexVertex.size(); ++i) {
    MeshNode* node = BoneNode(skeleton, mesh, VertexBone(mesh, mesh.litVertexVertex[i]));
    const Vec4& n = mesh.litNormals.at(mesh.litVertexNormal.at(i));
    QuatRotateVec3(&out[i], node->frame.worldQ, Vec3{n.x, n.y, n.z});
  }
}

float ComputeMaxVertexDistance(MeshObject& skeleton, const MeshObject& skin, const Vec3& point) {
  float best = 0.0f;
  for (const auto& part : skin.nodes) {
    if (!part->mesh) continue;
    const CompiledMesh& mesh = *part->mesh;
    for (uint32_t i = 0; i < mesh.vertexCount && i < mesh.vertices.size(); ++i) {
      // The bone numbers of all skin parts refer to this one skeleton.
      const Vec3 p = PlaceByNode(*BoneNode(skeleton, mesh, VertexBone(mesh, i)), mesh.vertices[i]);
      const float dx = p.x - point.x, dy = p.y - point.y, dz = p.z - point.z;
      best = std::max(best, std::sqrt(dx * dx + dy * dy + dz * dz));
    }
  }
  return best;
}

// Each face has three indices, so face 4 starts at index 12. The bone of its first vertex stands
// for the whole face, even if the other corners follow other bones.
MeshNode* GetFacePart(MeshObject& skeleton, const CompiledMesh& mesh, int face) {
  const uint16_t first = mesh.indices.at(size_t(face) * 3);
  return BoneNode(skeleton, mesh, VertexBone(mesh, first));
}

void GetFaceNormalWorld(Vec3* out, MeshObject& skeleton, const CompiledMesh& mesh, int face) {
  MeshNode* node = GetFacePart(skeleton, mesh, face);
  Vec3 rotated;
  QuatRotateVec3(&rotated, node->frame.worldQ, mesh.facePlanes.at(size_t(face)).normal);
  // The second, inverse rotation expresses the normal relative to WorldFrame, a step that
  // ComputeLitVertexNormalsWorld does not take.
  QuatRotateVec3Inverse(out, WorldFrame()->worldQ, rotated);
}

void ClearLevelObjectFlags(int objectIndex) {
  if (objectIndex < 0) return;
  // The two lists are checked separately, since the index may fall inside one and not the other.
  if (size_t(objectIndex) < LevelObjectList.size() && LevelObjectList[objectIndex].node)
    LevelObjectList[objectIndex].node->objectFlags &= ~uint32_t(3);
  if (size_t(objectIndex) < LevelObjectStateList.size() && LevelObjectStateList[objectIndex].node)
    LevelObjectStateList[objectIndex].node->objectFlags &= ~uint32_t(3);
  // Set for every index that is not negative, even when neither list held a node.
  BoxesDirty = 1;
}
