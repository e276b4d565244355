// The hero's weapons as the controls see them: which are carried, what is
// loaded, loading rounds from the ammunition items and choosing the next
// weapon that can still fire.
#pragma once

// The order in which a spent weapon gives way to the next one.
inline constexpr int kWeaponCycleOrder[8] = {6, 3, 1, 5, 7, 4, 2, 8};

// 1 when the inventory holds the weapon (an entry of kind weapon for it).
int IsWeaponInInventory(int weapon);
// The inventory's quantity of the weapon's ammunition item.
int GetWeaponAmmo(int weapon);
int GetLoadedRounds(int weapon);
// Takes one loaded round: 1 done, 0 when none is loaded (always 1 with the
// endless-ammunition option).
int UseLoadedRound(int weapon);
// One round from the ammunition into the magazine: 1 done, 0 when full or
// without ammunition.
int ReloadOneRound(int weapon);
// Fills the hero's current weapon from the inventory at once.
void ReloadHeroWeapon();
// The click of the hero's weapon when its magazine is empty.
void PlayReloadSound();
// The first weapon of kWeaponCycleOrder other than the hero's remembered
// one that is carried and loaded (or, at difficulty 0, has ammunition);
// 0 when none.
int FindNextUsableWeapon();
// Fires the hero's current weapon once. No projectile flies yet: nothing
// happens (the round is used when the shot starts).
void FireHeroWeapon();
// Every carried weapon reloaded at once (the end of a reload at the hardest
// difficulty). Not built yet: nothing is reloaded.
void ReloadAllWeapons();
