// Where a script entity is: the position and unit forward direction that a
// sound following it (and the scripts' own commands) ask for.
#pragma once

struct Vec3;

// Fills the world position and the forward direction of entity n of the
// kind (1 camera, 2 character row, 3 scene object, 6 projectile, 8 level
// record) and returns 1; 0 when the entry is empty or the kind is not
// handled.
int GetEntityPosAndDir(int kind, int n, Vec3* position, Vec3* direction);
