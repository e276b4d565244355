// The self-contained ray query: the same object and face walk as the world
// segment queries, with every cursor and result kept in the query object.
#include "math/collision/ray_query.h"

#include "math/collision/object_space.h"
#include "math/frame.h"
#include "math/geometry_queries.h"
#include "math/quaternion.h"
#include "resources/level/level_tables.h"

#include <cmath>

// Casts a segment at the level objects and keeps the nearest face in the caller's RayQuery.
// RayQueryCast narrows the objects through their box tree and carries the segment into each one's
// space, where TestObjectFaces lowers q->distance whenever a closer face turns up; only the
// winning point is carried back to the world. The RayQueryGetHit functions look the object up
// again by index in LevelObjectList, so that list must not change between the cast and the lookup.
// They do not read q->hit, so the caller has to check it first.
RayQuery* WorldRayQuery = nullptr;

namespace {

MeshNode* HitListNode(const RayQuery* query) {
  if (query->hitObjectIndex < 0 || size_t(query->hitObjectIndex) >= LevelObjectList.size()) return nullptr;
  return LevelObjectList[query->hitObjectIndex].node;
}

void TestObjectFaces(RayQuery* q, const ObjectNodeEntry& entry, bool& found) {
  MeshNode* node = q->currentObject;
  auto* mesh = static_cast<LevelMesh*>(node->mesh);
  BoxTreeQuerySegment(&q->faceQuery, &mesh->tree, q->localStart, q->localEnd);
  const MeshFaces faces = mesh->Faces();
  const uint32_t faceCount = faces.FaceCount();
  for (q->faceCursor = 0; q->faceCursor < q->faceQuery.results.size(); ++q->faceCursor) {
    const uint16_t face = q->faceQuery.results[q->faceCursor];
    // The tree's results are checked against the mesh's face count before the face is read.
    if (face >= faceCount || !faces.FaceIsValid(face)) continue;
    SegmentFaceTest(&q->lastFaceHit, q->localStart, q->localEnd, faces, face, kHitFront);
    if (q->lastFaceHit.flags == 0) continue;
    Vec3Sub(&q->delta, q->lastFaceHit.point, q->localStart);
    // World units, so that hits on objects of different scales compare.
    const float d = ObjectLengthToWorld(&node->frame, std::sqrt(Vec3LengthSq(q->delta)));
    // Equal distances pass, so the later of two equally near faces is kept.
    if (d > q->distance) continue;
    q->hitObject = node;
    q->distance = d;
    q->localHitPoint = q->lastFaceHit.point;
    q->hitObjectIndex = entry.objectIndex;
    q->hitFace = face;
    found = true;
  }
}

}  // namespace

uint64_t RayQueryCasts = 0;

int RayQueryCast(RayQuery* q, const Vec3* start, const Vec3* end) {
  if (start->x == end->x && start->y == end->y && start->z == end->z) return 0;
  ++RayQueryCasts;
  Vec3Sub(&q->delta, *end, *start);
  // The segment's own length is the first limit: from (0,0,0) to (3,4,0) it is 5, and a face must
  // lie within that to count.
  q->distance = std::sqrt(Vec3LengthSq(q->delta));
  q->worldPoint = {0.0f, 0.0f, 0.0f};
  q->hit = 0;
  q->hitObjectIndex = 0;
  q->hitFace = 0;
  if (!ObjectBoxTree || !ObjectBoxTree->root) return 0;
  BoxTreeQuerySegment(&q->objectQuery, ObjectBoxTree.get(), *start, *end);
  bool found = false;
  for (q->objectCursor = 0; q->objectCursor < q->objectQuery.results.size(); ++q->objectCursor) {
    const uint16_t leaf = q->objectQuery.results[q->objectCursor];
    if (leaf >= ObjectBoxEntries.size()) continue;
    const ObjectNodeEntry& entry = ObjectBoxEntries[leaf];
    MeshNode* node = entry.node;
    // Comparing with the whole mask demands both bits; a plain non-zero test would let through an
    // object that has only one of them.
    if (node == nullptr || node->mesh == nullptr || (node->objectFlags & (kObjectCollides | kObjectDrawn)) != (kObjectCollides | kObjectDrawn)) continue;
    q->currentObject = node;
    q->localStart = WorldToObjectLocal(&node->frame, *start);
    q->localEnd = WorldToObjectLocal(&node->frame, *end);
    TestObjectFaces(q, entry, found);
  }
  // After a miss, hitObject, name, localHitPoint and hitObjectFlags still hold an earlier cast's
  // values, so they mean something only while hit is 1.
  if (!found) return 0;
  q->name = q->hitObject->name;
  q->hit = 1;
  q->worldPoint = ObjectLocalToWorld(&q->hitObject->frame, q->localHitPoint);
  q->hitObjectFlags = int(q->hitObject->objectFlags);
  return 1;
}

CompiledMesh* RayQueryGetHitMesh(RayQuery* query) {
  MeshNode* node = HitListNode(query);
  return node ? node->mesh : nullptr;
}

Frame* RayQueryGetHitFrame(RayQuery* query) {
  MeshNode* node = HitListNode(query);
  return node ? &node->frame : nullptr;
}

Vec3* RayQueryGetHitNormal(RayQuery* query, Vec3* out) {
  *out = {0.0f, 0.0f, 0.0f};
  MeshNode* node = HitListNode(query);
  if (node == nullptr || node->mesh == nullptr) return out;
  const CompiledMesh& mesh = *node->mesh;
  if (query->hitFace < 0 || uint32_t(query->hitFace) >= mesh.faceCount ||
      size_t(query->hitFace) >= mesh.facePlanes.size())
    return out;
  Frame* world = WorldFrame();
  if (!node->frame.worldValid) FrameUpdateWorld(&node->frame);
  if (!world->worldValid) FrameUpdateWorld(world);
  // A normal is a direction, so only the rotations apply: out by the object's, then back by the
  // world frame's. An object turned exactly like the world frame gets its stored normal back.
  QuatRotateVec3(out, node->frame.worldQ, mesh.facePlanes[query->hitFace].normal);
  return QuatRotateVec3Inverse(out, world->worldQ, *out);
}
