// Least form of the projectile entry; see projectiles.h. The pool, the
// flight and the hits come with the projectiles themselves.
#include "weapons/projectiles.h"

int FireProjectile(int, int, Frame*, int) { return -1; }
