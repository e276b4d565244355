// The per-frame collision passes of the characters and the hero's zone
// test, and the world's ray query object, as the game frame task and
// start-up use them.
#pragma once

#include "math/collision/ray_query.h"

#include <string>

// Sweeps every present character along its path, settles it on the floor
// or lets it fall, and records the floor it stands on.
void GereColPerso();
// Pushes the hero back until his weapon is out of the walls.
void CheckCorvanWallCol();
void CheckZoneCollisionHero();
// The work text of the zone test.
extern std::string ZoneHitName;

// The ground steps of one character slot.
void FollowPersoFloor(int row);
void FallPerso(int row);
void ProbePersoZoneCandidates(int row);
void ProbePersoZoneFirst(int row);
void ProbePersoZoneWorld(int row);

// Falls higher than this kill.
inline constexpr float kDeadlyFallHeight = 2500.0f;
// The most passes of the weapon push-out per frame.
inline constexpr int kWeaponWallPasses = 10;
