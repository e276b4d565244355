// The hero's weapon frame; see hero_weapon_frame.h.
#include "characters/hero_weapon_frame.h"

#include "characters/action_table.h"
#include "characters/perso.h"
#include "math/quaternion.h"
#include "resources/level/weapon_defs.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr float kPi = 3.14159265f;

// The actions in which the hero holds the weapon up along the aim.
constexpr int kAimingActions[] = {A_STAT,         A_RUN,          A_STRAFE_LEFT,    A_STRAFE_RIGHT,
                                  A_STARTRUN,     A_ENDRUN_L,     A_ENDRUN_R,       A_STARTBACKRUN,
                                  A_BACKRUN,      A_ENDBACKRUN_L, A_ENDBACKRUN_R,   A_STAT_1,
                                  A_STAT_2,       A_ENDSTRAFE_LEFT, A_ENDSTRAFE_RIGHT};
static_assert(std::size(kAimingActions) == 15);

bool IsAiming(int action) {
  return std::find(std::begin(kAimingActions), std::end(kAimingActions), action) != std::end(kAimingActions);
}

}  // namespace

// A new early exit must stay above the first FrameSetPosition of its branch, or a 0 would leave
// the frame half placed.
int PlaceFrameAtHeroWeapon(Frame* frame) {
  if (!HeroPerso || !frame) return 0;
  Perso& hero = *HeroPerso;
  const int w = hero.currentWeapon;
  if (w < 0 || w >= kWeaponDefCount) return 0;
  MeshObject& weapon = WeaponDefTable[w].model;
  if (weapon.nodes.empty() || !weapon.nodes[0]) return 0;
  Vec3 p;
  GetWorldPosition(&p, &weapon.nodes[0]->frame);
  // The primary action decides here; the hero's upperAction is not looked at.
  if (IsAiming(hero.stateCode)) {
    Quaternion q;
    FrameGetOrientation(&q, &hero.model.frame, WorldFrame());
    FrameSetPosition(frame, WorldFrame(), p);
    FrameSetOrientation(frame, WorldFrame(), q);
    // The frame is its own reference for these turns, so their order matters: the yaw comes first
    // and the pitch then tilts about the already turned X axis.
    FrameRotate(frame, frame, QuatFromAxisAngle(Vec3{0.0f, -1.0f, 0.0f}, HeroState.heroAim.torsoYaw));
    FrameRotate(frame, frame, QuatFromAxisAngle(Vec3{1.0f, 0.0f, 0.0f}, hero.headPitch));
    // The half turn comes last: made before the pitch, it would have the same headPitch tilt the
    // frame the other way.
    FrameRotate(frame, frame, QuatFromAxisAngle(Vec3{0.0f, 1.0f, 0.0f}, kPi));
    return 1;
  }
  // Only this branch needs the second node, so a weapon with one node can still be placed while
  // aiming.
  if (weapon.nodes.size() < 2 || !weapon.nodes[1]) return 0;
  Vec3 q;
  GetWorldPosition(&q, &weapon.nodes[1]->frame);
  FrameSetPosition(frame, WorldFrame(), p);
  // With p at (1, 2, 0) and q at (1, 2, 3) this is (0, 0, 3), not scaled to length 1.
  const Vec3 barrel{q.x - p.x, q.y - p.y, q.z - p.z};
  FrameSetOrientation(frame, WorldFrame(), QuatFromLookAt(barrel, Vec3{0.0f, 1.0f, 0.0f}));
  return 1;
}
