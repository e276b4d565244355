// The chase camera, the game's third-person view: a pivot at the followed
// character's head turned as he is (and by the hero's aim), a place behind
// and above the pivot pulled in front of any wall between them, lifted over
// the head when it comes too close, and smoothed towards every frame.
#include "characters/hero_aim_recenter.h"
#include "math/angles.h"
#include "math/box_tree.h"
#include "math/collision/object_space.h"
#include "math/collision/world_segment_queries.h"
#include "math/geometry_queries.h"
#include "math/quaternion.h"
#include "resources/level/level_tables.h"
#include "resources/scene/level_mesh.h"
#include "shell/frame_state.h"
#include "view/camera_characters.h"
#include "view/camera_modes.h"
#include "view/camera_tables.h"

#include <cmath>
#include <cstring>

namespace {

constexpr float kSnapDistance = 1000.0f;
constexpr float kSnapHeight = 200.0f;
constexpr float kBackProbe = 150.0f;    // behind the pivot, scaled
constexpr float kBlockedShift = -200.0f;
constexpr float kLookHeight = -20.0f;
constexpr float kCameraHeight = -10.0f;
constexpr float kCameraBack = 150.0f;
constexpr float kWallKeep = 0.99f;  // of the way from the look point to a wall
constexpr float kTooCloseAboveEye = 50.0f;
constexpr float kTooCloseRadius = 70.0f;
constexpr float kLiftAboveEye = 30.0f;
constexpr float kPivotPitch = 0.35f;  // radians, looking down a little
constexpr uint32_t kWallObjectFlags = kObjectCollides | kObjectDrawn;
constexpr uint32_t kBothSides = 3;
// Bit 0x10 or 0x20 of a character's flags slows the smoothing.
constexpr uint32_t kSlowSmoothingFlags = 0x30;

// The two tree queries of the wall test: one over the level objects, one
// over the faces of one object.
struct ChaseCameraQueryPair {
  BoxTreeQuery objects;
  BoxTreeQuery faces;
};
ChaseCameraQueryPair ChaseCameraQueries;

Vec3 Lerp(const Vec3& a, const Vec3& b, float t) {
  return Vec3{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)};
}

}  // namespace

// Each face hit shortens the segment, so the nearest hit is kept.
Vec3 ChaseCameraWallPoint(const Vec3& start, const Vec3& end) {
  Vec3 wall = end;
  if (!ObjectBoxTree || !ObjectBoxTree->root) return wall;
  BoxTreeQuerySegment(&ChaseCameraQueries.objects, ObjectBoxTree.get(), start, end);
  for (uint16_t leaf : ChaseCameraQueries.objects.results) {
    if (leaf >= ObjectBoxEntries.size()) continue;
    MeshNode* node = ObjectBoxEntries[leaf].node;
    if (!node || !node->mesh || (node->objectFlags & kWallObjectFlags) != kWallObjectFlags) continue;
    auto* mesh = static_cast<LevelMesh*>(node->mesh);
    const Vec3 localStart = WorldToObjectLocal(&node->frame, start);
    Vec3 localEnd = WorldToObjectLocal(&node->frame, wall);
    BoxTreeQuerySegment(&ChaseCameraQueries.faces, &mesh->tree, localStart, localEnd);
    const MeshFaces faces = mesh->Faces();
    for (uint16_t face : ChaseCameraQueries.faces.results) {
      if (face >= faces.FaceCount() || !faces.FaceIsValid(face)) continue;
      SegmentHit hit;
      SegmentFaceTest(&hit, localStart, localEnd, faces, face, kBothSides);
      if (hit.flags == 0) continue;
      localEnd = hit.point;
      wall = ObjectLocalToWorld(&node->frame, hit.point);
    }
  }
  return wall;
}

void UpdateCameraPivot(int row) {
  if (!ValidPersoRow(row)) return;
  Perso& p = PersoTable[row];
  Frame* head = p.bodyNodes[kBodyNodeHead];
  if (!head) return;
  Frame* pivot = &CameraPivotFrame;
  FrameSetScale(pivot, WorldFrame(), 1.0f);
  FrameSetPosition(pivot, WorldFrame(), WorldPositionOf(head));
  FrameSetOrientation(pivot, WorldFrame(), WorldOrientationOf(CharacterRootFrame(p)));
  if (row != HeroRow) return;
  FrameRotate(pivot, pivot, QuatFromAxisAngle(NegUnitY, HeroBodyYaw));
  FrameRotate(pivot, pivot, QuatFromAxisAngle(NegUnitY, HeroAimYaw));
  FrameRotate(pivot, pivot, QuatFromAxisAngle(UnitX, HeroAimPitch));
  FrameRotate(pivot, pivot, QuatFromAxisAngle(UnitX, kPivotPitch));
}

void UpdateChaseCamera(int camera) {
  CameraSlot& c = CameraTable[camera];
  Perso* followed = CameraCharacter(c.followedRow);
  if (!followed || !followed->bodyNodes[kBodyNodeHead] || !followed->bodyNodes[kBodyNodeEye]) return;
  Perso& p = *followed;
  const float s = p.sizeFactor;
  Frame* frame = &c.view.viewFrame;

  // Too far from the character (a level start, a teleport): at once above him.
  Vec3 apart;
  Vec3Sub(&apart, c.position, p.position);
  if (std::sqrt(Vec3LengthSq(apart)) > kSnapDistance) {
    const Vec3 above{p.position.x, p.position.y - kSnapHeight, p.position.z};
    c.position = c.currentPoint = c.targetPoint = above;
    c.currentLookPoint = c.targetLookPoint = p.position;
    FrameSetPosition(frame, WorldFrame(), above);
    FrameSetOrientation(frame, WorldFrame(), WorldOrientationOf(CharacterRootFrame(p)));
  }

  std::memcpy(c.zoneCode, p.zoneCode, sizeof c.zoneCode);
  UpdateCameraPivot(c.followedRow);
  Frame* pivot = &CameraPivotFrame;
  Perso* lookAt = CameraCharacter(c.lookAtRow);
  if (lookAt && lookAt->bodyNodes[kBodyNodeEye]) c.currentLookPoint = WorldPositionOf(lookAt->bodyNodes[kBodyNodeEye]);

  // With the back of the head against a wall the camera looks from in front.
  const Vec3 pivotPosition = WorldPositionOf(pivot);
  const Vec3 behind = PointInFrame(pivot, Vec3{0.0f, 0.0f, kBackProbe * s});
  const float shift = IsSegmentBlocked(&pivotPosition, &behind) ? kBlockedShift * s : 0.0f;
  const Vec3 look = PointInFrame(pivot, Vec3{0.0f, kLookHeight * s, shift});

  const Vec3 eye = WorldPositionOf(p.bodyNodes[kBodyNodeEye]);
  Vec3 placed;
  if (!lookAt) {
    const Vec3 candidate = PointInFrame(pivot, Vec3{0.0f, kCameraHeight * s, shift + kCameraBack * s});
    placed = Lerp(look, ChaseCameraWallPoint(pivotPosition, candidate), kWallKeep);
    const Vec3& feet = p.position;
    const float dx = placed.x - feet.x, dz = placed.z - feet.z;
    if (eye.y - kTooCloseAboveEye * s < placed.y && placed.y < feet.y &&
        std::sqrt(dx * dx + dz * dz) < kTooCloseRadius * s)
      placed = Vec3{eye.x, eye.y - kLiftAboveEye * s, eye.z};
  } else {
    placed = eye;
    c.currentPoint = eye;
  }
  c.targetPoint = placed;
  c.targetLookPoint = look;
  SmoothCameraTowardsTarget(camera);
  if (c.autoZoom) UpdateCameraZoom(camera);
}

void SmoothCameraTowardsTarget(int camera) {
  CameraSlot& c = CameraTable[camera];
  const bool slow = ValidPersoRow(c.followedRow) &&
                    (PersoTable[c.followedRow].flags & kSlowSmoothingFlags) != 0;
  const float k = (slow ? 3.0f : 4.0f) * static_cast<float>(LapTime);
  Vec3LerpClamped(&c.currentPoint, c.currentPoint, c.targetPoint, k);
  Vec3LerpClamped(&c.currentLookPoint, c.currentLookPoint, c.targetLookPoint, k);
  c.position = c.currentPoint;
  Frame* frame = &c.view.viewFrame;
  FrameSetPosition(frame, WorldFrame(), c.position);
  Vec3 direction;
  Vec3Sub(&direction, c.currentLookPoint, c.position);
  FrameSetOrientation(frame, WorldFrame(), QuatFromLookAt(direction, NegUnitY));
}
