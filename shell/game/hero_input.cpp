// The hero input. Moving, turning and firing need the hero's animations and
// weapons, which come with the characters and weapons subsystems; until
// then the hero does not act on the held controls.
#include "shell/game/hero_input.h"

int RequestedWeapon = -1;
int HeroTurnState = 0;

void HeroInput() {}
