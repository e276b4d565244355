// The hero's upper-body weapon actions and the shot they release.
#pragma once

// Starts an upper-body action on the hero; refused while the row's primary
// action owns the whole body.
void StartHeroWeaponAction(int row, int action, float blend);
// The radius of the noise of one hero shot, by weapon (one per row of the
// weapon definitions).
inline constexpr int kHearingDistanceCount = 9;
extern const float HearingDistances[kHearingDistanceCount];

// One round of the hero's current weapon is used and the characters within
// the weapon's hearing distance of the hero hear him.
void HeroFireShot();
