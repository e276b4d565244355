// The per-frame character collision passes. They move the characters with
// the sphere sweeps once the characters carry their skeletons and collision
// settings; until then the characters do not collide.
#include "math/collision/character_collision.h"

void GereColPerso() {}
void CheckCorvanWallCol() {}
