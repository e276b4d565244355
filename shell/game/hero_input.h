// The hero input: the held controls turned into the hero's actions, once
// per frame while the player steers the hero.
#pragma once

// The weapon the hero is to take next, -1 for none.
extern int RequestedWeapon;
// The hero-input turn state.
extern int HeroTurnState;

void HeroInput();
