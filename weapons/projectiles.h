// Every shot of the game is a projectile from one fixed pool; the shooters
// (the hero's weapons, the sniper scope, the characters' attacks) spawn one
// from a bullet definition row.
#pragma once

class Frame;

// The pool index of the new projectile, -1 when none was spawned. Least
// form: no projectile flies yet, so every shot is dropped (-1).
int FireProjectile(int row, int bulletIndex, Frame* origin, int hitValue);
