// Where the hero looks and aims, worked out every frame: an eye point at
// the weapon or the eyes and an aim point 10000 units ahead, cut short by
// the first wall or character on the way. Shots fly toward it and the
// crosshair and laser end on it.
#include "characters/hero_state.h"
#include "characters/hero_weapon_frame.h"
#include "characters/perso.h"
#include "math/collision/last_hit.h"
#include "math/collision/perso_segment_queries.h"
#include "view/camera_tables.h"
#include "view/projection/view_projection.h"
#include "view/view_services.h"
#include "weapons/shot_math.h"
#include "weapons/world_objects.h"

#include <cstring>

namespace {

constexpr float kAimReach = 10000.0f;
constexpr float kPi = 3.14159265f;

}  // namespace

void ComputeAllViewPoints() {
  if (!HeroPerso) return;
  static Frame eye;
  if (!PlaceFrameAtHeroWeapon(&eye)) {
    Frame* node = HeroPerso->bodyNodes[kBodyNodeEye];
    if (!node) return;
    FrameSetPosition(&eye, WorldFrame(), shot::WorldPosition(node));
    FrameSetOrientation(&eye, WorldFrame(), shot::WorldOrientation(node));
    FrameRotate(&eye, &eye, QuatFromAxisAngle(UnitY, kPi));
  }
  AimRecord& aim = HeroState.aimRecord;
  aim.eyePoint = shot::WorldPosition(&eye);
  Vec3 start;
  if (MonitorTable[0].camera != 0 || !CurrentViewProjection) {
    start = aim.eyePoint;
    aim.aimPoint = shot::Add(start, shot::Rotate(&eye, Vec3{0.0f, 0.0f, kAimReach}));
  } else {
    Frame* view = &CurrentViewProjection->viewFrame;
    start = shot::WorldPosition(view);
    aim.aimPoint = shot::Add(start, shot::Rotate(view, Vec3{0.0f, 0.0f, kAimReach}));
  }
  aim.hitKind = 0;
  const Vec3 end = aim.aimPoint;
  if (!CollideSegmentWorldAndPersos(HeroRow, &start, &end, 1, 0)) return;
  aim.aimPoint = LastHit.worldPoint;
  aim.hitKind = LastHit.kind;
  aim.hitObject = LastHit.objectIndex;
  aim.hitFace = LastHit.faceIndex;
  aim.hitDistance = LastHit.distance;
  aim.objectFlags = uint32_t(LastHit.objectFlags);
  std::memcpy(aim.hitName, LastHit.name, sizeof(aim.hitName));
}
