// The hero's weapons: which are carried, what is loaded, loading rounds
// from the ammunition items, choosing the next weapon that can still fire,
// and the shot itself with each weapon's pattern, sounds and recoil.
#pragma once

// The order in which a spent weapon gives way to the next one.
inline constexpr int kWeaponCycleOrder[8] = {6, 3, 1, 5, 7, 4, 2, 8};

// Weapon numbers with a shot pattern of their own.
constexpr int kWeaponDiscLauncher = 2;
constexpr int kWeaponCrossbow = 4;
constexpr int kWeaponRiotGun = 5;
constexpr int kWeaponFlamethrower = 7;

// 1 when the inventory holds the weapon (an entry of kind weapon for it).
int IsWeaponInInventory(int weapon);
// The inventory's quantity of the weapon's ammunition item.
int GetWeaponAmmo(int weapon);
int GetLoadedRounds(int weapon);
// Takes one loaded round: 1 done, 0 when none is loaded (always 1 with the
// unlimited-ammunition option).
int UseLoadedRound(int weapon);
// One round from the ammunition into the magazine: 1 done, 0 when full or
// without ammunition.
int ReloadOneRound(int weapon);
// Fills the hero's current weapon from the inventory at once; its reload
// sound plays even when nothing went in.
void ReloadHeroWeapon();
// Every carried weapon filled, then one "reload all" sound.
void ReloadAllWeapons();
// The click of the hero's weapon when its magazine is empty.
void PlayDryFireSound();
// The first weapon of kWeaponCycleOrder other than the hero's remembered
// one that is carried and loaded (or, at difficulty 0, has ammunition);
// 0 when none.
int FindNextUsableWeapon();
// Fires the hero's current weapon once from its muzzle at the aim point.
void FireHeroWeapon();
// The recoil shake of the current weapon (only while the main camera is
// the player's).
void ShakeOnFire();
