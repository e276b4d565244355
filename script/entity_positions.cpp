// The entity positions for the sounds that follow cameras, characters,
// level objects, projectiles and level records, and for the scripts' own
// commands. A character without an eye node looks along its placement; a
// level record's direction is +z, its record keeping no frame.
#include "script/entity_positions.h"

#include "characters/perso.h"
#include "characters/perso_services.h"
#include "resources/level/level_tables.h"
#include "view/camera_tables.h"
#include "weapons/world_objects.h"
#include "math/frame.h"
#include "math/quaternion.h"
#include "script/script_services.h"

#include <bit>
#include <cmath>

namespace {

constexpr int kCameraEntity = 1;
constexpr int kCharacterEntity = 2;
constexpr int kObjectEntity = 3;
constexpr int kProjectileEntity = 6;
constexpr int kLevelRecordEntity = 8;
// Forward, scaled as the eye node's look vector is before normalising.
constexpr Vec3 kLookAhead{0.0f, 0.0f, 10000.0f};

Vec3 Normalised(const Vec3& v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return length > 0.0f ? Vec3{v.x / length, v.y / length, v.z / length} : Vec3{0.0f, 0.0f, 1.0f};
}

// A camera's or projectile's frame: its place and its look, normalised.
void FramePose(Frame* frame, Vec3* position, Vec3* direction) {
  FrameUpdateWorld(frame);
  *position = frame->worldPos;
  Vec3 look;
  QuatRotateVec3(&look, frame->worldQ, kLookAhead);
  *direction = Normalised(look);
}

}  // namespace

int GetEntityPosAndDir(int kind, int n, Vec3* position, Vec3* direction) {
  if (kind == kCameraEntity) {
    if (n < 0 || n >= kCameraCount || CameraTable[n].active == 0) return 0;
    FramePose(&CameraTable[n].view.viewFrame, position, direction);
    return 1;
  }
  if (kind == kObjectEntity) {
    if (n < 0 || size_t(n) >= LevelObjectList.size() || !LevelObjectList[size_t(n)].node) return 0;
    Frame* frame = &LevelObjectList[size_t(n)].node->frame;
    FrameUpdateWorld(frame);
    *position = frame->worldPos;
    // The objects face -y; the direction keeps the frame's rotation as is.
    QuatRotateVec3(direction, frame->worldQ, Vec3{0.0f, -1.0f, 0.0f});
    return 1;
  }
  if (kind == kProjectileEntity) {
    if (n < 0 || n >= kProjectileCount || ProjectilePool[n].state == 0) return 0;
    FramePose(&ProjectilePool[n].frame, position, direction);
    return 1;
  }
  if (kind == kCharacterEntity) {
    if (!ValidPersoRow(n) || !IsPersoPresent(&PersoTable[n])) return 0;
    Perso& p = PersoTable[n];
    *position = p.position;
    // The look comes from the eye node; a character without one looks along
    // its placement.
    Frame* eye = p.bodyNodes[kBodyNodeEye] ? p.bodyNodes[kBodyNodeEye] : &p.placement;
    FrameUpdateWorld(eye);
    Vec3 look;
    QuatRotateVec3(&look, eye->worldQ, kLookAhead);
    *direction = Normalised(look);
    return 1;
  }
  if (kind == kLevelRecordEntity) {
    if (n < 0 || n >= kScriptEntityCount) return 0;
    const ScriptEntityRecord& r = ScriptEntityRecords[n];
    if (r.words[0] == 0) return 0;
    *position = {std::bit_cast<float>(r.words[1]), std::bit_cast<float>(r.words[2]), std::bit_cast<float>(r.words[3])};
    *direction = {0.0f, 0.0f, 1.0f};
    return 1;
  }
  return 0;
}
