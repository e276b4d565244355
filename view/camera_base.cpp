// The effect camera's view data and its face search; see camera_base.h.
#include "view/camera_base.h"

#include "math/box_tree.h"
#include "math/collision/ray_query.h"
#include "math/quaternion.h"
#include "render/fx_polygon.h"
#include "render/fx_polygon_clip.h"
#include "render/fx_polygon_pool.h"
#include "render/material_cache.h"
#include "resources/level/level_tables.h"
#include "resources/scene/level_mesh.h"
#include "resources/scene/mesh_object.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Side planes sit this far inside the eye, so that the eye itself is out.
constexpr float kSidePlaneOffset = 0.0001f;
constexpr float kPi = 3.14159265358979f;
constexpr float kLookAheadDistance = 100.0f;

Vec3 Rotated(const Quaternion& q, const Vec3& v) {
  Vec3 r;
  QuatRotateVec3(&r, q, v);
  return r;
}

// Stretches the box just enough to hold the point. Starting from EmptyBox, the first point becomes
// both corners.
void Grow(BBox& box, const Vec3& p) {
  box.min = Vec3{std::min(box.min.x, p.x), std::min(box.min.y, p.y), std::min(box.min.z, p.z)};
  box.max = Vec3{std::max(box.max.x, p.x), std::max(box.max.y, p.y), std::max(box.max.z, p.z)};
}

// An inverted box, min above max: growing it by x = 5 gives min(big, 5) = 5 and max(-big, 5) = 5.
BBox EmptyBox() {
  const float big = std::numeric_limits<float>::max();
  return BBox{{big, big, big}, {-big, -big, -big}};
}

// Compares the first two characters only, so "R1" also admits a name starting "R10". A null, empty
// or one-character code matches nothing.
bool StartsWithCode(const std::string& name, const char* code) {
  return code && code[0] && code[1] && name.size() >= 2 && name[0] == code[0] && name[1] == code[1];
}

}  // namespace

CameraBase::CameraBase() {
  Vec3 p;
  GetWorldPosition(&p, &frame);
  // Only the direction counts here: the camera starts out looking along world +Z.
  LookAt(Vec3{p.x, p.y, p.z + kLookAheadDistance});
  roll = 0.0f;
  viewDataValid = 0;
}

void CameraBase::Update() {
  // The roll goes in before the planes and bounds are computed, so both follow the rolled frame.
  FrameRotate(&frame, &frame, QuatFromAxisAngle(UnitZ, roll));
  UpdateFrustumPlanes();
  UpdateHalfAngleTangent();
  // Must come before UpdateViewBounds, whose ScreenToWorld calls check for stale data again. The
  // tangent must be ready by then too, since ScreenToWorld divides by it.
  viewDataValid = 1;
  UpdateViewBounds();
}

// CollectFaces hands over each candidate face here, with the eye in the mesh's frame; this version
// ignores it.
void CameraBase::OnFaceInView(CompiledMesh*, Frame*, float, float, float, int) {}

void CameraBase::SetPosition(const Vec3& world) {
  FrameSetPosition(&frame, WorldFrame(), world);
  // Setters only mark the view data stale, so several changes in a row share one recomputation.
  viewDataValid = 0;
}

void CameraBase::LookAt(const Vec3& world) {
  FrameUpdateWorld(&frame);
  Vec3 direction;
  Vec3Sub(&direction, world, frame.worldPos);
  FrameSetOrientation(&frame, WorldFrame(), QuatFromLookAt(direction, NegUnitY));
  viewDataValid = 0;
}

void CameraBase::SetNearFar(float nearValue, float farValue) {
  nearDistance = nearValue;
  farDistance = farValue;
  viewDataValid = 0;
}

// All six normals point into the view: a point p is inside a plane when dot(normal, p) is at least
// its distance.
void CameraBase::UpdateFrustumPlanes() {
  FrameUpdateWorld(&frame);
  const Quaternion& r = frame.worldQ;
  const Vec3& p = frame.worldPos;
  // fieldOfView is the full angle in degrees, so dividing by 360 gives half of it in radians: 90
  // becomes 0.785, and c and s are both 0.707.
  const float half = fieldOfView * kPi / 360.0f;
  const float c = std::cos(half);
  const float s = std::sin(half);
  const Vec3 sides[4] = {{c, 0.0f, s}, {-c, 0.0f, s}, {0.0f, -c, s}, {0.0f, c, s}};
  for (int i = 0; i < 4; ++i) {
    const Vec3 n = Rotated(r, sides[i]);
    planes[i] = Plane{n, Vec3Dot(n, p) + kSidePlaneOffset};
  }
  const Vec3 forward = Rotated(r, UnitZ);
  Vec3 nearPoint, farPoint;
  Vec3Scale(&nearPoint, forward, nearDistance);
  Vec3Add(&nearPoint, nearPoint, p);
  Vec3Scale(&farPoint, forward, farDistance);
  Vec3Add(&farPoint, farPoint, p);
  planes[kPlaneNear] = Plane{forward, Vec3Dot(forward, nearPoint)};
  const Vec3 back{-forward.x, -forward.y, -forward.z};
  planes[kPlaneFar] = Plane{back, Vec3Dot(back, farPoint)};
}

void CameraBase::UpdateHalfAngleTangent() { halfAngleTangent = std::tan(fieldOfView * kPi / 360.0f); }

// The world-axis box around the eight corners of the view volume. It is larger than the volume
// itself, so it serves for a first, coarse selection.
void CameraBase::UpdateViewBounds() {
  BBox box = EmptyBox();
  for (float depth : {nearDistance, farDistance})
    for (float u : {0.0f, 1.0f})
      for (float v : {0.0f, 1.0f}) Grow(box, ScreenToWorld(u, v, depth));
  viewBounds = box;
}

// u and v run from 0 to 1 across the view, with 0.5 on the axis. At 90 degrees and depth 100, k is
// 0.005, so u = 1 gives local x = 100 and v = 1 gives y = -100.
Vec3 CameraBase::ScreenToWorld(float u, float v, float depth) {
  UpdateIfStale();
  const float k = 0.5f / (depth * halfAngleTangent);
  const Vec3 local{(u - 0.5f) / k, -(v - 0.5f) / k, depth};
  Vec3 world;
  FrameLocalToWorldPoint(&world, &frame, local);
  return world;
}

// Transforms the corners themselves rather than viewBounds, which keeps the box tighter in a
// rotated frame. Translation, rotation and scale are undone in that order; worldScale must not be
// 0.
BBox CameraBase::ViewBoundsInFrame(Frame* f) {
  UpdateIfStale();
  FrameUpdateWorld(f);
  BBox box = EmptyBox();
  for (float depth : {nearDistance, farDistance}) {
    for (float u : {0.0f, 1.0f}) {
      for (float v : {0.0f, 1.0f}) {
        Vec3 p = ScreenToWorld(u, v, depth);
        Vec3Sub(&p, p, f->worldPos);
        QuatRotateVec3Inverse(&p, f->worldQ, p);
        Vec3Scale(&p, p, 1.0f / f->worldScale);
        Grow(box, p);
      }
    }
  }
  return box;
}

// A null first code turns the name filter off.
void CameraBase::CollectFacesInView() { CollectFaces(nullptr, nullptr); }

void CameraBase::CollectFacesInViewByCode(const char* codeA, const char* codeB) {
  // Two empty codes would admit nothing; keep the filter on all the same.
  CollectFaces(codeA ? codeA : "", codeB ? codeB : "");
}

// Narrows down in two steps: objects whose boxes meet viewBounds, then faces of each mesh whose
// boxes meet the view box in that mesh's frame. Faces are not tested against the planes, so some
// reported ones may lie outside the view.
void CameraBase::CollectFaces(const char* codeA, const char* codeB) {
  UpdateIfStale();
  // The result lists belong to this shared query object and are read while OnFaceInView runs, so a
  // handler must not start another query on it.
  RayQuery* q = WorldRayQuery;
  if (!q || !ObjectBoxTree || !ObjectBoxTree->root) return;
  BoxTreeQueryBox(&q->objectQuery, ObjectBoxTree.get(), viewBounds);
  for (size_t i = 0; i < q->objectQuery.results.size(); ++i) {
    const uint16_t leaf = q->objectQuery.results[i];
    if (leaf >= ObjectBoxEntries.size()) continue;
    MeshNode* node = ObjectBoxEntries[leaf].node;
    constexpr uint32_t kCollidable = kObjectCollides | kObjectDrawn;
    if (!node || !node->mesh || (node->objectFlags & kCollidable) != kCollidable) continue;
    if (codeA && !StartsWithCode(node->mesh->name, codeA) && !StartsWithCode(node->mesh->name, codeB)) continue;
    // Unchecked cast: nodes listed in ObjectBoxEntries have to carry a LevelMesh.
    auto* mesh = static_cast<LevelMesh*>(node->mesh);
    const BBox box = ViewBoundsInFrame(&node->frame);
    Vec3 eye;
    FrameGetPosition(&eye, &frame, &node->frame);
    BoxTreeQueryBox(&q->faceQuery, &mesh->tree, box);
    for (size_t k = 0; k < q->faceQuery.results.size(); ++k)
      OnFaceInView(mesh, &node->frame, eye.x, eye.y, eye.z, q->faceQuery.results[k]);
  }
}

// Returns the input itself when no selected plane changes it, another polygon when one does, or
// null when nothing is left. The input is never recycled here and stays the caller's in every
// case.
FxPolygon* ClipFxPolygonToView(FxPolygon* polygon, CameraBase& camera, int32_t planeBits) {
  camera.UpdateIfStale();
  static constexpr CameraPlane kOrder[kCameraPlaneCount] = {kPlaneNear,  kPlaneFar,   kPlaneMinusX,
                                                            kPlanePlusX, kPlanePlusY, kPlaneMinusY};
  FxPolygon* current = polygon;
  for (CameraPlane plane : kOrder) {
    if (!(planeBits & kCameraPlaneBits[plane])) continue;
    FxPolygon* next = ClipFxPolygonByPlane(current, camera.planes[plane]);
    // Recycles intermediate results only: if near turns the input into A and far turns A into B, A
    // goes back to the pool. This precedes the null return so that A is also recycled when B is
    // null.
    if (next != current && current != polygon && FxPolygonPoolInstance)
      FxPolygonPoolInstance->Recycle(current, MaterialCacheInstance);
    if (!next) return nullptr;
    current = next;
  }
  return current;
}
