// The hero's upper-body weapon actions and the shot they release.
#pragma once

// Starts an upper-body action on the hero; refused while the row's primary
// action owns the whole body.
void StartHeroWeaponAction(int row, int action, float blend);
// One round of the hero's current weapon is used.
void HeroFireShot();
