// The pose corrections laid on the animated skeleton every frame: the
// player's mouse look bending the hero's head, torso and arms (or turning
// the whole hero), every character turning its head toward what it looks
// at, and the hero's legs bending so a foot reaches lower ground. The
// collision pass also takes the hero's smoothed ground point from here.
#pragma once

#include "math/quaternion.h"
#include "math/vec.h"

// Aim mode bits (HeroState.heroAim.mode): which limbs follow the aim.
constexpr int kAimHeadTorso = 0x1;
constexpr int kAimLeftArm = 0x2;
constexpr int kAimRightArm = 0x4;

// The current bend of the hero's left (first) and right leg, radians.
extern float HeroLegBend[2];

// The aim rotations of the hero's current aim mode, on the posed skeleton.
void ApplyHeroAimRotations();
// The whole hero turns with the mouse's yaw; the yaw offsets become 0.
void TurnHeroWithMouse();

// For the hero's row in the collision pass: each leg's bend eased toward
// the angle that brings its foot down to the ground below, or dropped.
void UpdateHeroFootPlacement();
// 1 with the point the foot of that side (0 left, 1 right) should reach
// left in LastHit.worldPoint; 0 when no probe under the foot hit anything.
int ProbeHeroFootGround(int side);
void SolveHeroLeftLegBend();
void SolveHeroRightLegBend();
// After the collision pass: the legs' bends laid on this frame's pose.
void ApplyHeroLegBend();
// The hero's ground point smoothed over two probes 15 units before and
// behind the floor point under orientation q.
Vec3* PlaceCollisionProbes(Vec3* out, const Vec3& floorPoint, const Quaternion& q);
