// The two tree queries the shared segment queries, the sweeps and the
// hero's zone test walk with; one query runs at a time. And the walk over
// the faces of one level object that a world segment crosses.
#pragma once

#include "math/box_tree.h"
#include "math/collision/object_space.h"
#include "math/geometry_queries.h"
#include "resources/scene/level_mesh.h"
#include "resources/scene/mesh_object.h"

#include <cstdint>
#include <vector>

extern BoxTreeQuery ObjectTreeQuery;
extern BoxTreeQuery FaceTreeQuery;

// An entry of the collision candidate list: a level object, one of its
// mesh's faces and the object's index in LevelObjectList.
struct CollisionCandidate {
  MeshNode* object = nullptr;
  uint16_t face = 0;
  int32_t objectIndex = 0;
};
// The faces the last sphere-sweep step gathered around the sphere.
extern std::vector<CollisionCandidate> CollisionCandidates;

// Calls onFace(face, hit, localStart) for every face of `node`'s mesh that
// the world segment start..end crosses on a side of `sideMask`, in face-tree
// order, with the hit in the object's space; stops and returns true when
// onFace returns true.
template <class OnFace>
bool WalkNodeFaceHits(MeshNode* node, const Vec3& start, const Vec3& end, uint32_t sideMask,
                      OnFace onFace) {
  auto* mesh = static_cast<LevelMesh*>(node->mesh);
  const Vec3 localStart = WorldToObjectLocal(&node->frame, start);
  const Vec3 localEnd = WorldToObjectLocal(&node->frame, end);
  BoxTreeQuerySegment(&FaceTreeQuery, &mesh->tree, localStart, localEnd);
  const MeshFaces faces = mesh->Faces();
  const uint32_t faceCount = faces.FaceCount();
  for (uint16_t face : FaceTreeQuery.results) {
    if (face >= faceCount || !faces.FaceIsValid(face)) continue;
    SegmentHit hit;
    SegmentFaceTest(&hit, localStart, localEnd, faces, face, sideMask);
    if (hit.flags == 0) continue;
    if (onFace(face, hit, localStart)) return true;
  }
  return false;
}
