// Sphere sweeps: stepping along the path, gathering the candidate faces of
// each step through the object and face box trees, then up to fifteen face
// passes and one edge pass of push-outs.
#include "math/collision/sphere_sweeps.h"

#include "math/bounds.h"
#include "math/collision/object_space.h"
#include "math/collision/segment_query_state.h"
#include "math/frame.h"
#include "math/geometry_queries.h"
#include "resources/level/level_tables.h"

#include <cmath>
#include <functional>

namespace {

// Replays a frame's latest move as a moving sphere and pushes it out of the level faces it
// touches. RunSweep takes the frame back to the start, advances it in short steps, gathers the
// nearby faces at each step and repeats PushOut until a pass finds no contact. SweepSphere does
// this on a copy and only reports whether anything was touched, while the two character sweeps
// move the caller's frame. The tree queries and CollisionCandidates are shared, so one sweep must
// finish before another starts.
constexpr int kFacePasses = 15;
constexpr float kEdgeTolerance = 0.001f;
constexpr uint32_t kFaceMode = 9;  // front side, inside the face
constexpr uint32_t kEdgeMode = 5;  // front side, on an edge

// tracked has to follow moving, as the same frame or one carried by it; otherwise the push-outs
// would not shift the sphere.
struct Sweep {
  Frame* moving;    // the frame the push-outs move
  Frame* tracked;   // the frame that carries the sphere
  Vec3 centre;      // sphere centre in tracked's space
  float radius;
  bool flatPush;    // no push along the touched object's y axis
};

void GatherCandidates(const BBox& worldBox) {
  // Clearing before the tree check means a level without a tree leaves no faces from an earlier
  // step.
  CollisionCandidates.clear();
  if (!ObjectBoxTree || !ObjectBoxTree->root) return;
  BoxTreeQueryBox(&ObjectTreeQuery, ObjectBoxTree.get(), worldBox);
  for (uint16_t leaf : ObjectTreeQuery.results) {
    if (leaf >= ObjectBoxEntries.size()) continue;
    const ObjectNodeEntry& entry = ObjectBoxEntries[leaf];
    MeshNode* node = entry.node;
    if (node == nullptr || node->mesh == nullptr || (node->objectFlags & kObjectCollides) == 0) continue;
    BBox local;
    TransformBBox(&local, &node->frame, WorldFrame(), worldBox);
    BoxTreeQueryBox(&FaceTreeQuery, &static_cast<LevelMesh*>(node->mesh)->tree, local);
    for (uint16_t face : FaceTreeQuery.results) CollisionCandidates.push_back({node, face, entry.objectIndex});
  }
}

// One walk over the candidates; returns the number of contacts.
int PushOut(const Sweep& s, uint32_t mode) {
  int contacts = 0;
  for (const CollisionCandidate& c : CollisionCandidates) {
    MeshNode* node = c.object;
    const MeshFaces faces = node->mesh->Faces();
    if (c.face >= faces.FaceCount() || !faces.FaceIsValid(c.face)) continue;
    Vec3 world;
    // The centre is worked out afresh for each candidate because the push for the previous one may
    // have moved the frame.
    FrameLocalToWorldPoint(&world, s.tracked, s.centre);
    const Vec3 centre = WorldToObjectLocal(&node->frame, world);
    float r = (s.radius == 0.0f ? 1.0f : s.radius) * WorldFrame()->worldScale;
    if (r == 0.0f) r = 1.0f;
    float localRadius;
    // The radius is turned into the object's own units: 30 against an object of scale 2 becomes
    // 15.
    RelativeScale(&localRadius, node->frame.worldScale, r);
    SegmentHit hit;
    SphereFaceContact(&hit, centre, localRadius, faces, c.face, mode, kEdgeTolerance);
    if (hit.flags == 0) continue;
    ++contacts;
    Vec3 away, dir;
    Vec3Sub(&away, centre, hit.point);
    Vec3Normalized(&away, &dir);
    Vec3 push;
    // The push is the depth of overlap: a sphere of radius 10 whose contact lies 7 from the centre
    // moves 3. A centre exactly on the contact has no direction, so its push is zero, yet it still
    // counts as a contact.
    Vec3Scale(&push, dir, localRadius - std::sqrt(Vec3LengthSq(away)));
    if (s.flatPush) push.y = 0.0f;
    FrameTranslate(s.moving, &node->frame, push);
  }
  return contacts;
}

// Steps frame `moving` back to where tracked sat at `from`, then forward
// again with push-outs. Returns the number of contacts.
int RunSweep(const Sweep& s, const Vec3& from, const std::function<BBox()>& queryBox) {
  Vec3 start, delta;
  GetWorldPosition(&start, s.tracked);
  // The caller has already moved the frame, so the path is its present position minus from.
  Vec3Sub(&delta, start, from);
  const float length = std::sqrt(Vec3LengthSq(delta));
  // Steps shorter than the radius keep the sphere from jumping over a thin wall between two
  // positions.
  const float step = 0.75f * s.radius;
  Vec3 back;
  Vec3Negated(&back, delta);
  FrameTranslate(s.moving, WorldFrame(), back);
  int steps = 1;
  Vec3 stepVector = delta;
  if (step > 0.0f && length >= step) {
    // Adding 1 before truncating keeps each step under the limit: radius 20 gives a step of 15,
    // and a path of 40 becomes 3 steps of about 13.3.
    steps = int(length / step + 1.0f);
    Vec3Scale(&stepVector, delta, 1.0f / float(steps));
  }
  int contacts = 0;
  for (int i = 0; i < steps; ++i) {
    CollisionCandidates.clear();
    FrameTranslate(s.moving, WorldFrame(), stepVector);
    GatherCandidates(queryBox());
    // Leaving one face can press the sphere into another, so the passes repeat until none touches;
    // the cap ends it in a corner where the pushes never settle.
    for (int pass = 0; pass < kFacePasses; ++pass) {
      const int found = PushOut(s, kFaceMode);
      contacts += found;
      if (found == 0) break;
    }
    // Edges come after the faces, so they are tested from where the face pushes left the sphere.
    contacts += PushOut(s, kEdgeMode);
  }
  return contacts;
}

void SweepCharacter(Frame* frame, Frame* refFrame, Vec3* from, float radius, Frame* axesFrame, float below,
                    float above, float centreOffset, bool flat) {
  // This overwrites the axes frame's position for good; from here on it serves only to give the
  // box its axes.
  FrameSetPosition(axesFrame, WorldFrame(), Vec3{0.0f, 0.0f, 0.0f});
  const Sweep s{frame, refFrame, {0.0f, -centreOffset, 0.0f}, radius, flat};
  RunSweep(s, *from, [&] {
    Vec3 p1, p2;
    FrameGetPosition(&p1, refFrame, axesFrame);
    FrameGetPosition(&p2, frame, axesFrame);
    // The box spans the sphere in x and z, but in y it runs from radius + below under refFrame's y
    // value to above past frame's: with p1.y -100, radius 10 and below 5, the lower bound is -115.
    const BBox box{{p1.x - radius, p1.y - (radius + below), p1.z - radius},
                   {p1.x + radius, p2.y + above, p1.z + radius}};
    BBox world;
    TransformBBox(&world, WorldFrame(), axesFrame, box);
    return world;
  });
  // The caller's from takes the corrected position, so passing it to the next sweep continues from
  // where this one ended.
  GetWorldPosition(from, refFrame);
}

}  // namespace

float* RelativeScale(float* out, float scale, float value) {
  // Zero over zero gives NaN, which is replaced by 1 just as a zero ratio is.
  const float r = value / scale;
  *out = (r == 0.0f || std::isnan(r)) ? 1.0f : r;
  return out;
}

Vec3* Vec3Normalized(const Vec3* v, Vec3* out) {
  const float length = std::sqrt(Vec3LengthSq(*v));
  // A zero vector yields zero instead of a division by zero; PushOut relies on this when the
  // centre lies on the contact.
  if (length == 0.0f) return Vec3Zero(out);
  return Vec3Scale(out, *v, 1.0f / length);
}

int SweepSphere(Frame* frame, const Vec3* from, float radius) {
  // The minimum keeps the step length above zero; with a radius of 0 the whole path would be taken
  // in one step.
  if (radius < 0.1f) radius = 0.1f;
  // The stepping back and the pushes act on this copy, so the caller's frame is not the one moved.
  Frame copy(*frame);
  const Sweep s{&copy, &copy, {0.0f, 0.0f, 0.0f}, radius, false};
  const int contacts = RunSweep(s, *from, [&] {
    Vec3 p;
    GetWorldPosition(&p, &copy);
    return BBox{{p.x - radius, p.y - radius, p.z - radius}, {p.x + radius, p.y + radius, p.z + radius}};
  });
  return contacts > 0 ? 1 : 0;
}

void SweepPersoSphere(Frame* frame, Frame* refFrame, Vec3* from, float radius, Frame* axesFrame, float below,
                      float above, float centreOffset) {
  SweepCharacter(frame, refFrame, from, radius, axesFrame, below, above, centreOffset, true);
}

void SweepPersoSphere3D(Frame* frame, Frame* refFrame, Vec3* from, float radius, Frame* axesFrame, float below,
                        float above, float centreOffset) {
  SweepCharacter(frame, refFrame, from, radius, axesFrame, below, above, centreOffset, false);
}
