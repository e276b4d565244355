// The character collision passes. The sweeps and the zone test need the
// level's collision meshes, which come with the resources subsystem; until
// a level is loaded there is nothing to collide with.
#include "math/collision/character_collision.h"

void GereColPerso() {}
void CheckCorvanWallCol() {}
void CheckZoneCollisionHero() {}
