// The world segment queries: a walk of the object box tree, then of each
// admitted object's face tree in its local space, with the nearest-hit or
// first-hit rule. Distances are measured in world units so hits on objects
// of different scales compare fairly.
#include "math/collision/world_segment_queries.h"

#include "math/collision/last_hit.h"
#include "math/collision/object_space.h"
#include "math/collision/segment_query_state.h"
#include "math/geometry_queries.h"
#include "resources/level/level_tables.h"
#include "weapons/def_lists.h"

#include <cmath>
#include <cstring>

// Answers segment queries by walking the object box tree, then the faces of each admitted object,
// and handing each crossing to a callback that decides whether to go on. Nearest walks to the end
// with LastHit.distance as the running best; the blocked and first-hit queries can stop early, so
// what they meet first depends on tree order. CollideSegmentCandidates skips the tree and tests a
// ready-made face list. LastHit and the tree queries are globals, so a later query may overwrite
// an answer, and queries must not overlap.
LastHitRecord LastHit;
BoxTreeQuery ObjectTreeQuery;
std::vector<CollisionCandidate> CollisionCandidates;
BoxTreeQuery FaceTreeQuery;

// Leaves name, objectFlags and passesThrough as they were, so after a miss those can still
// describe an earlier hit.
void ResetLastHit() {
  LastHit.distance = kLastHitFar;
  LastHit.kind = kLastHitNone;
  LastHit.worldPoint = {0.0f, 0.0f, 0.0f};
  LastHit.objectIndex = 0;
  LastHit.faceIndex = 0;
}

// Cuts the name to fit the buffer with one byte kept for the terminator, so 40 characters become
// 31.
void SetLastHitName(const std::string& name) {
  const size_t n = std::min<size_t>(name.size(), sizeof(LastHit.name) - 1);
  std::memcpy(LastHit.name, name.data(), n);
  LastHit.name[n] = '\0';
}

namespace {

constexpr uint32_t kSideFront = 1;
constexpr uint32_t kSideBoth = 3;
constexpr uint32_t kSeeThroughButStops = 49;

bool AdmitCollides(uint32_t flags) { return (flags & kObjectCollides) != 0; }
// Any one of the kObjectSeenByBullets bits is enough here, whereas AdmitFlag10 compares the masked
// value because it needs both of its flags.
bool AdmitFiltered(uint32_t flags) { return (flags & kObjectCollides) && (flags & kObjectSeenByBullets); }
bool AdmitFlag10(uint32_t flags) { return (flags & (kObjectCollides | kObjectFlag10)) == (kObjectCollides | kObjectFlag10); }

struct FaceHit {
  const ObjectNodeEntry* entry;
  uint32_t face;
  Vec3 localPoint;
  float distance;  // world units
};

// A face past the end of the wall list counts as wall 0.
uint32_t FaceWall(const CompiledMesh& mesh, uint32_t face) {
  return face < mesh.faceWalls.size() ? mesh.faceWalls[face] : 0;
}

// Calls onHit for every face the segment crosses, objects in tree-walk
// order and faces in face-tree order; stops early when onHit returns true
// (and then returns 1).
template <class OnHit>
int WalkFaceHits(const Vec3& start, const Vec3& end, uint32_t sideMask, bool (*admit)(uint32_t), OnHit onHit) {
  if (!ObjectBoxTree || !ObjectBoxTree->root) return 0;
  BoxTreeQuerySegment(&ObjectTreeQuery, ObjectBoxTree.get(), start, end);
  // This loop reads the shared result list while onHit runs, so onHit must not start another walk.
  for (uint16_t leaf : ObjectTreeQuery.results) {
    if (leaf >= ObjectBoxEntries.size()) continue;
    const ObjectNodeEntry& entry = ObjectBoxEntries[leaf];
    MeshNode* node = entry.node;
    if (node == nullptr || node->mesh == nullptr || !admit(node->objectFlags)) continue;
    const bool stopped = WalkNodeFaceHits(
        node, start, end, sideMask, [&](uint16_t face, const SegmentHit& hit, const Vec3& localStart) {
          Vec3 d;
          Vec3Sub(&d, hit.point, localStart);
          // The local length is brought to world units: 18 units in an object of scale 0.5 count
          // as 9.
          const float distance = ObjectLengthToWorld(&node->frame, std::sqrt(Vec3LengthSq(d)));
          return onHit(FaceHit{&entry, face, hit.point, distance});
        });
    if (stopped) return 1;
  }
  return 0;
}

void WriteObjectResult(const FaceHit& best) {
  MeshNode* node = best.entry->node;
  SetLastHitName(node->name);
  LastHit.kind = kLastHitObject;
  LastHit.worldPoint = ObjectLocalToWorld(&node->frame, best.localPoint);
  LastHit.objectIndex = best.entry->objectIndex;
  LastHit.faceIndex = int(best.face);
  LastHit.objectFlags = int(node->objectFlags);
  LastHit.distance = best.distance;
}

// The nearest rule: a hit not farther than the best so far replaces it
// (ties: the later one). accept filters faces; taken sees each new best.
template <class Accept, class Taken>
int Nearest(const Vec3& start, const Vec3& end, uint32_t sideMask, bool (*admit)(uint32_t), Accept accept,
            Taken taken) {
  ResetLastHit();
  FaceHit best{};
  bool found = false;
  WalkFaceHits(start, end, sideMask, admit, [&](const FaceHit& h) {
    // LastHit.distance starts at kLastHitFar and shrinks with each nearer hit: after 12, a hit at
    // 9 replaces it, and a later one at 10 is dropped. Returning false keeps the walk going, since
    // tree order is not distance order.
    if (!accept(h) || h.distance > LastHit.distance) return false;
    best = h;
    found = true;
    LastHit.distance = h.distance;
    taken(h);
    return false;
  });
  if (!found) return 0;
  WriteObjectResult(best);
  return 1;
}

bool AnyFace(const FaceHit&) { return true; }
void Nothing(const FaceHit&) {}

bool NotSeeThrough(const FaceHit& h) {
  const uint32_t wall = FaceWall(*h.entry->node->mesh, h.face);
  return GetWallVTransparency(WallDefList, int32_t(wall)) == 0 || wall == kSeeThroughButStops;
}

}  // namespace

int CollideSegment(const Vec3* start, const Vec3* end) {
  return Nearest(*start, *end, kSideFront, AdmitCollides, AnyFace, Nothing);
}

int CollideSegmentFiltered(const Vec3* start, const Vec3* end) {
  return Nearest(*start, *end, kSideFront, AdmitFiltered, NotSeeThrough, Nothing);
}

int CollideSegmentBullet(const Vec3* start, const Vec3* end) {
  // The callback runs for each new best, so the last value written belongs to the face reported. A
  // wall that does not stop bullets gives 1 - 0 = 1, and a miss leaves the old value.
  return Nearest(*start, *end, kSideFront, AdmitFiltered, AnyFace, [](const FaceHit& h) {
    const int32_t wall = int32_t(FaceWall(*h.entry->node->mesh, h.face));
    LastHit.passesThrough = 1 - GetWallStopBullet(WallDefList, wall);
  });
}

int CollideSegmentFlag10(const Vec3* start, const Vec3* end) {
  return Nearest(*start, *end, kSideFront, AdmitFlag10, AnyFace, Nothing);
}

int CollideSegmentTwoSided(const Vec3* start, const Vec3* end) {
  return Nearest(*start, *end, kSideBoth, AdmitCollides, AnyFace, Nothing);
}

int IsSegmentBlocked(const Vec3* start, const Vec3* end) {
  return WalkFaceHits(*start, *end, kSideFront, AdmitCollides, [](const FaceHit&) { return true; });
}

int IsSegmentBlockedTwoSided(const Vec3* start, const Vec3* end) {
  return WalkFaceHits(*start, *end, kSideBoth, AdmitCollides, [](const FaceHit&) { return true; });
}

int IsSegmentBlockedByMaterial(const Vec3* start, const Vec3* end) {
  LastHit.distance = kLastHitFar;
  return WalkFaceHits(*start, *end, kSideFront, AdmitCollides, [](const FaceHit& h) {
    // The callback does not lower LastHit.distance, so this test only drops faces beyond
    // kLastHitFar and does not search for the nearest. Wall 49 gets no exception here, unlike in
    // NotSeeThrough.
    if (h.distance > LastHit.distance) return false;
    LastHit.faceIndex = int(h.face);
    return GetWallVTransparency(WallDefList, int32_t(FaceWall(*h.entry->node->mesh, h.face))) == 0;
  });
}

int CollideSegmentFirst(const Vec3* start, const Vec3* end) {
  LastHit.kind = kLastHitNone;
  LastHit.worldPoint = {0.0f, 0.0f, 0.0f};
  LastHit.objectIndex = 0;
  LastHit.faceIndex = 0;
  // Reports the first hit in tree order, which need not be the nearest one.
  return WalkFaceHits(*start, *end, kSideFront, AdmitCollides, [](const FaceHit& h) {
    WriteObjectResult(h);
    return true;
  });
}

int CollideSegmentCandidates(const Vec3* start, const Vec3* end) {
  ResetLastHit();
  // Candidates carry an object and an index but no table entry, so best supplies one for FaceHit
  // to point at and must live until WriteObjectResult has run.
  ObjectNodeEntry best{};
  FaceHit bestHit{};
  bool found = false;
  for (const CollisionCandidate& c : CollisionCandidates) {
    MeshNode* node = c.object;
    if (node == nullptr || node->mesh == nullptr || (node->objectFlags & kObjectCollides) == 0) continue;
    const MeshFaces faces = node->mesh->Faces();
    if (c.face >= faces.FaceCount() || !faces.FaceIsValid(c.face)) continue;
    // Candidates may belong to different objects, so the segment is converted anew for each.
    const Vec3 localStart = WorldToObjectLocal(&node->frame, *start);
    const Vec3 localEnd = WorldToObjectLocal(&node->frame, *end);
    SegmentHit hit;
    SegmentFaceTest(&hit, localStart, localEnd, faces, c.face, kSideFront);
    if (hit.flags == 0) continue;
    Vec3 d;
    Vec3Sub(&d, hit.point, localStart);
    const float distance = ObjectLengthToWorld(&node->frame, std::sqrt(Vec3LengthSq(d)));
    // As in Nearest, a tie goes to the later candidate.
    if (distance > LastHit.distance) continue;
    LastHit.distance = distance;
    best = ObjectNodeEntry{c.objectIndex, node};
    bestHit = FaceHit{&best, c.face, hit.point, distance};
    found = true;
  }
  if (!found) return 0;
  bestHit.entry = &best;
  WriteObjectResult(bestHit);
  return 1;
}
