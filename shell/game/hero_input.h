// The hero input: the held controls turned into the hero's actions, once
// per frame while the player steers the hero.
#pragma once

#include "math/frame.h"
#include "math/vec.h"

// The weapon the hero is to take next, -1 for none.
extern int RequestedWeapon;
// The hero's two turn-state words, set to 1 every frame the input runs.
extern int HeroTurnState;
extern int HeroTurnState2;

void HeroInput();

// The first of the keys one to nine held gives the weapon 0 to 8; -1 none.
int WeaponKeyPressed();
// The keypad-style direction code of the held move and strafe controls
// (9, 3, 1, 8, 7, 6, 2, 4), 0 for no movement.
int HeroMoveCode(int forward, int backward, int strafeLeft, int strafeRight);
// Starts the movement action of a direction code.
void StartHeroMove(int code);
// The camera offset while the hero is in the close view (flag 0x40).
void AdjustHeroViewOffset();

// Weapon requests, fire and reload.
void DrawWeaponRequest(int row, int weapon);
void HolsterWeaponRequest(int row);
void HeroFire();
void HeroFireAttempt();
void HeroReload(int row);

// The action key: a close attack on the hero's target, a repulse of a near
// enemy, else the use command.
void HeroActionKey();
void StartCloseAttack(int row);
int CanReachForCloseAttack(int a, int b);
void PlaceCloseAttackCamera(const Vec3& victimPosition);
// Where PlaceCloseAttackCamera put the close-combat view.
extern Frame CloseAttackCamera;
