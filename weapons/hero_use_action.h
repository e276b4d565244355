// The hero's use command on doors and action objects, and the pending use
// request the scripts test.
#pragma once

// 1 while the hero's use request is pending; HeroUseTimer (seconds) counts
// it down and the per-frame door step clears the flag when it runs out.
extern int HeroUseFlag;
extern float HeroUseTimer;

// Raises the use request for half a second and uses the door the hero aims
// at (within 300 units) or the one just in front of him; nothing while he
// draws or holsters a weapon.
void HeroUseObjAction();
