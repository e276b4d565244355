// The per-frame collision passes of the characters and the hero's zone
// test, and the world's ray query object, as the game frame task and
// start-up use them.
#pragma once

#include "math/collision/ray_query.h"

void GereColPerso();
void CheckCorvanWallCol();
void CheckZoneCollisionHero();
